/*
 * Turns a change of one view switch into a list of series with their shown state, then applies
 * that list to the charts. SeriesShownBy only computes the list from the switch states. ShowSeries
 * handles the pool ranges and the node marks itself and maps every other entry to its catalogue
 * series through FixedSeries.
 */
#include "scenes/SeriesVisibility.h"

namespace korvex {

std::vector<TSeriesShown> SeriesShownBy(TViewSwitch changed, const TViewSwitches& v) {
  using S = TRuledSeries;
  switch (changed) {
    case TViewSwitch::Crystal:
      return {{S::SurfResPlane, v.Crystal}, {S::Surf, v.Crystal}};
    case TViewSwitch::IncidenceSurface:
      return {{S::SurfIncRes, v.IncidenceSurface}, {S::SurfInc, v.IncidenceSurface}};
    case TViewSwitch::Region: {
      // In the plane of incidence; "Bragg" and "Laue" together show the lower Bragg surfaces
      // and the Laue surface only.
      const bool bragg = v.Bragg && !v.Full;
      const bool laue = v.Laue && !v.Full;
      return {{S::SurfUp, bragg && !laue}, {S::SurfDwn, bragg},
              {S::SurfKh0, bragg},         {S::SurfK00, laue && !bragg},
              {S::LaueKh, laue},           {S::BraggFull, v.Bragg && v.Full},
              {S::Tor1, v.Laue && v.Full}, {S::Tor2, v.Laue && v.Full}};
    }
    case TViewSwitch::Torus:
      // "Tor" rules the same SurfUp and SurfK00 as the region switches.
      return {{S::SurfUp, v.Torus}, {S::SurfK00, v.Torus}};
    case TViewSwitch::Spheres:
      return {{S::SphereSmall, v.Spheres},   {S::SphereBig, v.Spheres}, {S::Circle1, v.Spheres},
              {S::Circle2, v.Spheres},       {S::Circle3, v.Spheres},   {S::Circle4, v.Spheres},
              {S::RegionSurfaces, v.Spheres}};
    case TViewSwitch::Planes:
      return {{S::PlaneSurfaces, v.Planes}};
    case TViewSwitch::Points:
      return {{S::PointRes, v.Points}};
    case TViewSwitch::Marks:
      return {{S::PointResMarks, v.Marks}};
  }
  // A value outside the enumerators gives an empty list, so nothing changes.
  return {};
}

namespace {

TChartSeries* FixedSeries(TChartCatalogue& c, TRuledSeries series) {
  switch (series) {
    case TRuledSeries::SurfResPlane:
      return c.SeriesSurfResPlane;
    case TRuledSeries::Surf:
      return c.SeriesSurf;
    case TRuledSeries::SurfIncRes:
      return c.SeriesSurfIncRes;
    case TRuledSeries::SurfInc:
      return c.SeriesSurfInc;
    case TRuledSeries::SurfUp:
      return c.SeriesSurfUp;
    case TRuledSeries::SurfDwn:
      return c.SeriesSurfDwn;
    case TRuledSeries::SurfKh0:
      return c.SeriesSurfKh0;
    case TRuledSeries::SurfK00:
      return c.SeriesSurfK00;
    case TRuledSeries::LaueKh:
      return c.SeriesLaueKh;
    case TRuledSeries::BraggFull:
      return c.SeriesBraggFull;
    case TRuledSeries::Tor1:
      return c.SeriesTor1;
    case TRuledSeries::Tor2:
      return c.SeriesTor2;
    case TRuledSeries::SphereSmall:
      return c.SeriesSphereSmall;
    case TRuledSeries::SphereBig:
      return c.SeriesSphereBig;
    case TRuledSeries::Circle1:
      return c.SeriesCircle1;
    case TRuledSeries::Circle2:
      return c.SeriesCircle2;
    case TRuledSeries::Circle3:
      return c.SeriesCircle3;
    case TRuledSeries::Circle4:
      return c.SeriesCircle4;
    case TRuledSeries::PointRes:
      return c.SeriesPointRes;
    // RegionSurfaces, PlaneSurfaces and PointResMarks have no single series and map to null.
    default:
      return nullptr;
  }
}

}  // namespace

void ShowSeries(TChartCatalogue& charts, const TSeriesPool& pool,
                const std::vector<TSeriesShown>& shown) {
  for (const TSeriesShown& s : shown) {
    switch (s.Series) {
      case TRuledSeries::RegionSurfaces:
        pool.RegionSurfaces.SetActive(s.Shown);
        break;
      case TRuledSeries::PlaneSurfaces:
        pool.PlaneSurfaces.SetActive(s.Shown);
        break;
      case TRuledSeries::PointResMarks:
        // Only the labels are switched; the node series keeps its active state.
        charts.SeriesPointRes->Marks().Visible = s.Shown;
        break;
      default:
        // Safe to dereference only because the three null-mapped entries are handled by the cases
        // above.
        FixedSeries(charts, s.Series)->SetActive(s.Shown);
        break;
    }
  }
}

}  // namespace korvex
