/*
 * Draws the reciprocal-lattice nodes into SeriesPointRes for the 3D and 2D reciprocal scenes.
 * DrawRecNodes3D walks unsigned index triples up to |MaxIndex| and expands each into its sign
 * variants. It tests every signed vector against the limiting sphere, the octant rule and the
 * multi-beam rule, then against the accessibility and box filters. The reflection strength is
 * computed once per unsigned triple and shared by its variants. DrawRecNodes2D walks signed
 * triples directly and keeps only the nodes in the plane of incidence.
 */
#include "scenes/ReciprocalLattice.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "geometry/Reachability.h"
#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/ReciprocalDrawing.h"

namespace korvex {

using frame::operator+;
using frame::operator-;
using frame::operator*;

namespace {

// Strength below which a node gets a blank label; in the 3D scene this holds only with UseHi,
// which also keeps such nodes from being drawn red.
constexpr double WeakNode = 0.01;

// |Q| <= 2K, with the program-wide zero so that a node on the sphere counts whatever the
// rounding of its vector.
bool InsideLimitingSphere(const TVisStructure& s, const TVector& q) {
  return frame::Length(q) <= 2 * s.WaveNumber + Tolerance;
}

// The lattice parameter of structure 1, which sets the length of the Q arrows of the
// real-space chart; the node radius was derived from it (0.1 / a with two structures shown,
// else 0.2 / a).
double LatticeOfStructure1(const TSettings& settings, const TVisStructure& s) {
  const bool pair = s.Slot == SlotBeside1 || s.Slot == SlotBeside2;
  // Inverts the node radius: with NodeRadius 0.05, a lone structure gives a = 0.2 / 0.05 = 4, and
  // a side-by-side slot gives 2.
  const double a = (pair ? 0.1 : 0.2) / settings.NodeRadius;
  // A zero NodeRadius gives an infinite value and a negative one a negative value; both fall back
  // to the structure's own LatticeA.
  return std::isfinite(a) && a > 0 ? a : s.LatticeA;
}

// With neither filter on, every node passes. Otherwise a node passes when any enabled test accepts
// it. In cross-section mode it must pass both tests, so that mode passes nothing while only one
// filter is on.
bool PassesAccessibility(const TSettings& settings, const TVisStructure& s, const TVector& q,
                         bool crossSection) {
  if (!settings.OnlyBragg && !settings.OnlyLaue) return true;
  const bool bragg = settings.OnlyBragg && IsBraggAccessible(s, q.x, q.y, q.z);
  const bool laue = settings.OnlyLaue && IsLaueAccessible(s, q.x, q.y, q.z);
  if (crossSection) return settings.OnlyBragg && settings.OnlyLaue && bragg && laue;
  return bragg || laue;
}

bool PassesBox(const TSettings& settings, const TVisStructure& s, const TVector& q) {
  const auto& b = settings.NRecLimit;
  // Limits are counted in multiples of |a*| per Cartesian component, and all three at zero or
  // below switch the box off. Example: NRecLimit {2, 2, 1} with |a*| = 0.5 keeps |qx|, |qy| <= 1
  // and |qz| <= 0.5.
  if (b[0] <= 0 && b[1] <= 0 && b[2] <= 0) return true;
  const double u = frame::Length(s.RecA);
  return std::fabs(q.x) <= b[0] * u + Tolerance && std::fabs(q.y) <= b[1] * u + Tolerance &&
         std::fabs(q.z) <= b[2] * u + Tolerance;
}

void AddMultiBeamArrows(TSceneContext& scene, const TVisStructure& s, const TVector& q) {
  TChartCatalogue& c = scene.Charts;
  // Chart2 gets the diffracted wave vector, starting at -K0, and the Q vector from the origin.
  recip::AddArrow(*c.SeriesBeamsRec2, -s.K0, q, "Kh", s.DiffractedColour);
  recip::AddArrow(*c.SeriesBeamsRec2, {}, q, "Q", clGray);
  // The Chart1 Kh arrow points along Q + K0, scaled by 1.5 RealExtent.
  recip::AddArrow(*c.SeriesBeams2, {}, (1.5 * scene.Settings.RealExtent) * (q + s.K0), "Kh",
                  s.DiffractedColour);
  const double length = frame::Length(q);
  // Q is rescaled to the lattice-parameter length; a zero Q would divide by zero, so it gets no
  // arrow.
  if (length > 0)
    recip::AddArrow(*c.SeriesVec2, {}, (LatticeOfStructure1(scene.Settings, s) / length) * q, "Q",
                    s.VectorColour);
}

}  // namespace

void DrawRecNodes3D(TSceneContext& scene, TVisStructure& s) {
  DrawReciprocalAxes(scene, s);
  if (scene.Settings.MultiBeam) DrawKhSphere(scene, s, true);
  TBubble3DSeries& nodes = *scene.Charts.SeriesPointRes;
  // A negative MaxIndex gives the same range, but without negative indices.
  const int32_t n = IntAbs(s.MaxIndex);
  const bool both = s.MaxIndex > 0;
  // PlaneDivisor 2 switches the accessibility test to the cross-section rule.
  const bool crossSection = scene.Settings.PlaneDivisor == 2;
  const double radius = 2 * scene.Settings.NodeRadius;
  for (int32_t h = 0; h <= n; ++h) {
    for (int32_t k = 0; k <= n; ++k) {
      for (int32_t l = 0; l <= n; ++l) {
        bool weighed = false;
        double w = 0;
        std::string plain;
        // A zero index has one sign only: its two variants are the same node.
        for (int32_t sh = (both && h != 0) ? -1 : 1; sh <= 1; sh += 2) {
          for (int32_t sk = (both && k != 0) ? -1 : 1; sk <= 1; sk += 2) {
            for (int32_t sl = (both && l != 0) ? -1 : 1; sl <= 1; sl += 2) {
              const int32_t ih = sh * h, ik = sk * k, il = sl * l;
              TVector q;
              s.ReciprocalVector(ih, ik, il, q.x, q.y, q.z);
              // Each signed node is tested itself: in an oblique cell the sign variants of one
              // triple lie at different distances from the origin.
              if (!InsideLimitingSphere(s, q)) continue;
              // The octant keeps x >= 0 and y <= 0 within Tolerance, and with OnlyBragg also z >=
              // 0.
              if (scene.Settings.Octant) {
                if (q.x < -Tolerance || q.y > Tolerance) continue;
                if (scene.Settings.OnlyBragg && q.z < -Tolerance) continue;
              }
              // Strength is computed only once some variant survives the sphere and octant tests.
              // It uses the unsigned indices, so every sign variant gets the same w.
              if (!weighed) {
                w = s.ReflectionStrength(h, k, l);
                // A non-finite strength becomes 0, which gives a bubble of radius zero.
                if (!std::isfinite(w)) w = 0;
                weighed = true;
              }
              const bool weak = scene.Settings.UseHi && w < WeakNode;
              const std::string label = weak ? " " : IndexLabel(ih, ik, il);
              // Multi-beam nodes skip the accessibility and box filters. Under UseHi a weak one
              // falls through to the ordinary filtered path instead.
              if (scene.Settings.MultiBeam && IsMultiBeamNode(s, q.x, q.y, q.z) &&
                  (!scene.Settings.UseHi || w >= WeakNode)) {
                recip::AddNode(nodes, q, radius * w, label, clRed);
                // The origin node is drawn red but gets no arrows.
                if (q.x != 0 || q.y != 0 || q.z != 0) AddMultiBeamArrows(scene, s, q);
                continue;  // added once, whatever the filters say
              }
              if (!PassesAccessibility(scene.Settings, s, q, crossSection)) continue;
              if (!PassesBox(scene.Settings, s, q)) continue;
              recip::AddNode(nodes, q, radius * w, label, s.NodeColour);
            }
          }
        }
      }
    }
  }
}

void DrawRecNodes2D(TSceneContext& scene, TVisStructure& s) {
  TBubble3DSeries& nodes = *scene.Charts.SeriesPointRes;
  const int32_t n = IntAbs(s.MaxIndex);
  // Negative MaxIndex limits every index to 0..n.
  const int32_t lo = s.MaxIndex > 0 ? -n : 0;
  const TVector& normal = s.IncidencePlaneNormal;
  for (int32_t h = lo; h <= n; ++h) {
    for (int32_t k = lo; k <= n; ++k) {
      for (int32_t l = lo; l <= n; ++l) {
        TVector q;
        s.ReciprocalVector(h, k, l, q.x, q.y, q.z);
        // A node is kept only when |Q . N| < Tolerance; the negated form also drops a NaN dot
        // product.
        if (!InsideLimitingSphere(s, q) || !(std::fabs(frame::Dot(q, normal)) < Tolerance))
          continue;
        if (!PassesAccessibility(scene.Settings, s, q, false)) continue;
        double w = s.ReflectionStrength(h, k, l);
        if (!std::isfinite(w)) w = 0;
        // Unlike the 3D scene, the blank label here applies whenever w < WeakNode, whether or not
        // UseHi is set.
        recip::AddNode(nodes, q, 2 * w * scene.Settings.NodeRadius,
                       w < WeakNode ? " " : IndexLabel(h, k, l), s.NodeColour);
      }
    }
  }
}

void ShowReciprocal3D(TSceneContext& scene, TVisStructure& s) {
  DrawClassicalSpheres(scene, s);
  // The reflection for Settings.Hkl is solved before the regions, axes, planes and nodes that
  // follow are drawn.
  s.SolveReflection(scene.Settings.Hkl);
  DrawAccessibleRegions(scene, s);
  DrawReciprocalAxes(scene, s);
  DrawResolutionPlanes(scene, s);
  DrawRecNodes3D(scene, s);
}

void ShowReciprocal2D(TSceneContext& scene, TVisStructure& s) {
  DrawClassicalSpheres(scene, s);
  DrawReciprocalAxes(scene, s);
  DrawResolutionPlanes(scene, s);
  DrawRecNodes2D(scene, s);
}

}  // namespace korvex
