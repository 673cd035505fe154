// The view switches' rules: which series a switch shows and hides, and that the listed series
// reach the right series of the charts and the pool.
#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <vector>

#include "chart/Catalogue.h"
#include "scenes/SeriesPool.h"
#include "scenes/SeriesVisibility.h"

namespace korvex {

// Failures name a series by its number in TRuledSeries.
void PrintTo(TRuledSeries s, std::ostream* os) { *os << static_cast<int>(s); }

namespace {

using S = TRuledSeries;
using Set = std::set<TRuledSeries>;

// One rule row gives the switch that changed, the full switch state, and the series expected shown
// and hidden. The result must list exactly these series, with none left over.
struct VisibilityRow {
  const char* What;
  TViewSwitch Changed;
  TViewSwitches Switches;
  Set Shown;
  Set Hidden;
};

// Only the three region flags are set; every other switch keeps its default.
TViewSwitches Regions(bool bragg, bool laue, bool full) {
  TViewSwitches v;
  v.Bragg = bragg;
  v.Laue = laue;
  v.Full = full;
  return v;
}

// These are the eight series the Region switch controls. RegionsBut returns the ones not shown, so
// every Region row must set all eight.
const Set kRegionSeries{S::SurfUp, S::SurfDwn,   S::SurfKh0, S::SurfK00,
                        S::LaueKh, S::BraggFull, S::Tor1,    S::Tor2};
Set RegionsBut(const Set& shown) {
  Set hidden;
  for (S s : kRegionSeries)
    if (!shown.count(s)) hidden.insert(s);
  return hidden;
}

// Brace initialisation sets all ten TViewSwitches fields, in declaration order, to the same value.
TViewSwitches All(bool on) { return {on, on, on, on, on, on, on, on, on, on}; }

TEST(SeriesVisibility, SwitchRules) {
  // The Spheres switch toggles these seven together, including the pool's region surfaces.
  const Set spheres{S::SphereSmall, S::SphereBig, S::Circle1,       S::Circle2,
                    S::Circle3,     S::Circle4,   S::RegionSurfaces};
  // With Bragg and Laue together, SurfUp and SurfK00 are hidden. Full replaces the region surfaces
  // with BraggFull, Tor1 and Tor2, and Full alone hides all eight.
  const VisibilityRow rows[] = {
      {"regions all off", TViewSwitch::Region, Regions(false, false, false), {}, kRegionSeries},
      {"Bragg",
       TViewSwitch::Region,
       Regions(true, false, false),
       {S::SurfUp, S::SurfDwn, S::SurfKh0},
       RegionsBut({S::SurfUp, S::SurfDwn, S::SurfKh0})},
      {"Laue",
       TViewSwitch::Region,
       Regions(false, true, false),
       {S::SurfK00, S::LaueKh},
       RegionsBut({S::SurfK00, S::LaueKh})},
      {"Bragg and Laue: lower Bragg surfaces and the Laue surface",
       TViewSwitch::Region,
       Regions(true, true, false),
       {S::SurfDwn, S::SurfKh0, S::LaueKh},
       RegionsBut({S::SurfDwn, S::SurfKh0, S::LaueKh})},
      {"Full alone shows nothing",
       TViewSwitch::Region,
       Regions(false, false, true),
       {},
       kRegionSeries},
      {"Bragg, Full",
       TViewSwitch::Region,
       Regions(true, false, true),
       {S::BraggFull},
       RegionsBut({S::BraggFull})},
      {"Laue, Full",
       TViewSwitch::Region,
       Regions(false, true, true),
       {S::Tor1, S::Tor2},
       RegionsBut({S::Tor1, S::Tor2})},
      {"Bragg, Laue, Full",
       TViewSwitch::Region,
       Regions(true, true, true),
       {S::BraggFull, S::Tor1, S::Tor2},
       RegionsBut({S::BraggFull, S::Tor1, S::Tor2})},
      // The other switches set their own series from their own state alone.
      {"Tor on",
       TViewSwitch::Torus,
       [] {
         // Torus shows SurfUp and SurfK00 with every region flag off. The next row hides them with
         // Bragg and Laue on, since the switch reads only its own flag.
         TViewSwitches v;
         v.Torus = true;
         return v;
       }(),
       {S::SurfUp, S::SurfK00},
       {}},
      {"Tor off, regions on",
       TViewSwitch::Torus,
       Regions(true, true, false),
       {},
       {S::SurfUp, S::SurfK00}},
      {"Crystal on", TViewSwitch::Crystal, All(true), {S::SurfResPlane, S::Surf}, {}},
      {"Crystal off",
       TViewSwitch::Crystal,
       [] {
         auto v = All(true);
         v.Crystal = false;
         return v;
       }(),
       {},
       {S::SurfResPlane, S::Surf}},
      {"Incident on", TViewSwitch::IncidenceSurface, All(true), {S::SurfIncRes, S::SurfInc}, {}},
      {"Incident off", TViewSwitch::IncidenceSurface, All(false), {}, {S::SurfIncRes, S::SurfInc}},
      {"Spheres on", TViewSwitch::Spheres, All(true), spheres, {}},
      {"Spheres off", TViewSwitch::Spheres, All(false), {}, spheres},
      {"Planes off",
       TViewSwitch::Planes,
       [] {
         auto v = All(true);
         v.Planes = false;
         return v;
       }(),
       {},
       {S::PlaneSurfaces}},
      {"Points on", TViewSwitch::Points, All(true), {S::PointRes}, {}},
      {"Marks off",
       TViewSwitch::Marks,
       [] {
         auto v = All(true);
         v.Marks = false;
         return v;
       }(),
       {},
       {S::PointResMarks}},
  };
  for (const VisibilityRow& row : rows) {
    Set shown, hidden;
    // Each entry goes into shown or hidden; a false second from insert means SeriesShownBy listed
    // a series twice.
    for (const TSeriesShown& s : SeriesShownBy(row.Changed, row.Switches)) {
      EXPECT_TRUE((s.Shown ? shown : hidden).insert(s.Series).second)
          << row.What << ": a series set twice";
    }
    EXPECT_EQ(shown, row.Shown) << row.What;
    EXPECT_EQ(hidden, row.Hidden) << row.What;
  }
}

// One region surface and one plane surface give the pool a target for each of its rules. Every
// ruled series up to PointRes is then shown, and any series still inactive is recorded as the
// baseline.
TEST(SeriesVisibility, EachRuledSeriesReachesItsOwnSeries) {
  TChartCatalogue charts;
  TSeriesPool pool;
  pool.RegionSurfaces.Add(charts.Chart2.CreateSeries<TSurfaceSeries>());
  pool.PlaneSurfaces.Add(charts.Chart1.CreateSeries<TTriSurfaceSeries>());
  std::vector<TSeriesShown> allShown;
  for (int i = 0; i <= static_cast<int>(S::PointRes); ++i)
    allShown.push_back({static_cast<S>(i), true});
  ShowSeries(charts, pool, allShown);
  // Collects every inactive series on both charts.
  const auto hidden = [&] {
    std::set<const TChartSeries*> out;
    for (const TChart* chart : {&charts.Chart1, &charts.Chart2})
      for (const TChartSeries* s : chart->Series())
        if (!s->Active()) out.insert(s);
    return out;
  };
  const std::set<const TChartSeries*> before = hidden();

  // Hidden alone, each hides one series that was shown, and no two hide the same.
  std::set<const TChartSeries*> reached;
  // Each rule is hidden alone and must add exactly one inactive series that no other rule reached.
  // Showing it again restores the baseline for the next pass.
  for (const TSeriesShown& ruled : allShown) {
    ShowSeries(charts, pool, {{ruled.Series, false}});
    std::set<const TChartSeries*> now = hidden();
    for (const TChartSeries* s : before) now.erase(s);
    ASSERT_EQ(now.size(), 1u) << "series " << int(ruled.Series);
    EXPECT_TRUE(reached.insert(*now.begin()).second) << "series " << int(ruled.Series);
    ShowSeries(charts, pool, {{ruled.Series, true}});
  }
  // Both pool series and two catalogue series must be among those reached.
  for (const TChartSeries* s :
       std::initializer_list<const TChartSeries*>{pool.RegionSurfaces[0], pool.PlaneSurfaces[0],
                                                  charts.SeriesSurfUp, charts.SeriesPointRes})
    EXPECT_TRUE(reached.count(s));

  // The marks of the nodes, not the nodes.
  ShowSeries(charts, pool, {{S::PointResMarks, false}});
  // PointResMarks hides only the node labels; the node series stays active.
  EXPECT_FALSE(charts.SeriesPointRes->Marks().Visible);
  EXPECT_TRUE(charts.SeriesPointRes->Active());
  ShowSeries(charts, pool, {{S::PointResMarks, true}});
  EXPECT_TRUE(charts.SeriesPointRes->Marks().Visible);
}

}  // namespace
}  // namespace korvex
