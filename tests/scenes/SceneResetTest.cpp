// The scene reset, the unit-cell picture and the series pool, on the chart model alone.
#include <gtest/gtest.h>

#include "chart/Catalogue.h"
#include "geometry/Settings.h"
#include "scenes/SceneReset.h"
#include "scenes/SeriesPool.h"

namespace korvex {
namespace {

// FakeHost counts calls to StopTimer and ResetPhiTrackBar so tests can check how often ClearScenes
// makes them. The scene code reads width and planes back; they start as a 748-pixel window with
// planes shown.
class FakeHost : public ISceneHost {
 public:
  void StopTimer() override { ++timerStops; }
  void ResetPhiTrackBar() override { ++trackBarResets; }
  int32_t MainWindowWidth() const override { return width; }
  bool PlanesShown() const override { return planes; }
  int timerStops = 0;
  int trackBarResets = 0;
  int32_t width = 748;
  bool planes = true;
};

class SceneTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings is shared outside the fixture, so SetUp rebuilds it each time; otherwise a
    // BlackWhite or RealExtent change made by one test would leak into the next.
    Settings = TSettings{};
    Settings.RealExtent = 2 * 5.4309;
    Settings.TwoK = 2 / 1.54;
  }
  TChartCatalogue charts;
  TSeriesPool pool;
  FakeHost host;
  // scene holds references to charts, pool and host, so it is declared after them: members
  // initialise in declaration order.
  TSceneContext scene{charts, pool, host, Settings};
};

// Expects bottom and left axes of [-half, half] set by hand, and a depth axis shrunk by 1.255. For
// example, half 0.75 gives depth limits of about ±0.598.
void ExpectCube(const TChart& chart, double half) {
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Minimum(), -half);
  EXPECT_DOUBLE_EQ(chart.BottomAxis().Maximum(), half);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Minimum(), -half);
  EXPECT_DOUBLE_EQ(chart.LeftAxis().Maximum(), half);
  EXPECT_NEAR(chart.DepthAxis().Maximum(), half / 1.255, 1e-12);
  EXPECT_NEAR(chart.DepthAxis().Minimum(), -half / 1.255, 1e-12);
  EXPECT_FALSE(chart.BottomAxis().Automatic());
}

// With nothing in the pool, ClearScenes resets views, axes and series. Chart1's half-width is
// twice RealExtent (2 × 10.8618 = 21.7236). Chart2's half-width is 1.5 × TwoK (1.5 × 1.2987 ≈
// 1.948), which the next check tolerates to 5e-4.
TEST_F(SceneTest, ClearOnEmptyPoolResetsViewsAndAxes) {
  charts.Chart1.View3DOptions().SetRotation(10);
  charts.Chart1.View3DOptions().SetTilt(20);
  charts.Chart2.View3DOptions().SetElevation(30);
  charts.Chart2.View3DOptions().SetTilt(20);
  charts.SeriesPoint->AddBubble(1, 1, 1, 0.2);
  ClearScenes(scene);
  ExpectCube(charts.Chart1, 2 * 2 * 5.4309);
  ExpectCube(charts.Chart2, 1.5 * 2 / 1.54);
  EXPECT_NEAR(charts.Chart2.BottomAxis().Maximum(), 1.948, 5e-4);
  // Chart1's rotation and Chart2's elevation both return to 345, and Chart1's tilt returns to 0.
  EXPECT_EQ(charts.Chart1.View3DOptions().Rotation(), 345);
  EXPECT_EQ(charts.Chart1.View3DOptions().Tilt(), 0);
  EXPECT_EQ(charts.Chart2.View3DOptions().Elevation(), 345);
  EXPECT_EQ(charts.Chart2.View3DOptions().Tilt(), 20);  // the right chart keeps its tilt
  EXPECT_EQ(charts.SeriesPoint->Count(), 0);
  // The triangulated surfaces keep the single origin point of the reset.
  ASSERT_EQ(charts.SeriesSurf->Count(), 1);
  EXPECT_EQ(charts.SeriesSurfResPlane->SeriesColor(), clGray);
  EXPECT_EQ(charts.SeriesSphereBig->Pointer().Transparency, 90);
  // One clear stops the timer once and resets the phi track bar once.
  EXPECT_EQ(host.timerStops, 1);
  EXPECT_EQ(host.trackBarResets, 1);
}

