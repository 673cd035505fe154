/*
 * Gathers and words the readout of one reciprocal-lattice node: its spacing, Bragg angle,
 * susceptibilities, the angles of the reflecting waves, and why the node cannot be reached in
 * Bragg or Laue geometry. ReadNode fills a TNodeReadout, asking the composite structure for chi
 * and BraggPlaneWaves for the wave pair. It calls BraggReason and LaueReason only when the
 * accessibility tests fail, and ReadoutText turns that record into lines. ReachMessage works from
 * the structure's solved H and K0 instead, and ComparisonText reads the same hkl in substrate and
 * layer and prints the differences.
 */
#include "scenes/NodeReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "crystal/CompositeStructure.h"
#include "geometry/Reachability.h"
#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/RealSpace.h"

namespace korvex {

namespace {

constexpr const char* InvA = " Å⁻¹";

std::string Format(const char* format, ...) {
  // Output longer than 511 characters is cut by vsnprintf.
  char buffer[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  return buffer;
}

// "a > b" with as many decimals (two at least) as it takes for the two numbers to differ.
std::string Compare(const char* left, double a, const char* op, const char* right, double b,
                    const char* unit) {
  int digits = 2;
  while (digits < 8 && Format("%.*f", digits, a) == Format("%.*f", digits, b)) ++digits;
  return Format("%s = %.*f%s %s %s = %.*f%s", left, digits, a, unit, op, right, digits, b, unit);
}

bool Finite3(const TVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double Length(const TVector& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

double Deg(double radians) { return radians * 180 / Pi; }

// The incident wave must run down into the sample (z not above 0) and Kh = K0 + Q must leave
// upward, within Tolerance.
bool Passes(const TVector& k0, const TVector& q) { return k0.z <= 0 && k0.z + q.z >= -Tolerance; }

// The wave the solver keeps: the second if it passes, else the first if it does, else the one
// that enters deeper.
int Preferred(const TVector w[2], const TVector& q) {
  if (Passes(w[1], q)) return 1;
  if (Passes(w[0], q)) return 0;
  // Deeper means the more negative z.
  return w[1].z < w[0].z ? 1 : 0;
}

TBeamAngles AnglesOf(const TVector& k0, const TVector& q, double k) {
  const auto elevation = [k](double z) { return std::asin(std::clamp(z / k, -1.0, 1.0)); };
  // Incidence is the angle of K0 below the surface and exit the angle of Kh above it; the clamp
  // keeps asin defined when rounding pushes z/K past ±1.
  return {-elevation(k0.z), elevation(k0.z + q.z)};
}

std::string LimitingSphere(double length, double k) {
  return "outside the limiting sphere: " + Compare("|Q|", length, ">", "2K", 2 * k, InvA);
}

// The angle between Q and the outward surface normal.
double Psi(const TVector& q) { return std::atan2(std::hypot(q.x, q.y), q.z); }

// Why a wave pair that satisfies the Ewald condition still does not reflect: the incidence or
// the exit of the wave the solver would keep lies below the surface.
std::string BelowSurface(const TVector& k0, const TVector& q, double k) {
  const TBeamAngles a = AnglesOf(k0, q, k);
  const bool incidence = k0.z > 0;
  const char* what = incidence ? "incidence below the surface: " : "exit below the surface: ";
  const double length = Length(q);
  const double theta = std::asin(std::clamp(length / (2 * k), -1.0, 1.0));
  const double psi = Psi(q);
  // When θB is below ψ the text names both angles, with as many decimals as it takes to tell them
  // apart; otherwise it gives the offending angle alone.
  if (theta < psi) {
    int digits = 1;
    while (digits < 6 && Format("%.*f", digits, Deg(theta)) == Format("%.*f", digits, Deg(psi)))
      ++digits;
    return Format("%sθB = %.*f° < ψ = %.*f°", what, digits, Deg(theta), digits, Deg(psi));
  }
  return Format("%s%s = %.2f°", what, incidence ? "ω" : "exit angle",
                Deg(incidence ? a.Incidence : a.Exit));
}

}  // namespace

std::string BraggReason(const TVisStructure& s, const TVector& q) {
  const double k = s.WaveNumber;
  if (!Finite3(q) || !std::isfinite(k)) return "no finite vector";
  const double length = Length(q);
  if (length > 2 * k) return LimitingSphere(length, k);
  // A Qz between -Tolerance and 0 falls through to the next line and counts as lying in the
  // surface.
  if (q.z < -Tolerance) return Format("Q points into the crystal: Qz = %.4f%s < 0", q.z, InvA);
  if (q.z < 0) return "Q lies in the surface: Qz = 0";
  // An empty text means reachable.
  if (IsBraggAccessible(s, q.x, q.y, q.z)) return {};
  TVector w[2];
  if (BraggPlaneWaves(s, q, w) == 0) {
    const TVector& n = s.IncidencePlaneNormal;
    // along is Q's component on the normal of the plane of incidence and inPlane the length of the
    // rest; an incident wave of length K in that plane can meet the Bragg condition only if |Q|²/2
    // ≤ K|Q∥|, which the message compares.
    const double along = q.x * n.x + q.y * n.y + q.z * n.z;
    const double inPlane = Length({q.x - along * n.x, q.y - along * n.y, q.z - along * n.z});
    if (std::fabs(q.z) <= Tolerance) return "Q lies in the surface: Qz = 0";
    if (inPlane <= Tolerance) return "Q is normal to the plane of incidence";
    return "no incident wave in the plane of incidence meets the Bragg condition: " +
           Compare("|Q|²/2|Q∥|", length * length / (2 * inPlane), ">", "K", k, InvA);
  }
  // With waves found but none reachable, the wave that Preferred picks decides the reason.
  return BelowSurface(w[Preferred(w, q)], q, k);
}

std::string LaueReason(const TVisStructure& s, const TVector& q) {
  const double k = s.WaveNumber;
  if (!Finite3(q) || !std::isfinite(k)) return "no finite vector";
  const double q2 = q.x * q.x + q.y * q.y + q.z * q.z;
  if (std::sqrt(q2) > 2 * k) return LimitingSphere(std::sqrt(q2), k);
  if (q.y > k)
    return "too far out of the plane of incidence: " + Compare("Qy", q.y, ">", "K", k, InvA);
  if (IsLaueAccessible(s, q.x, q.y, q.z)) return {};
  if (q.z <= Tolerance) {
    return "outside both transmission spheres: " +
           Compare("|Q|²", q2, ">", "2K|Qx|", 2 * k * std::fabs(q.x), " Å⁻²");
  }
  const double sum = q.x * q.x + q.y * q.y;
  const double r = 2 * (q.x * q.x - q.y * q.y);
  // r and t are the coefficients of u² + r u + t = 0 in u = Qz²; top is its larger root, and a Qz
  // above its square root is reported.
  const double t = sum * sum - 4 * q.x * q.x * k * k;
  double d = r * r - 4 * t;
  // A discriminant within Tolerance of 0 is taken as 0, so a tangent case still has a root.
  if (std::fabs(d) < Tolerance) d = 0;
  const double top = d < 0 ? -1 : (std::sqrt(d) - r) / 2;
  if (top < 0) return "the diffracted wave would leave through the top surface";
  if (q.z > std::sqrt(top)) {
    return "the diffracted wave would leave through the top surface: " +
           Compare("Qz", q.z, ">", "limit", std::sqrt(top), InvA);
  }
  const double b = 2 * (sum - 2 * k * k);
  double u1 = 0, u2 = 0;
  // The smaller root of u² + b u + t = 0, when it is not negative, gives the lower bound on Qz²
  // quoted in the message; otherwise the message carries no numbers.
  if (SolveQuadratic(1, b, t, u1, u2)) {
    const double low = std::min(u1, u2);
    if (low >= 0) {
      return "no incident wave in the x–z plane meets the Bragg condition: " +
             Compare("Qz", q.z, "<", "limit", std::sqrt(low), InvA);
    }
  }
  return "no incident wave in the x–z plane meets the Bragg condition";
}

TNodeReadout ReadNode(TVisStructure& s, int32_t h, int32_t k, int32_t l) {
  TNodeReadout r;
  r.Name = s.StructureName;
  r.H = h;
  r.K = k;
  r.L = l;
  TVector q;
  s.ReciprocalVector(h, k, l, q.x, q.y, q.z);
  const double wave = s.WaveNumber;
  // A non-finite Q reads as length 0, so D stays 0 and the text calls the node the origin.
  r.QLength = Finite3(q) ? Length(q) : 0;
  r.D = r.QLength > Tolerance ? 1 / r.QLength : 0;
  r.InsideSphere = std::isfinite(wave) && wave > 0 && r.QLength <= 2 * wave + Tolerance;
  // The min keeps asin defined when the length exceeds 2K by less than Tolerance.
  if (r.InsideSphere) r.Theta = std::asin(std::min(1.0, r.QLength / (2 * wave)));

  if (s.Composite) {
    TCompositeStructure& c = *s.Composite;
    // The reflection is set on the composite before its chi is computed and read.
    c.SetReflection(h, k, l);
    if (c.ComputeChi()) {
      double minusRe = 0, minusIm = 0;
      c.GetChi(r.Chi0Re, r.Chi0Im, minusRe, minusIm, r.ChiHRe, r.ChiHIm);
      r.F = std::hypot(c.FHRe, c.FHIm);
      const double f0 = std::hypot(c.F0Re, c.F0Im);
      r.HasChi = std::isfinite(r.F) && std::isfinite(r.Chi0Re) && std::isfinite(r.ChiHRe) &&
                 std::isfinite(r.Chi0Im) && std::isfinite(r.ChiHIm);
      // Forbidden needs |F| ≤ 1e-6·max(1, |F0|): with |F0| = 80 the limit is 8e-5. The origin is
      // never forbidden.
      r.Forbidden = r.HasChi && (h != 0 || k != 0 || l != 0) && r.F <= 1e-6 * std::max(1.0, f0);
    }
  }
  r.Strength = s.ReflectionStrength(h, k, l);
  if (!std::isfinite(r.Strength)) r.Strength = 0;

  TVector w[2];
  // Angles are kept only when the solver gives two waves: the preferred one first, the other only
  // if it differs by more than 1e-9 K.
  if (r.InsideSphere && r.QLength > Tolerance && BraggPlaneWaves(s, q, w) == 2) {
    const int first = Preferred(w, q);
    r.Solutions.push_back(AnglesOf(w[first], q, wave));
    const TVector& o = w[1 - first];
    if (Length({o.x - w[first].x, o.y - w[first].y, o.z - w[first].z}) > 1e-9 * wave) {
      r.Solutions.push_back(AnglesOf(o, q, wave));
    }
  }
  r.Bragg = IsBraggAccessible(s, q.x, q.y, q.z);
  r.Laue = IsLaueAccessible(s, q.x, q.y, q.z);
  if (!r.Bragg) r.BraggWhy = BraggReason(s, q);
  if (!r.Laue) r.LaueWhy = LaueReason(s, q);
  return r;
}

std::string ReadoutText(const TNodeReadout& r) {
  std::string t = Format("%s %d %d %d\n", r.Name.c_str(), r.H, r.K, r.L);
  if (r.D > 0) {
    t += Format("d = %.4f Å   |Q| = %.4f%s\n", r.D, r.QLength, InvA);
  } else {
    t += "the origin of the reciprocal lattice\n";
  }
  if (r.InsideSphere && r.D > 0) {
    t += Format("θB = %.3f°   2θ = %.3f°\n", Deg(r.Theta), Deg(2 * r.Theta));
  } else if (r.D > 0) {
    t += "no Bragg angle: outside the limiting sphere\n";
  }
  if (r.HasChi) {
    t += Format("|F| = %.2f   strength %.3f\n", r.F, r.Strength);
    t += Format("χ0 = (%.3f %+.3f i)·10⁻⁶\n", r.Chi0Re * 1e6, r.Chi0Im * 1e6);
    t += Format("χh = (%.3f %+.3f i)·10⁻⁶\n", r.ChiHRe * 1e6, r.ChiHIm * 1e6);
  } else {
    t += Format("strength %.3f (no structure factor)\n", r.Strength);
  }
  if (r.Forbidden) t += "forbidden: F = 0\n";
  for (size_t i = 0; i < r.Solutions.size(); ++i) {
    const TBeamAngles& a = r.Solutions[i];
    // The mirror wave of a symmetric reflection has the same angles: said once.
    if (i > 0 && std::fabs(a.Incidence - r.Solutions[0].Incidence) < 1e-9 &&
        std::fabs(a.Exit - r.Solutions[0].Exit) < 1e-9)
      continue;
    t += Format("%s incidence %.3f°, exit %.3f°\n",
                i == 0 ? "Wave:" : "Second wave:", Deg(a.Incidence), Deg(a.Exit));
  }
  t += r.Bragg ? "Bragg case: reachable\n" : "Bragg case: not reachable, " + r.BraggWhy + "\n";
  t += r.Laue ? "Laue case: reachable" : "Laue case: not reachable, " + r.LaueWhy;
  return t;
}

std::string ReachMessage(const TVisStructure& s, int32_t h, int32_t k, int32_t l) {
  const TVector& q = s.HVector;
  // A K0 that is exactly zero means no solved reflection, so an accessible H alone does not end
  // the check; BraggReason then returns an empty text and the fixed wording below is used instead.
  const bool solved = s.K0.x != 0 || s.K0.y != 0 || s.K0.z != 0;
  if (solved && IsBraggAccessible(s, q.x, q.y, q.z)) return {};
  // No message for a non-finite H or the origin.
  if (!Finite3(q) || (q.x == 0 && q.y == 0 && q.z == 0)) return {};
  const std::string name = Format("%s %d %d %d", s.StructureName.c_str(), h, k, l);
  std::string why = BraggReason(s, q);
  if (why.empty()) why = "no incident wave in the plane of incidence meets the Bragg condition";
  if (IsLaueAccessible(s, q.x, q.y, q.z)) {
    return name + " is no Bragg reflection (" + why + "); it is reachable in Laue geometry";
  }
  return name + " cannot be reached: " + why;
}

std::string ComparisonText(TVisStructure& substrate, TVisStructure& layer, int32_t h, int32_t k,
                           int32_t l) {
  if (h == 0 && k == 0 && l == 0) return "0 0 0 is the origin: no reflection, no angles";
  const TNodeReadout sub = ReadNode(substrate, h, k, l);
  const TNodeReadout lay = ReadNode(layer, h, k, l);
  // Only a reflection that enters and leaves the top surface has an ω to compare.
  const auto reachable = [](const TNodeReadout& r) { return r.Bragg && !r.Solutions.empty(); };
  const auto line = [&](const char* role, const TNodeReadout& r) {
    if (!reachable(r)) {
      // A node that passes the Bragg test but has no wave angles has no reason text of its own.
      const std::string why = r.BraggWhy.empty() ? "no wave of the plane of incidence" : r.BraggWhy;
      return Format("%s %s: not reachable in Bragg geometry: %s\n", role, r.Name.c_str(),
                    why.c_str());
    }
    const TBeamAngles& a = r.Solutions.front();
    return Format("%s %s: ω = %.4f°  2θ = %.4f°  exit %.4f°\n", role, r.Name.c_str(),
                  Deg(a.Incidence), Deg(2 * r.Theta), Deg(a.Exit));
  };
  std::string t = Format("%d %d %d\n", h, k, l) + line("Substrate", sub) + line("Layer", lay);
  if (reachable(sub) && reachable(lay)) {
    // Both differences are layer minus substrate.
    t += "Δω = " +
         AngleWithArcSeconds(lay.Solutions.front().Incidence - sub.Solutions.front().Incidence) +
         "\n";
    t += "Δ2θ = " + AngleWithArcSeconds(2 * (lay.Theta - sub.Theta));
  } else {
    t += "Δω, Δ2θ: none, the reflection is not reachable in both";
  }
  return t;
}

void DrawNodePlanes(TSceneContext& scene, const TVisStructure& s, int32_t h, int32_t k, int32_t l) {
  // The planes scene on a copy of the settings, so the record itself keeps the typed hkl.
  TSettings planes = scene.Settings;
  planes.Hkl = {h, k, l};
  planes.BraggLaw = false;
  // The context shares the charts, pool and host with the real one, so the planes still land in
  // the same charts.
  TSceneContext withPlanes{scene.Charts, scene.Pool, scene.Host, planes};
  DrawPlanes(withPlanes, s, s.Corners);
}

std::string AngleWithArcSeconds(double radians) {
  // 0.001 rad gives +0.0573° (+206.3″).
  return Format("%+.4f° (%+.1f″)", Deg(radians), Deg(radians) * 3600);
}

}  // namespace korvex
