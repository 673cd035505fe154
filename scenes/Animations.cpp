/*
 * Runs the animations of the reciprocal-space chart: scans that turn K0 and Kh about the
 * scattering-plane normal, a full turn of both about H, a quarter turn of the reciprocal lattice
 * by Settings.Phi, and a half turn of K0 that leaves a sphere per frame. RunFrameLoop drives them
 * all, calling the frame callback once for each new value of anim.Ticks, which AnimationTick
 * advances in timed mode and the loop advances itself in fast mode. Traces go into new line series
 * from the ReciprocalLines pool range, and CurrentTrace hands back the one at its counter. After
 * each loop the animation restores its structure, mostly through SolveWaveVectors.
 */
#include "scenes/Animations.h"

#include <cmath>
#include <string>

#include "geometry/Reachability.h"
#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/AccessibleRegions.h"
#include "scenes/HklSetting.h"
#include "scenes/ReciprocalAxes.h"
#include "scenes/ReciprocalDrawing.h"

namespace korvex {

using frame::operator+;
using frame::operator-;
using frame::operator*;

namespace {

TVector Rotated(const TVector& v, double angle, const TVector& axis) {
  TVector r = v;
  RotateVector(angle, v.x, v.y, v.z, axis.x, axis.y, axis.z, r.x, r.y, r.z);
  return r;
}

void RedrawBeams(TSceneContext& scene, const TVisStructure& s) {
  DrawBeamsReal(scene, s);
  DrawBeamsReciprocal(scene, s);
}

// The Chart1 tilt of the "tilt" switch: whole degrees, 0.1 degree of rounding allowance (a
// range of many turns is taken modulo one turn, so that the angle always fits the tilt).
void SetTilt(TSceneContext& scene, double radians) {
  // Example: -0.5 rad is -28.648 degrees, -28.548 after the allowance, truncated to -28; a
  // non-finite angle sets the tilt to 0.
  const double degrees = std::fmod(std::trunc(radians * RadToDeg + 0.1), 360.0);
  scene.Charts.Chart1.View3DOptions().SetTilt(std::isfinite(degrees) ? static_cast<int>(degrees)
                                                                     : 0);
}

void AddTracePoint(TSceneContext& scene, const TVector& p, TColor colour) {
  if (TPoint3DSeries* trace = CurrentTrace(scene)) recip::AddLinePoint(*trace, p, colour);
}

constexpr double WeakNode = 0.01;
constexpr double TwoDegrees = 2 * Pi / 180;

}  // namespace

int32_t RunFrameLoop(TAnimationContext& anim, const TFrameLoopRule& rule,
                     const std::function<void(int32_t t)>& frame,
                     const std::function<bool()>& alive) {
  // With PastSteps the last frame is Steps + 1, otherwise Steps, counting frames from 1.
  const auto finished = [&rule](int32_t t) {
    return rule.PastSteps ? t > rule.Steps : t >= rule.Steps;
  };
  IAnimationHost& host = anim.Host;
  anim.Ticks = 0;
  int32_t last = 0;
  int32_t drawn = 0;
  // In timed mode several ticks can arrive between two pumps; only the latest is drawn, so the
  // return value can be less than the step count.
  if (!rule.Fast) host.StartTimer();
  for (;;) {
    if (host.Closing() || (alive && !alive())) break;
    if (rule.Fast) {
      ++anim.Ticks;
    } else if (!host.TimerEnabled()) {
      break;
    }
    // Fast mode raises the tick itself, so every pass draws; timed mode draws only when the timer
    // has moved the counter.
    if (anim.Ticks != last) {
      last = anim.Ticks;
      frame(last);
      ++drawn;
    }
    if (!rule.Fast) host.PumpOnce();
    if (finished(last)) {
      if (!rule.Fast) host.StopTimer();
      break;
    }
  }
  return drawn;
}

void AnimationTick(TAnimationContext& anim) { ++anim.Ticks; }

void StopAnimation(IAnimationHost& host) { host.StopTimer(); }

TPoint3DSeries* AddTraceSeries(TSceneContext& scene, int32_t width, TColor colour) {
  TPoolRange& lines = scene.Pool.ReciprocalLines;
  // When the pool range has no free slot, the counter is pinned to its last slot and no trace is
  // made; the callers then abandon the animation.
  if (lines.Counter + 1 >= TPoolRange::Capacity) {
    lines.Counter = TPoolRange::Capacity - 1;
    return nullptr;
  }
  auto* trace = scene.Pool.Create<TPoint3DSeries>(lines, scene.Charts.Chart2);
  trace->Pointer().Visible = false;
  trace->LinePen().Width = width;
  trace->LinePen().Color = colour;
  return trace;
}

int32_t ScanTraceWidth(const TSceneContext& scene) {
  return scene.Settings.DetectorView ? 1 : RoundHalfAway(scene.Pool.LineWidth / 2.0);
}

TPoint3DSeries* CurrentTrace(TSceneContext& scene) {
  const TPoolRange& lines = scene.Pool.ReciprocalLines;
  if (lines.Empty() || lines.Counter >= TPoolRange::Capacity) return nullptr;
  return dynamic_cast<TPoint3DSeries*>(lines[lines.Counter]);
}

namespace {

// A given scan overrides the scan switches of settings after the recompute, so its choice, not the
// controls', sets the factors below.
void Move(TAnimationContext& anim, TVisStructure& s, const TScan* scan) {
  TSceneContext& scene = anim.Scene;
  anim.Host.RunRecompute();
  if (scan != nullptr) {
    scene.Settings.OmegaScan = scan->Omega;
    scene.Settings.TwoThetaScan = scan->TwoTheta;
    scene.Settings.FastMove = scan->Fast;
  }
  // The recompute has set up the frame; a second set-up would start from the plane-of-incidence
  // point the first one rewrote and, on a tilted surface, turn the frame.
  s.SolveWaveVectors();
  const int32_t steps = scene.Settings.AnimSteps;
  const double range = scene.Settings.OmegaRange;
  const double step = range / steps;
  double fK0 = 0, fKh = 0;
  TColor colour = clRed;
  // fK0 and fKh scale the turn of K0 and Kh per frame: omega turns both together, 2theta turns
  // only Kh and in the other sense, and the combined scan turns Kh by 1 - ScanN for each unit of
  // K0.
  if (scene.Settings.OmegaScan && scene.Settings.TwoThetaScan) {
    fK0 = 1, fKh = 1 - scene.Settings.ScanN, colour = clRed;
  } else if (scene.Settings.TwoThetaScan) {
    fK0 = 0, fKh = -1, colour = clPurple;
  } else if (scene.Settings.OmegaScan) {
    fK0 = 1, fKh = 1, colour = clAqua;
  } else {
    return;
  }

  s.K0Second = {};
  const TVector axis = s.ScatteringPlaneNormal;
  // Both start half the range ahead and turn back by step each frame, so the sweep is symmetric
  // about the solved pair. Example: range 0.2, 100 steps, step 0.002: frame 50 is back at the
  // solved K0.
  const TVector k0s = Rotated(s.K0, fK0 * range / 2, axis);
  const TVector khs = Rotated(s.Kh, fKh * range / 2, axis);
  if (scene.Settings.Tilt) {
    scene.Charts.Chart1.View3DOptions().SetTilt(0);
    SetTilt(scene, -0.5 * fK0 * range);
  }
  if (AddTraceSeries(scene, ScanTraceWidth(scene), colour) == nullptr) return;

  scene.Charts.SeriesVecRecipr2->Clear();
  const double extent = scene.Settings.RealExtent;
  const auto frame = [&](int32_t t) {
    s.K0 = Rotated(k0s, -step * fK0 * t, axis);
    s.Kh = Rotated(khs, -step * fKh * t, axis);
    if (scene.Settings.DetectorView) {
      scene.Charts.SeriesDetector->Clear();
      recip::AddLinePoint(*scene.Charts.SeriesDetector, (1.8 * extent) * s.Kh, clTeeColor);
    }
    RedrawBeams(scene, s);
    if (scene.Settings.DetectorView) {
      for (int i = -5; i <= 5; ++i)
        AddTracePoint(scene, Rotated(s.Kh, i * TwoDegrees, axis) - s.K0, colour);
    } else {
      AddTracePoint(scene, s.Kh - s.K0, colour);
    }
    if (scene.Settings.Tilt) SetTilt(scene, -step * fK0 * t);
  };
  // The loop also ends as soon as the ReciprocalLines range is emptied, which takes the trace
  // away.
  RunFrameLoop(anim, {steps, false, scene.Settings.FastMove}, frame,
               [&scene] { return !scene.Pool.ReciprocalLines.Empty(); });

  // K0 and Kh were overwritten by the frames; solving again brings back the reflection's own pair.
  s.SolveWaveVectors();
  scene.Charts.Chart1.View3DOptions().SetTilt(0);
  if (scene.Settings.DetectorView) scene.Charts.SeriesDetector->Clear();
  RedrawBeams(scene, s);
}

}  // namespace

void AnimateMove(TAnimationContext& anim, TVisStructure& s) { Move(anim, s, nullptr); }

void AnimateMove(TAnimationContext& anim, TVisStructure& s, const TScan& scan) {
  Move(anim, s, &scan);
}

// Turns K0 and Kh a full turn about H; since both turn alike, their difference stays put whenever
// it lies along H, and the trace of -K0 draws the circle of incident directions for the
// reflection.
void AnimateRotK(TAnimationContext& anim, TVisStructure& s) {
  TSceneContext& scene = anim.Scene;
  anim.Host.RunRecompute();
  s.SolveWaveVectors();
  const int32_t steps = scene.Settings.AnimSteps;
  const double step = 2 * Pi / steps;
  const TVector k00 = s.K0;
  const TVector kh0 = s.Kh;
  if (AddTraceSeries(scene, scene.Pool.LineWidth, clBlue) == nullptr) return;
  s.K0Second = {};
  const TVector h = s.HVector;
  const auto frame = [&](int32_t t) {
    AddTracePoint(scene, -s.K0, clRed);
    s.K0 = Rotated(k00, t * step, h);
    s.Kh = Rotated(kh0, t * step, h);
    RedrawBeams(scene, s);
  };
  RunFrameLoop(anim, {steps}, frame);
  s.SolveWaveVectors();
  AddTracePoint(scene, -s.K0, clRed);
  RedrawBeams(scene, s);
}

// Turns Settings.Phi by Pi / 2 / steps per frame and redraws every node within 2K of the origin,
// then sets Phi back to 0 rather than to its value before.
void AnimateRotRec(TAnimationContext& anim, TVisStructure& s) {
  TSceneContext& scene = anim.Scene;
  const int32_t steps = scene.Settings.AnimSteps;
  const double step = (Pi / 2) / steps;
  const int32_t n = s.MaxIndex;
  const double twoK = 2 * s.WaveNumber;
  const double radius = 2 * scene.Settings.NodeRadius;
  TBubble3DSeries& nodes = *scene.Charts.SeriesPointRes;
  const auto frame = [&](int32_t) {
    nodes.Clear();
    scene.Settings.Phi += step;
    const double phi = scene.Settings.Phi;
    const TVector& normal = s.SurfaceNormal;
    for (int32_t h = 0; h <= n; ++h) {
      for (int32_t k = 0; k <= n; ++k) {
        for (int32_t l = 0; l <= n; ++l) {
          TVector q;
          s.ReciprocalVector(h, k, l, q.x, q.y, q.z);
          // The cut is made once for the non-negative triple, before its sign variants are formed.
          if (frame::Length(Rotated(q, phi, normal)) > twoK) continue;
          double w = s.ReflectionStrength(h, k, l);
          if (!std::isfinite(w)) w = 0;
          // With strengths on, a node below WeakNode keeps its size scaled by strength but gets a
          // blank label.
          const bool weak = scene.Settings.UseHi && w < WeakNode;
          // A zero index has one sign only: its two variants are the same node.
          for (int32_t sh = h != 0 ? -1 : 1; sh <= 1; sh += 2) {
            for (int32_t sk = k != 0 ? -1 : 1; sk <= 1; sk += 2) {
              for (int32_t sl = l != 0 ? -1 : 1; sl <= 1; sl += 2) {
                const int32_t ih = sh * h, ik = sk * k, il = sl * l;
                s.ReciprocalVector(ih, ik, il, q.x, q.y, q.z);
                q = Rotated(q, phi, normal);
                if (scene.Settings.Octant &&
                    (q.x < -Tolerance || q.y > Tolerance || q.z < -Tolerance))
                  continue;
                if (scene.Settings.OnlyBragg && !IsBraggAccessible(s, q.x, q.y, q.z)) continue;
                recip::AddNode(nodes, q, radius * w, weak ? " " : IndexLabel(ih, ik, il),
                               s.NodeColour);
              }
            }
          }
        }
      }
    }
  };
  RunFrameLoop(anim, {steps, true}, frame);
  scene.Settings.Phi = 0;
}

// Turns K0 from -x by Pi / steps per frame about the incidence-plane normal; the Ewald sphere of
// each frame is added without clearing, so the spheres pile up while the beams show only the
// latest K0.
void AnimateBoublik(TAnimationContext& anim, TVisStructure& s) {
  TSceneContext& scene = anim.Scene;
  TChartCatalogue& c = scene.Charts;
  const int32_t steps = scene.Settings.AnimSteps;
  const double step = Pi / steps;
  c.SeriesSphereKh->Clear();
  c.SeriesSphereKh->Pointer().Transparency = 90;
  s.K0 = {-s.WaveNumber, 0, 0};
  const double extent = 1.5 * scene.Settings.RealExtent;
  const auto frame = [&](int32_t) {
    s.K0 = Rotated(s.K0, -step, s.IncidencePlaneNormal);
    DrawKhSphere(scene, s, false);
    c.SeriesBeams->Clear();
    c.SeriesBeamsRec->Clear();
    recip::AddArrow(*c.SeriesBeams, (-extent) * s.K0, {}, "K0", s.IncidentColour);
    recip::AddArrow(*c.SeriesBeamsRec, -s.K0, {}, "K0", s.IncidentColour);
  };
  RunFrameLoop(anim, {steps}, frame);
  // The transparency of 90 holds only while the spheres pile up; afterwards the series is opaque
  // again.
  c.SeriesSphereKh->Pointer().Transparency = 0;
  s.SolveWaveVectors();
  RedrawBeams(scene, s);
}

}  // namespace korvex