// A clear that finds pool series only frees them and leaves views and axes alone; only a clear on
// an empty pool resets the views and axes.
TEST_F(SceneTest, ClearWithLiveSeriesKeepsViewsUntilSecondClear) {
  ClearScenes(scene);
  charts.Chart1.View3DOptions().SetRotation(10);
  charts.Chart1.BottomAxis().SetMinMax(-3, 3);
  const int fixedSeries = charts.Chart1.SeriesCount();
  AddPlaneSurface(scene, clGreen, SlotAlone1);
  AddPlaneSurface(scene, clGreen, SlotAlone1);
  pool.Create<TPoint3DSeries>(pool.ReciprocalLines, charts.Chart2);
  // Both plane surfaces count, although they share SlotAlone1. The reciprocal line goes on Chart2,
  // so Chart1 gains exactly two series.
  EXPECT_EQ(charts.Chart1.SeriesCount(), fixedSeries + 2);

  ClearScenes(scene);
  EXPECT_TRUE(pool.AllEmpty());
  EXPECT_EQ(charts.Chart1.SeriesCount(), fixedSeries);  // the pool's series are destroyed
  EXPECT_EQ(charts.Chart1.View3DOptions().Rotation(), 10);
  EXPECT_DOUBLE_EQ(charts.Chart1.BottomAxis().Maximum(), 3);

  ClearScenes(scene);
  EXPECT_EQ(charts.Chart1.View3DOptions().Rotation(), 345);
  ExpectCube(charts.Chart1, 2 * 2 * 5.4309);
}

TEST_F(SceneTest, ClearWithNoLatticeKeepsAFiniteRange) {
  // With a zero lattice extent, the reset must still give an axis range that is not empty.
  Settings.RealExtent = 0;
  ClearScenes(scene);
  EXPECT_GT(charts.Chart1.BottomAxis().Maximum(), charts.Chart1.BottomAxis().Minimum());
}

TEST_F(SceneTest, LineWidthFollowsWindowWidth) {
  // 0 maps to the same width as 300, so a window with no width still gets a visible line.
  const struct { int32_t width, lineWidth; } cases[] = {{300, 2}, {500, 3}, {748, 4}, {0, 2}};
  for (const auto& c : cases) {
    EXPECT_EQ(LineWidthFor(c.width), c.lineWidth) << c.width;
  }
  host.width = 500;
  // ClearScenes stores the width in pool.LineWidth and applies it to the beam pen and to the
  // reciprocal-vector arrow.
  ClearScenes(scene);
  EXPECT_EQ(pool.LineWidth, 3);
  EXPECT_EQ(charts.SeriesBeams->Pen().Width, 3);
  EXPECT_EQ(charts.SeriesVecRecipr->EndArrow().Width, 3);
}

// One unit-cell case: the expected count of radius-0.2 atoms and their colour, plus the colour of
// the rest, which have radius 0.25.
struct UnitCellCase {
  const char* name;
  bool blackWhite;
  int firstKind;  // atoms of radius 0.2
  TColor colour1;
  TColor colour2;  // of the atoms of radius 0.25
};

