/*
 * Resets both charts and the series pool, sets axis ranges and views, draws the unit-cell picture,
 * switches the black-and-white styling and creates lattice-plane surfaces. ClearScenes always
 * empties the fixed series, reapplies line widths, frees the pool ranges and zeroes Phi. It resets
 * views, region surfaces and ranges only when the pool was already empty before that call.
 * SetSceneRanges and ShowUnitCell share SetCubeRange's depth-axis scaling, and AddPlaneSurface
 * creates pool-owned surfaces in Chart1 styled from the BraggLaw and BlackWhite settings.
 */
#include "scenes/SceneReset.h"

#include <cmath>

#include "geometry/Settings.h"
#include "geometry/VisStructure.h"

namespace korvex {

namespace {

// The depth axis is drawn 1.255 times narrower than the other two.
constexpr double DepthFactor = 0.7968127490039841;

// An extent that is no positive finite number would give the axes an empty range.
double UsableExtent(double e) { return std::isfinite(e) && e > 0 ? e : 1; }

// Gives all three axes fixed limits; the depth axis is scaled down, so halfRange 3 gives a depth
// range of about +-2.39.
void SetCubeRange(TChart& chart, double halfRange) {
  for (TChartAxis* axis : {&chart.BottomAxis(), &chart.LeftAxis(), &chart.DepthAxis()}) {
    axis->SetAutomatic(true);
    axis->SetAutomatic(false);
  }
  chart.BottomAxis().SetMinMax(-halfRange, halfRange);
  chart.LeftAxis().SetMinMax(-halfRange, halfRange);
  chart.DepthAxis().SetMinMax(-halfRange * DepthFactor, halfRange * DepthFactor);
}

// Zoom 100 and elevation and rotation 345. The tilt is reset only when asked, so ClearScenes
// resets Chart1's tilt but keeps Chart2's.
void ResetView(TChart& chart, bool resetTilt) {
  TView3DOptions& view = chart.View3DOptions();
  view.SetZoom(100);
  if (resetTilt) view.SetTilt(0);
  view.SetElevation(345);
  view.SetRotation(345);
}

void ClearWithOrigin(TChartSeries& series) {
  series.Clear();
  // Tri-surface series are left holding one point at the origin; other series kinds stay empty.
  if (auto* tri = dynamic_cast<TTriSurfaceSeries*>(&series)) tri->AddXYZ(0, 0, 0);
}

}  // namespace

bool ClearScenes(TSceneContext& scene) {
  TChartCatalogue& c = scene.Charts;
  TSeriesPool& pool = scene.Pool;
  for (TChartSeries* s : std::initializer_list<TChartSeries*>{
           c.SeriesPointRes, c.SeriesPoint, c.SeriesVec, c.SeriesVec2, c.SeriesLines,
           c.SeriesVecRecipr, c.SeriesVecRecipr2, c.SeriesBeams, c.SeriesBeamsRec, c.SeriesBeams2,
           c.SeriesBeamsRec2, c.SeriesDetector, c.SeriesRealPSD, c.SeriesRealPSDpoints,
           c.SeriesCircle1, c.SeriesCircle2, c.SeriesCircle3, c.SeriesCircle4}) {
    s->Clear();
  }
  ClearWithOrigin(*c.SeriesSurf);
  ClearWithOrigin(*c.SeriesSurfResPlane);
  c.SeriesSphereKh->Clear();
  // The Kh sphere is emptied and given transparency 60 on every Clear, not only on a full reset.
  c.SeriesSphereKh->Pointer().Transparency = 60;

  // The width is stored in the pool and copied to the pen and end arrow of each vector series
  // below.
  pool.LineWidth = LineWidthFor(scene.Host.MainWindowWidth());
  for (TVector3DSeries* s :
       {c.SeriesVecRecipr, c.SeriesVecRecipr2, c.SeriesBeamsRec, c.SeriesBeamsRec2, c.SeriesVec,
        c.SeriesVec2, c.SeriesBeams, c.SeriesBeams2, c.SeriesLines}) {
    s->Pen().Width = pool.LineWidth;
    s->EndArrow().Width = pool.LineWidth;
  }
  c.SeriesSurfResPlane->SetSeriesColor(clGray);
  ClearWithOrigin(*c.SeriesRealPSD);
  c.SeriesRealPSDpoints->Clear();
  scene.Host.StopTimer();

  // Views and region surfaces are reset only by a "Clear" that finds the pool empty, so a
  // first "Clear" after a drawing keeps the user's view.
  const bool reset = pool.AllEmpty();
  if (reset) {
    for (TChartSeries* s : std::initializer_list<TChartSeries*>{
             c.SeriesSurfUp, c.SeriesSurfDwn, c.SeriesSurfKh0, c.SeriesSurfK00, c.SeriesLaueKh}) {
      s->Clear();
    }
    ClearWithOrigin(*c.SeriesSurfIncRes);
    ClearWithOrigin(*c.SeriesSurfInc);
    c.SeriesSphereSmall->Clear();
    c.SeriesSphereBig->Clear();
    // The big sphere's transparency is restored to 90 only on a full reset.
    c.SeriesSphereBig->Pointer().Transparency = 90;
    ResetView(c.Chart1, true);
    ResetView(c.Chart2, false);
    // Ranges are taken from the current RealExtent and TwoK.
    SetSceneRanges(scene);
  }

  // The pool is freed only after AllEmpty was read; freeing it first would turn every Clear into a
  // full reset.
  pool.ReciprocalLines.Free();
  pool.RealLines.Free();
  pool.PlaneSurfaces.Free();
  pool.RegionSurfaces.Free();

  // Phi is zeroed and the track bar is moved back without running its command, so no rotation is
  // redrawn.
  scene.Settings.Phi = 0;
  scene.Host.ResetPhiTrackBar();
  return reset;
}

void SetSceneRanges(TSceneContext& scene) {
  // The block is a cube of half-side RealExtent: turned, its corners reach out to sqrt(3)
  // times that, and its nodes a little further.
  SetCubeRange(scene.Charts.Chart1, 2 * UsableExtent(scene.Settings.RealExtent));
  SetCubeRange(scene.Charts.Chart2, 1.5 * UsableExtent(scene.Settings.TwoK));
}

void ShowUnitCell(TSceneContext& scene, const std::string& structure1Name) {
  // Clears first, then overrides Chart1's ranges with +-0.75, whether or not ClearScenes reset
  // them.
  ClearScenes(scene);
  TChartCatalogue& c = scene.Charts;
  c.Chart1.BottomAxis().SetMinMax(-0.75, 0.75);
  c.Chart1.LeftAxis().SetMinMax(-0.75, 0.75);
  c.Chart1.DepthAxis().SetMinMax(-0.75 * DepthFactor, 0.75 * DepthFactor);

  struct TKind {
    double Radius;
    TColor Colour;
  };
  const TKind kind1{0.2, scene.Settings.BlackWhite ? clBlack : clBlue};
  TKind kind2{0.25, scene.Settings.BlackWhite ? clWhite : clRed};
  // Copying kind1 makes the tetrahedral atoms look exactly like the corner and face atoms.
  if (structure1Name == "Si" || structure1Name == "Ge") kind2 = kind1;

  struct TAtom {
    double X, Y, Z;
    const TKind* Kind;
  };
  // Each atom points at one of the two local kinds above, which outlive the drawing loop below.
  const TAtom atoms[] = {
      {-0.5, -0.5, -0.5, &kind1},   {0, 0, -0.5, &kind1},         {0, -0.5, 0, &kind1},
      {-0.5, 0, 0, &kind1},         {-0.25, -0.25, 0.25, &kind2}, {-0.25, 0.25, -0.25, &kind2},
      {0.25, -0.25, -0.25, &kind2}, {0.25, 0.25, 0.25, &kind2},   {0.5, 0.5, 0.5, &kind1},
      {0.5, -0.5, -0.5, &kind1},    {-0.5, 0.5, -0.5, &kind1},    {-0.5, -0.5, 0.5, &kind1},
      {0.5, 0.5, -0.5, &kind1},     {0.5, -0.5, 0.5, &kind1},     {-0.5, 0.5, 0.5, &kind1},
      {0, 0, 0.5, &kind1},          {0, 0.5, 0, &kind1},          {0.5, 0, 0, &kind1},
  };
  c.SeriesPoint->Clear();
  for (const TAtom& a : atoms)
    c.SeriesPoint->AddBubble(a.X, a.Y, a.Z, a.Kind->Radius, {}, a.Kind->Colour);
}

void StyleBlackWhite(TSceneContext& scene, bool blackWhite) {
  TChartCatalogue& c = scene.Charts;
  c.SeriesPoint->Pointer().Pen.Visible = blackWhite;
  c.SeriesPointRes->Pointer().Pen.Visible = blackWhite;
  // The marks become opaque in black-and-white and transparent otherwise.
  c.SeriesVecRecipr->Marks().Transparent = !blackWhite;
}

TTriSurfaceSeries* AddPlaneSurface(TSceneContext& scene, const TVisStructure& structure) {
  return AddPlaneSurface(scene, structure.SurfaceColour, structure.Slot);
}

TTriSurfaceSeries* AddPlaneSurface(TSceneContext& scene, TColor surfaceColour, int32_t slot) {
  // The surface is owned by the pool's PlaneSurfaces range, so ClearScenes frees it.
  auto* s = scene.Pool.Create<TTriSurfaceSeries>(scene.Pool.PlaneSurfaces, scene.Charts.Chart1);
  s->SetFastBrush(true);
  s->SetUseColorRange(false);
  s->SetLatticePlanes(true);
  // With the Bragg's-law construction the wave trains run between the planes: see-through,
  // and outlined, so that a plane seen edge-on is still a line.
  s->SetTransparency(scene.Settings.BraggLaw ? 55 : 0);
  s->Pen().Visible = false;
  s->SetSeriesColor(surfaceColour);
  s->Border().Color = scene.Settings.BraggLaw ? clNavy : clBlack;
  s->Border().Width = scene.Settings.BraggLaw ? 2 : 1;
  // The outline shows under BraggLaw, or in black-and-white for surfaces in the second-structure
  // slots.
  s->Border().Visible = scene.Settings.BraggLaw ||
                        (scene.Settings.BlackWhite && (slot == SlotAlone2 || slot == SlotBeside2));
  // A new surface starts hidden while the "Planes" box is off.
  s->SetActive(scene.Host.PlanesShown());
  return s;
}

}  // namespace korvex
