/*
 * Draws what a detector sees of the current reflection and runs the fan of azimuth scans. ShowPsd
 * solves the wave vectors and redraws both beam drawings. It then builds a square plate centred
 * along the unit diffracted direction, keeps its corners in the structure and maps an n by n grid
 * over the plate onto the Ewald sphere as K p/|p| - K0. ShowAzimuthCone runs the fast
 * omega/N-theta "Move" once per azimuth while a scoped guard holds the structure's azimuth state,
 * then turns the scan settings off and redraws the reflection.
 */
#include "scenes/DetectorViews.h"

#include <cmath>

#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/HklSetting.h"
#include "scenes/ReciprocalDrawing.h"

namespace korvex {

using frame::operator+;
using frame::operator-;
using frame::operator*;

namespace {

// K p / |p|: the wave vector of the wave diffracted from the sample towards p; false for p
// at the sample.
bool WaveTowards(const TVector& p, double k, TVector& wave) {
  const double length = frame::Length(p);
  // The negated test also rejects a NaN length, so a p at the sample or not finite gives no wave.
  if (!(length > 0) || !std::isfinite(length)) return false;
  wave = (k / length) * p;
  return frame::Finite(wave);
}

}  // namespace

void ShowPsd(TAnimationContext& anim, TVisStructure& s) {
  TSceneContext& scene = anim.Scene;
  TChartCatalogue& c = scene.Charts;
  s.SolveWaveVectors();
  DrawBeamsReciprocal(scene, s);
  DrawBeamsReal(scene, s);

  const double k = s.WaveNumber;
  const TVector u = (1 / k) * s.Kh;
  const double d = scene.Settings.DetectorDistance * s.LatticeA;
  const double h = scene.Settings.DetectorSize * s.LatticeA / 2;
  if (!frame::Finite(u) || (SameValue(0, u.x) && SameValue(0, u.y) && SameValue(0, u.z))) return;

  c.SeriesRealPSD->Clear();
  c.SeriesRealPSDpoints->Clear();
  const double rho = std::sqrt(u.x * u.x + u.y * u.y);
  const TVector centre = d * u;
  TVector e1{1, 0, 0}, e2{0, 1, 0};  // a beam along the normal: the plate square to it
  if (rho > Tolerance) {
    // e1 and e2 are unit vectors square to u and to each other: for u = (0.6, 0, 0.8), rho = 0.6,
    // e1 = (0.8, 0, -0.6) and e2 = (0, 1, 0).
    e1 = {u.x * u.z / rho, u.y * u.z / rho, -rho};
    e2 = {-u.y / rho, u.x / rho, 0};
  }
  auto& corners = s.DetectorCorners;
  corners[0] = centre + h * e1 + h * e2;
  corners[1] = centre + h * e1 - h * e2;
  corners[2] = centre - h * e1 - h * e2;
  corners[3] = centre - h * e1 + h * e2;
  for (const TVector& p : corners) {
    if (!frame::Finite(p)) continue;
    frame::AddPoint(*c.SeriesRealPSD, p);
    frame::AddPoint(*c.SeriesRealPSDpoints, p, clTeeColor);
  }

  if (scene.Settings.DetectorView) {
    for (const TVector& p : {centre + h * e1, centre - h * e1}) {
      TVector wave;
      if (!WaveTowards(p, k, wave)) continue;
      recip::AddArrow(*c.SeriesBeamsRec2, -s.K0, wave - s.K0, "Kh", s.DiffractedColour);
      recip::AddArrow(*c.SeriesBeams2, {}, (1.5 * scene.Settings.RealExtent) * wave, "Kh",
                      s.DiffractedColour);
    }
  }

  const int32_t n = static_cast<int32_t>(std::trunc(0.4 * scene.Settings.AnimSteps));
  // across is -2h e2 and down is -2h e1, so the grid below runs corner to corner over the whole
  // plate.
  const TVector across = corners[1] - corners[0];
  const TVector down = corners[3] - corners[0];
  for (int32_t i = 0; i < n; ++i) {
    TPoint3DSeries* line = AddTraceSeries(scene, ScanTraceWidth(scene), clPurple);
    if (line == nullptr) break;
    // With n = 1 the single line holds only corners[0]; A = 50 gives n = 20, twenty lines of
    // twenty points.
    const double fi = n < 2 ? 0.0 : double(i) / (n - 1);
    for (int32_t j = 0; j < n; ++j) {
      const double fj = n < 2 ? 0.0 : double(j) / (n - 1);
      TVector wave;
      if (!WaveTowards(corners[0] + fi * across + fj * down, k, wave)) continue;
      recip::AddLinePoint(*line, wave - s.K0, clPurple);
    }
  }
}

void ShowAzimuthCone(TAnimationContext& anim, TVisStructure& s, double spanDegrees) {
  TSettings& settings = anim.Scene.Settings;
  const int32_t steps = settings.AnimSteps;
  // A scan stopped by an error leaves no azimuth behind for the next command.
  struct TFan {
    TVisStructure& s;
    // The destructor clears the flag and the azimuth even when a scan throws.
    explicit TFan(TVisStructure& v) : s(v) { s.AzimuthFanActive = true; }
    ~TFan() {
      s.AzimuthFanActive = false;
      s.AzimuthAngle = 0;
    }
  };
  {
    TFan fan(s);
    for (int32_t i = -steps; i <= steps; ++i) {
      // For A = 50 and a span of 360, i runs from -50 to 50 in steps of 360/101 degrees, ending at
      // about ±178.2 degrees.
      s.AzimuthAngle = i * spanDegrees / (2 * steps + 1) * DegToRad;
      AnimateMove(anim, s, {true, true, true});
    }
  }
  settings.TwoThetaScan = false;
  settings.OmegaScan = false;
  settings.FastMove = false;
  s.SolveWaveVectors();
  DrawBeamsReal(anim.Scene, s);
  DrawBeamsReciprocal(anim.Scene, s);
}

}  // namespace korvex