// ShowUnitCell always draws 18 atoms. "Si" and "Ge" give 18 blue atoms of radius 0.2. Other names
// give 14 of radius 0.2 and 4 of radius 0.25. Black-and-white mode turns those into black and
// white.
TEST_F(SceneTest, UnitCell) {
  const UnitCellCase cases[] = {
      {"Si", false, 18, clBlue, clBlue},
      {"Ge", false, 18, clBlue, clBlue},
      {"InAs", false, 14, clBlue, clRed},
      {"si", false, 14, clBlue, clRed},  // the name comparison is case-sensitive
      {"GaAs", true, 14, clBlack, clWhite},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Settings.BlackWhite = c.blackWhite;
    // A stray bubble is added on each pass; the count of 18 proves ShowUnitCell clears old points
    // first.
    charts.SeriesPoint->AddBubble(9, 9, 9, 1);
    ShowUnitCell(scene, c.name);
    const TBubble3DSeries& points = *charts.SeriesPoint;
    ASSERT_EQ(points.Count(), 18);
    int first = 0;
    for (int i = 0; i < points.Count(); ++i) {
      EXPECT_TRUE(points.Label(i).empty());
      // Radii are compared exactly, so the scene code must store the same literals 0.2 and 0.25.
      if (points.RadiusValue(i) == 0.2) {
        ++first;
        EXPECT_EQ(points.ValueColor(i), c.colour1);
      } else {
        EXPECT_EQ(points.RadiusValue(i), 0.25);
        EXPECT_EQ(points.ValueColor(i), c.colour2);
      }
    }
    EXPECT_EQ(first, c.firstKind);
    // Tetrahedral sites come fifth to eighth.
    EXPECT_EQ(points.XValue(4), -0.25);
    EXPECT_EQ(points.ZValue(7), 0.25);
    // The unit-cell view is a cube of half-width 0.75, independent of RealExtent.
    EXPECT_DOUBLE_EQ(charts.Chart1.BottomAxis().Maximum(), 0.75);
    EXPECT_NEAR(charts.Chart1.DepthAxis().Maximum(), 0.75 / 1.255, 1e-12);
  }
}

// In black-and-white mode with planes hidden, new plane surfaces go on Chart1 inactive. They use a
// fast brush and the given colour, with no colour range. Only the SlotBeside2 surface gets a
// border.
TEST_F(SceneTest, PlaneSurfaceLooks) {
  Settings.BlackWhite = true;
  host.planes = false;
  TTriSurfaceSeries* plain = AddPlaneSurface(scene, clGreen, SlotBeside1);
  TTriSurfaceSeries* layer = AddPlaneSurface(scene, clGreen, SlotBeside2);
  EXPECT_EQ(plain->ParentChart(), &charts.Chart1);
  EXPECT_FALSE(plain->Active());
  EXPECT_FALSE(plain->Border().Visible);
  EXPECT_TRUE(layer->Border().Visible);
  EXPECT_TRUE(plain->FastBrush());
  EXPECT_FALSE(plain->UseColorRange());
  EXPECT_EQ(plain->SeriesColor(), clGreen);
  // Counter indexes the last slot filled, so two creations leave it at 1.
  EXPECT_EQ(pool.PlaneSurfaces.Counter, 1);
  pool.PlaneSurfaces.SetActive(true);
  EXPECT_TRUE(plain->Active());
  EXPECT_TRUE(layer->Active());
}

// Creating past capacity keeps replacing the series in the last slot. Counter stays at Capacity -
// 1, and Chart1 never holds more than Capacity pool series. Free removes all of them from the
// chart.
TEST_F(SceneTest, FullRangeReusesItsLastSlot) {
  const int fixedSeries = charts.Chart1.SeriesCount();
  TPoint3DSeries* last = nullptr;
  for (int i = 0; i < TPoolRange::Capacity + 5; ++i) {
    last = pool.Create<TPoint3DSeries>(pool.RealLines, charts.Chart1);
  }
  EXPECT_EQ(pool.RealLines.Counter, TPoolRange::Capacity - 1);
  EXPECT_EQ(pool.RealLines[TPoolRange::Capacity - 1], last);
  EXPECT_EQ(charts.Chart1.SeriesCount(), fixedSeries + TPoolRange::Capacity);
  pool.RealLines.Free();
  EXPECT_EQ(charts.Chart1.SeriesCount(), fixedSeries);
}

}  // namespace
}  // namespace korvex
