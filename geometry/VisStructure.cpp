/*
 * Holds one displayed crystal in a laboratory frame and recomputes it from the shared TSettings
 * record. Setup fixes the wavelength and lattice for a slot. ComputeGeometry then builds the
 * direct and reciprocal cell vectors and turns them so the surface normal is +z and the plane of
 * incidence is x-z. SolveWaveVectors, or SolveReflection for given indices, then finds K0 and Kh.
 * A value that cannot be used is replaced by a last good or fixed one, the reason is appended to
 * Message, and the step returns false.
 */
#include "geometry/VisStructure.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numeric>

#include "crystal/CompositeStructure.h"
#include "geometry/Strain.h"

namespace korvex {

namespace {

// Angles from cosines that rounding may have pushed just past +-1.
double SafeAcos(double c) { return std::acos(std::clamp(c, -1.0, 1.0)); }

bool UsableLength(double x) { return std::isfinite(x) && x > Tolerance; }

void Rotate(TVector& v, double angle, const TVector& axis) {
  RotateVector(angle, v.x, v.y, v.z, axis.x, axis.y, axis.z, v.x, v.y, v.z);
}

TVector Scaled(const TVector& v, double f) { return {v.x * f, v.y * f, v.z * f}; }

TVector Sum(const TVector& a, const TVector& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }

bool Finite(const TVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

std::string IndexText(int64_t h, int64_t k, int64_t l) {
  return std::to_string(h) + " " + std::to_string(k) + " " + std::to_string(l);
}

// The whole-number indices of the in-surface direction of the plane-of-incidence point p
// (l = 0) for the normal n: |n|^2 p - (p . n) n, divided by the greatest common divisor of its
// components. False when the indices are too large to write in 32 bits or the projection is 0.
bool ProjectedPoint(const std::array<int32_t, 3>& n, int32_t ph, int32_t pk,
                    std::array<int32_t, 3>& out) {
  // With every component at most 2^20 in size, nn <= 3 * 2^40 and pn <= 2 * 2^40, so each r is at
  // most 3 * 2^60 + 2^61 = 5 * 2^60 in size.
  constexpr int64_t kLimit = int64_t{1} << 20;  // keeps every product below 2^63
  const int64_t v[3] = {n[0], n[1], n[2]};
  const int64_t p[3] = {ph, pk, 0};
  for (int i = 0; i < 3; ++i) {
    if (std::llabs(v[i]) > kLimit || std::llabs(p[i]) > kLimit) return false;
  }
  const int64_t nn = v[0] * v[0] + v[1] * v[1] + v[2] * v[2];
  const int64_t pn = p[0] * v[0] + p[1] * v[1];
  int64_t r[3];
  int64_t g = 0;
  for (int i = 0; i < 3; ++i) {
    r[i] = nn * p[i] - pn * v[i];
    // std::gcd(0, x) is |x|, so g ends as the gcd of all three and is 0 only when p lies along n.
    // Example: n = 1 1 1 and p = 1 0 0 give nn = 3, pn = 1, r = 2 -1 -1 and g = 1.
    g = std::gcd(g, r[i]);
  }
  if (g == 0) return false;
  for (int i = 0; i < 3; ++i) {
    r[i] /= g;
    if (r[i] > std::numeric_limits<int32_t>::max() || r[i] < std::numeric_limits<int32_t>::min())
      return false;
  }
  out = {static_cast<int32_t>(r[0]), static_cast<int32_t>(r[1]), static_cast<int32_t>(r[2])};
  return true;
}

}  // namespace

size_t TVisStructure::KeyHash::operator()(const std::array<int32_t, 3>& k) const noexcept {
  size_t h = 1469598103934665603ull;
  // This is FNV-1a style mixing over whole 32-bit indices rather than bytes. The cast to uint32_t
  // keeps negative indices from sign-extending.
  for (int32_t v : k) h = (h ^ static_cast<uint32_t>(v)) * 1099511628211ull;
  return h;
}

TVisStructure::TVisStructure(TSettings& settings)
    : Composite(std::make_unique<TCompositeStructure>(0, 0, 0, 1.54, 4, 0, 0, 0, "Si", 1)),
      Settings(settings) {
  SetPalette();
}

TVisStructure::~TVisStructure() = default;

void TVisStructure::AddMessage(const std::string& text) {
  if (!Message.empty()) Message += " ";
  Message += text;
}

bool TVisStructure::Setup(int32_t slot) {
  Message.clear();
  bool ok = true;
  double lambda = Settings.Lambda;
  // An unusable wavelength falls back to LastLambda_, the last one accepted here. WaveNumber is 1
  // / lambda without the factor 2 pi, matching the units of Settings.
  if (WavelengthValid(lambda)) {
    LastLambda_ = lambda;
  } else {
    AddMessage(WavelengthMessage(lambda) + " " + FormatNumber(LastLambda_) + " A is used instead.");
    lambda = LastLambda_;
    ok = false;
  }
  WaveNumber = 1 / lambda;

  // Composite is reinitialised with the accepted wavelength and StructureName before its lattice
  // is read. A lattice with any edge failing UsableLength counts as not loaded.
  Composite->Init(0, 0, 0, lambda, 0, 0, 1, 0, StructureName, 1);
  bool loaded = Composite->LoadLattice();
  if (loaded) {
    Composite->GetLattice(LatticeA, LatticeB, LatticeC);
    if (!UsableLength(LatticeA) || !UsableLength(LatticeB) || !UsableLength(LatticeC)) {
      loaded = false;
    }
  }
  if (loaded) {
    // The lattice was read, but the file may have said something else is wrong in it.
    if (!Composite->GetMessage().empty()) AddMessage(Composite->GetMessage());
    Composite->ComputePoissonRatio();
    Composite->GetPoissonRatio(PoissonRatio);
    // This happens only with UseRefraction and a successful ComputeChi. A chi0 near 0 or
    // non-finite keeps the vacuum value; for example, lambda = 1.54 and chi0 = -2e-5 give
    // WaveNumber = (1 - 1e-5) / 1.54.
    if (Settings.UseRefraction && Composite->ComputeChi()) {
      double chi[6];
      Composite->GetChi(chi[0], chi[1], chi[2], chi[3], chi[4], chi[5]);
      // The refractive index is 1 + chi0 / 2.
      if (std::fabs(chi[0]) > Tolerance && std::isfinite(chi[0])) {
        WaveNumber = (1 + chi[0] / 2) / lambda;
      }
    }
  } else {
    LatticeA = LatticeB = LatticeC = 1.0;
    PoissonRatio = 0.5;
    std::string why = Composite->GetMessage();
    if (why.empty()) why = "The structure \"" + StructureName + "\" could not be loaded.";
    AddMessage(why);
    ok = false;
  }
  // A cell edge below zero is no cell at all; it is refused in words, not passed over.
  std::string negative;
  // Any edge below -Tolerance refuses the whole manual cell, and every such edge is listed:
  // ManualA = -2 with ManualC = -1 gives "a = -2 A, c = -1 A". The manual cell is used only when
  // all three edges exceed Tolerance and none exceeds MaxManualLattice. An edge within Tolerance
  // of 0 keeps the file's lattice without a message.
  for (const auto& [edge, value] : {std::pair{"a", ManualA}, {"b", ManualB}, {"c", ManualC}}) {
    if (value < -Tolerance)
      negative +=
          std::string(negative.empty() ? "" : ", ") + edge + " = " + FormatNumber(value) + " A";
  }
  if (!negative.empty()) {
    AddMessage("A lattice parameter cannot be negative (" + negative + "); the lattice of \"" +
               StructureName + "\" stands.");
  } else if (ManualA > Tolerance && ManualB > Tolerance && ManualC > Tolerance) {
    // Cells far beyond any crystal's overflow the squared lengths of the drawings.
    if (ManualA <= MaxManualLattice && ManualB <= MaxManualLattice && ManualC <= MaxManualLattice) {
      LatticeA = ManualA;
      LatticeB = ManualB;
      LatticeC = ManualC;
    } else {
      AddMessage("Lattice parameters above " + FormatNumber(MaxManualLattice) +
                 " A cannot be used; the lattice of \"" + StructureName + "\" stands.");
    }
  }
  OutOfPlaneAngle = 0;
  if (!AzimuthFanActive) AzimuthAngle = 0;
  // UpdateMaxIndex needs the final lattice and WaveNumber, and SetPalette needs the new Slot, so
  // both come after them. The reflection cache is keyed by indices only, so it is emptied when the
  // structure name changes.
  UpdateMaxIndex();
  Slot = slot;
  SetPalette();
  if (CacheName_ != StructureName) {
    ReflectionCache_.clear();
    CacheIndex_.clear();
    CacheName_ = StructureName;
  }
  return ok;
}

void TVisStructure::UpdateMaxIndex() {
  const double longest = std::max({LatticeA, LatticeB, LatticeC});
  // Since VecA . H = h, |H| >= |h| / a, so no index above 2 a K reaches the limiting sphere.
  // Example: a longest edge of 5.43 A with lambda = 1.54 A gives 2 * 5.43 * 0.6494 + 0.1 = 7.15,
  // so MaxIndex = 7. A negative m gives 0.
  const double m = 2 * longest * WaveNumber + 0.1;
  if (!(m < Settings.NRecMax)) {  // also for a value that is not a number
    MaxIndex = Settings.NRecMax;
  } else {
    MaxIndex = m > 0 ? static_cast<int32_t>(m) : 0;
  }
}

void TVisStructure::SetPalette() {
  // The second structure, in either of its slot codes, takes the second colour of each pair. The
  // incident and diffracted waves have the same colours for both structures.
  const bool second = Slot == SlotAlone2 || Slot == SlotBeside2;
  if (!Settings.BlackWhite) {
    NodeColour = second ? 0x008000 : 0xFF0000;
    VectorColour = second ? 0x808000 : 0x800000;
    SurfaceColour = second ? 0x808000 : 0x800000;
    IncidentColour = 0x0000FF;
    DiffractedColour = 0x00FF00;
  } else {
    NodeColour = second ? 0xFFFFFF : 0x000000;
    VectorColour = second ? 0xC0C0C0 : 0x000000;
    SurfaceColour = second ? 0xFFFFFF : 0x808080;
    IncidentColour = 0x000000;
    DiffractedColour = 0xC0C0C0;
  }
}

// Hands ComputeGeometry the cell edges and angles. The last values that passed are kept in the
// Valid fields and are used, with a message, when the current ones fail.
bool TVisStructure::BuildLattice(double& a, double& b, double& c, double& alpha, double& beta,
                                 double& gamma) {
  bool ok = true;
  a = LatticeA;
  b = LatticeB;
  c = LatticeC;
  if (UsableLength(a) && UsableLength(b) && UsableLength(c)) {
    ValidA_ = a;
    ValidB_ = b;
    ValidC_ = c;
  } else {
    AddMessage("The lattice parameters " + FormatNumber(a) + ", " + FormatNumber(b) + ", " +
               FormatNumber(c) + " A give no lattice; the last valid ones are used.");
    a = ValidA_;
    b = ValidB_;
    c = ValidC_;
    ok = false;
  }
  alpha = Alpha;
  beta = Beta;
  gamma = Gamma;
  const double sg = std::sin(gamma);
  const double q = std::cos(alpha) / sg - std::cos(beta) / std::tan(gamma);
  // root is the squared z share of VecC / c in the frame ComputeGeometry builds, so the angles
  // close a cell only when it is positive. Angles of 90, 90, 90 degrees give q = 0 and root = 1.
  // Three 120 degree angles give q = -0.866 and root = 0, a flat cell, and are refused.
  const double root = 1 - Sqr(std::cos(beta)) - Sqr(q);
  if (std::isfinite(alpha) && std::isfinite(beta) && std::isfinite(gamma) &&
      std::fabs(sg) > Tolerance && std::isfinite(q) && root > Tolerance) {
    ValidAlpha_ = alpha;
    ValidBeta_ = beta;
    ValidGamma_ = gamma;
  } else {
    AddMessage("The cell angles " + FormatNumber(alpha * RadToDeg) + ", " +
               FormatNumber(beta * RadToDeg) + ", " + FormatNumber(gamma * RadToDeg) +
               " degrees give no lattice; the last valid angles (" +
               FormatNumber(ValidAlpha_ * RadToDeg) + ", " + FormatNumber(ValidBeta_ * RadToDeg) +
               ", " + FormatNumber(ValidGamma_ * RadToDeg) + ") are used.");
    alpha = ValidAlpha_;
    beta = ValidBeta_;
    gamma = ValidGamma_;
    ok = false;
  }
  return ok;
}

// Builds the frame from the lattice, Settings.Normal, Settings.IncPlanePoint and Phi, rewriting
// the two index triples when it must, and sets HVector for Settings.Hkl. K0 = Kh = (0, 0, K) and
// zero angles remain until SolveWaveVectors runs.
bool TVisStructure::ComputeGeometry() {
  bool ok = true;
  // A Setup refused the wavelength already; here a WaveNumber set from outside is checked.
  double k = WaveNumber;
  if (!std::isfinite(k) || !(k > 0)) {
    AddMessage("The wave number " + FormatNumber(k) + " cannot be used; " +
               FormatNumber(1 / LastLambda_) + " 1/A is used instead.");
    k = WaveNumber = 1 / LastLambda_;
    ok = false;
  }
  K0 = Kh = {0, 0, k};
  K0Second = KhSecond = {};

  // Direct and reciprocal lattice.
  double a, b, c, alpha, beta, gamma;
  // BuildLattice is the left operand, so it runs and records its messages even when ok is already
  // false.
  ok = BuildLattice(a, b, c, alpha, beta, gamma) && ok;
  const double q = std::cos(alpha) / std::sin(gamma) - std::cos(beta) / std::tan(gamma);
  VecA = {a, 0, 0};
  VecB = {b * std::cos(gamma), b * std::sin(gamma), 0};
  // a lies along x and b lies in the x-y plane. q and the root are the ones BuildLattice checked,
  // so the z component of c is real and positive.
  VecC = {c * std::cos(beta), c * q, c * std::sqrt(1 - Sqr(std::cos(beta)) - Sqr(q))};
  const double volume =
      a * b * c *
      std::sqrt(1 - Sqr(std::cos(alpha)) - Sqr(std::cos(beta)) - Sqr(std::cos(gamma)) +
                2 * std::cos(alpha) * std::cos(beta) * std::cos(gamma));
  Cross(VecB.x, VecB.y, VecB.z, VecC.x, VecC.y, VecC.z, RecA.x, RecA.y, RecA.z);
  Cross(VecC.x, VecC.y, VecC.z, VecA.x, VecA.y, VecA.z, RecB.x, RecB.y, RecB.z);
  Cross(VecA.x, VecA.y, VecA.z, VecB.x, VecB.y, VecB.z, RecC.x, RecC.y, RecC.z);
  // Dividing the cross products by the volume makes RecA . VecA = 1 and RecA . VecB = 0, without 2
  // pi. All six vectors are then turned together, so these relations hold in the final frame.
  RecA = Scaled(RecA, 1 / volume);
  RecB = Scaled(RecB, 1 / volume);
  RecC = Scaled(RecC, 1 / volume);
  TVector* const lattice[6] = {&RecA, &RecB, &RecC, &VecA, &VecB, &VecC};

  // Turn the surface normal onto +z.
  std::array<int32_t, 3>& n = Settings.Normal;
  if (n[0] == 0 && n[1] == 0 && n[2] == 0) {
    AddMessage("The surface normal 0 0 0 is no direction; 0 0 1 is used.");
    n = {0, 0, 1};
    ok = false;
  }
  TVector normal = Sum(Sum(Scaled(RecA, n[0]), Scaled(RecB, n[1])), Scaled(RecC, n[2]));
  Normalize(normal.x, normal.y, normal.z);
  TVector axis;
  Cross(normal.x, normal.y, normal.z, 0, 0, 1, axis.x, axis.y, axis.z);
  if (VectorLength(axis.x, axis.y, axis.z) > Tolerance) {
    const double angle = SafeAcos(normal.z);
    for (TVector* v : lattice) Rotate(*v, angle, axis);
  } else if (normal.z < 0) {
    // Normal along -z: a half turn about x brings it up.
    for (TVector* v : lattice) Rotate(*v, Pi, {1, 0, 0});
  }
  SurfaceNormal = {0, 0, 1};

  // Turn about z so that the in-surface direction of the plane-of-incidence point lies along
  // +x, then by -Phi.
  std::array<int32_t, 3>& p = Settings.IncPlanePoint;
  // The in-surface part is the x-y projection of ph a* + pk b*. It must exceed Tolerance relative
  // to the full length, so the test is independent of the cell's scale, and a zero vector fails
  // it.
  const auto inSurface = [&](int32_t ph, int32_t pk, TVector& d) {
    const TVector full = Sum(Scaled(RecA, ph), Scaled(RecB, pk));
    d = {full.x, full.y, 0};
    const double fullLength = VectorLength(full.x, full.y, full.z);
    return fullLength > 0 && VectorLength(d.x, d.y, 0) > Tolerance * fullLength;
  };
  TVector d;
  if (!inSurface(p[0], p[1], d)) {
    const std::array<int32_t, 3> substitute =
        inSurface(1, 0, d) ? std::array<int32_t, 3>{1, 0, 0} : std::array<int32_t, 3>{0, 1, 0};
    // The test of 1 0 0 has already overwritten d, so d is recomputed when 0 1 0 is taken.
    if (substitute[1] == 1) inSurface(0, 1, d);
    AddMessage("The plane of incidence cannot go through " + IndexText(p[0], p[1], 0) +
               ", which lies along the surface normal; it goes through " +
               IndexText(substitute[0], substitute[1], 0) + " instead.");
    p = substitute;
    ok = false;
  }
  const double phi = std::isfinite(Settings.Phi) ? Settings.Phi : 0;
  // The atan2 term brings d onto +x, and the frame then turns by a further -Phi. A non-finite Phi
  // counts as 0.
  const double turn = -std::atan2(d.y, d.x) - phi;
  for (TVector* v : lattice) Rotate(*v, turn, {0, 0, 1});
  SurfaceDirection = {1, 0, 0};

  // The plane-of-incidence point in indices of the frame's x direction.
  std::array<int32_t, 3> point;
  // The point's third index is not read. Its (h, k, 0) is projected onto the surface plane of
  // Normal and written back; for example, Normal 1 1 1 with point 1 0 0 becomes 2 -1 -1.
  if (ProjectedPoint(n, p[0], p[1], point)) {
    p = point;
  } else {
    AddMessage("The indices of the plane of incidence are too large to rewrite.");
    ok = false;
  }

  // Corners of the block to draw.
  const int32_t m = Settings.NReal;
  // NReal >= 0 gives a box centred on the origin, 1.1 m cells to each side. In a side-by-side
  // view, the upper corners of structure 1 or the lower corners of structure 2 use a fixed z
  // factor of 0.5: with m = 2 the factors are 2.2 and 0.5. A negative NReal gives |m| whole cells
  // from the origin, with corner 6 at the origin.
  if (m >= 0) {
    const double f = 1.1 * m;
    const double signs[8][3] = {{1, 1, 1},  {1, -1, 1},  {-1, -1, 1},  {-1, 1, 1},
                                {1, 1, -1}, {1, -1, -1}, {-1, -1, -1}, {-1, 1, -1}};
    for (int i = 0; i < 8; ++i) {
      const TVector s =
          Sum(Sum(Scaled(VecA, signs[i][0]), Scaled(VecB, signs[i][1])), Scaled(VecC, signs[i][2]));
      const bool upper = i < 4;
      const bool half = (upper && Slot == SlotBeside1) || (!upper && Slot == SlotBeside2);
      Corners[i] = {f * s.x, f * s.y, (half ? 0.5 : f) * s.z};
    }
  } else {
    const double f = -static_cast<double>(m);
    const TVector ab = Sum(VecA, VecB);
    const TVector cells[8] = {Sum(ab, VecC), Sum(VecA, VecC), VecC, Sum(VecB, VecC), ab, VecA, {},
                              VecB};
    for (int i = 0; i < 8; ++i) Corners[i] = Scaled(cells[i], f);
  }
  Extent = {};
  for (const TVector& corner : Corners) {
    Extent.x = std::max(Extent.x, std::fabs(corner.x));
    Extent.y = std::max(Extent.y, std::fabs(corner.y));
    Extent.z = std::max(Extent.z, std::fabs(corner.z));
  }

  IncidencePlaneNormal = {0, 1, 0};  // SurfaceDirection turned about the normal by pi/2
  ReciprocalVector(Settings.Hkl[0], Settings.Hkl[1], Settings.Hkl[2], HVector.x, HVector.y,
                   HVector.z);
  IncidenceAngle = ScatteringAngle = ExitAngle = 0;
  return ok;
}

void TVisStructure::ReciprocalVector(int32_t h, int32_t k, int32_t l, double& x, double& y,
                                     double& z) const {
  x = h * RecA.x + k * RecB.x + l * RecC.x;
  y = h * RecA.y + k * RecB.y + l * RecC.y;
  z = h * RecA.z + k * RecB.z + l * RecC.z;
}

// Finds K0 with |K0| = |K0 + H| = K in the plane normal to IncidencePlaneNormal, as the roots x1
// and x2 of a quadratic in x. For the normal (0, 1, 0) the coefficients are a = hx^2 + hz^2, b =
// h2 hx and c = h2^2 / 4 - hz^2 K^2. These come from hx x + hz z = -h2 / 2 with x^2 + z^2 = K^2.
void TVisStructure::SolveWaveVectors() {
  const TVector h = HVector;
  const TVector y = IncidencePlaneNormal;
  const TVector n = SurfaceNormal;
  const double k = WaveNumber;
  const double h2 = Dot(h.x, h.y, h.z, h.x, h.y, h.z);
  K0Second = KhSecond = {};

  double x1 = 0, x2 = 0;
  bool solved = false;
  if (std::isfinite(k) && k > 0 && Finite(h)) {
    const double a =
        Sqr(h.y * y.z - y.y * h.z) + Sqr(h.z * y.x - y.z * h.x) + Sqr(h.y * y.x - y.y * h.x);
    const double b = -h2 * (h.y * y.x * y.y + h.z * y.x * y.z - (y.z * y.z + y.y * y.y) * h.x);
    const double c = 0.25 * h2 * h2 * (y.z * y.z + y.y * y.y) - Sqr((h.y * y.z - y.y * h.z) * k);
    solved = SolveQuadratic(a, b, c, x1, x2) && std::fabs(x1) <= k && std::fabs(x2) <= k &&
             std::sqrt(h2) <= 2 * k;
  }
  // K0Second points along -H projected onto x-z, or along -z when H has no x or z part. KhSecond
  // points along K0Second + H. Each is scaled to K when Normalize returns true, and anything
  // non-finite becomes zero.
  if (!solved) {
    // No reflection: a substitute pair for the drawings, zero wave vectors and angles.
    K0Second = {-h.x, 0, -h.z};
    if (std::fabs(h.x) < Tolerance && std::fabs(h.z) < Tolerance) K0Second.z = -k;
    const double kk = std::isfinite(k) ? k : 0;
    if (Normalize(K0Second.x, K0Second.y, K0Second.z)) {
      K0Second.x *= kk;
      K0Second.z *= kk;
    }
    if (!Finite(K0Second)) K0Second = {};
    KhSecond = Sum(K0Second, h);
    if (Normalize(KhSecond.x, KhSecond.y, KhSecond.z)) KhSecond = Scaled(KhSecond, kk);
    if (!Finite(KhSecond)) KhSecond = {};
    K0 = Kh = {};
    IncidenceAngle = ScatteringAngle = ExitAngle = 0;
    return;
  }

  const double xs[2] = {x1, x2};
  TVector sol[2];
  for (int i = 0; i < 2; ++i) {
    double yi = 0;
    const double den = y.z * h.y - y.y * h.z;
    // For the normal (0, 1, 0) the numerator is 0, so yi is 0 either way. Once RecomputeDone is
    // set, yi is always 0.
    if (!Settings.RecomputeDone && std::fabs(den) > Tolerance) {
      yi = (-0.5 * h2 * y.z + (y.x * h.z - y.z * h.x) * xs[i]) / den;
    }
    const double r = std::sqrt(std::max(0.0, k * k - xs[i] * xs[i] - yi * yi));
    double zi;
    if (std::fabs(h.z) <= Tolerance) {
      zi = i == 0 ? r : -r;
    } else {
      // Since hx x + hy y + hz z = -h2 / 2, this product is hz^2 z and so has z's sign. With hz
      // near 0, the two roots take opposite signs, +r first.
      const double sign = (-0.5 * h2 - xs[i] * h.x - yi * h.y) * h.z;
      zi = sign < 0 ? -r : r;
    }
    sol[i] = {xs[i], yi, zi};
  }
  // A solution passes when K0 enters (z not above 0) and Kh = K0 + H leaves within Tolerance.
  // sol[1] is preferred, and when neither passes, the one with the lower z is taken.
  const auto passes = [&](const TVector& s) { return !(s.z > 0) && !(s.z + h.z < -Tolerance); };
  int chosen;
  if (passes(sol[1])) {
    chosen = 1;
  } else if (passes(sol[0])) {
    chosen = 0;
  } else {
    chosen = sol[1].z < sol[0].z ? 1 : 0;
  }
  K0 = sol[chosen];
  // Without BothBeams, K0Second is zero, so KhSecond equals H.
  K0Second = Settings.BothBeams ? sol[1 - chosen] : TVector{};
  Kh = Sum(K0, h);
  KhSecond = Sum(K0Second, h);

  TVector& s = ScatteringPlaneNormal;
  Cross(K0.x, K0.y, K0.z, h.x, h.y, h.z, s.x, s.y, s.z);
  if (!Normalize(s.x, s.y, s.z)) s = {};
  // K0 and Kh lie in the plane normal to s, so turning them about s keeps them there. K0 turns by
  // -OmegaShift and Kh by TwoThetaShift - OmegaShift, so the angle between them changes by
  // TwoThetaShift. The tilt then lifts Kh about Kh x s, and the azimuth turns all three about z.
  Rotate(K0, -Settings.OmegaShift, s);
  Rotate(Kh, Settings.TwoThetaShift - Settings.OmegaShift, s);
  if (!SameValue(0, OutOfPlaneAngle)) {
    TVector axis;
    Cross(Kh.x, Kh.y, Kh.z, s.x, s.y, s.z, axis.x, axis.y, axis.z);
    Rotate(Kh, OutOfPlaneAngle, axis);
  }
  if (!SameValue(0, AzimuthAngle)) {
    Rotate(K0, AzimuthAngle, {0, 0, 1});
    Rotate(Kh, AzimuthAngle, {0, 0, 1});
    Rotate(s, AzimuthAngle, {0, 0, 1});
  }
  // The angles from sines and cosines together: acos loses digits near 0 and pi.
  TVector cross;
  Cross(K0.x, K0.y, K0.z, Kh.x, Kh.y, Kh.z, cross.x, cross.y, cross.z);
  ScatteringAngle =
      std::atan2(VectorLength(cross.x, cross.y, cross.z), Dot(K0.x, K0.y, K0.z, Kh.x, Kh.y, Kh.z));
  // elevation is the angle above the surface plane. Negating it for K0 makes an entering wave
  // positive: K0 = K (cos t, 0, -sin t) gives IncidenceAngle = t.
  const auto elevation = [&](const TVector& v) {
    const double up = Dot(v.x, v.y, v.z, n.x, n.y, n.z);
    const double along = VectorLength(v.x - up * n.x, v.y - up * n.y, v.z - up * n.z);
    return std::atan2(up, along);
  };
  IncidenceAngle = -elevation(K0);
  ExitAngle = elevation(Kh);
  if (!std::isfinite(ScatteringAngle) || !std::isfinite(IncidenceAngle) ||
      !std::isfinite(ExitAngle)) {
    IncidenceAngle = ScatteringAngle = ExitAngle = 0;
  }
}

// Needs the frame of the last ComputeGeometry, and replaces the HVector that ComputeGeometry set
// from Settings.Hkl.
void TVisStructure::SolveReflection(const std::array<int32_t, 3>& hkl) {
  ReciprocalVector(hkl[0], hkl[1], hkl[2], HVector.x, HVector.y, HVector.z);
  SolveWaveVectors();
}

double TVisStructure::ReflectionStrength(int32_t h, int32_t k, int32_t l) {
  if (!Settings.UseHi) return 0.4;
  // Indices are reduced to sorted absolute values, so -4 0 2 and 2 0 4 share one entry.
  // CacheIndex_ maps that key to a position in ReflectionCache_. A failed ComputeChi returns 0.4
  // and caches nothing, so it is tried again on the next call.
  std::array<int32_t, 3> key{IntAbs(h), IntAbs(k), IntAbs(l)};
  SortInts(key.data(), 3);
  const ReflectionRecord* record = nullptr;
  const auto found = CacheIndex_.find(key);
  if (found != CacheIndex_.end()) {
    record = &ReflectionCache_[found->second];
  } else {
    Composite->SetReflection(key[0], key[1], key[2]);
    if (!Composite->ComputeChi()) return 0.4;
    ReflectionRecord r;
    r.Key = key;
    Composite->GetChi(r.Chi0Re, r.Chi0Im, r.ChiMinusRe, r.ChiMinusIm, r.ChiHRe, r.ChiHIm);
    CacheIndex_.emplace(key, ReflectionCache_.size());
    ReflectionCache_.push_back(r);
    record = &ReflectionCache_.back();
  }
  const ReflectionRecord& r = *record;
  if (std::fabs(r.Chi0Re) <= Tolerance) return 0;
  const double chi0 = std::hypot(r.Chi0Re, r.Chi0Im);
  // The strength is sqrt(|chi_-h| |chi_h|) / |chi0|. For example, |chi_h| = |chi_-h| = 1e-5 with
  // |chi0| = 2e-5 gives 0.5.
  const double strength = std::sqrt(std::hypot(r.ChiMinusRe, r.ChiMinusIm) *
                                    std::hypot(r.ChiHRe, r.ChiHIm) / (chi0 * chi0));
  // The waves of a forbidden reflection cancel to rounding noise (about 1e-16), not to 0.
  return std::isfinite(strength) && strength > Tolerance ? strength : 0;
}

// On success, the layer's edges and settings.RelaxationText are replaced by the ComputeStrain
// result; otherwise its message is appended to the layer's Message. UpdateMaxIndex runs in both
// cases, so MaxIndex matches the edges in place.
bool ApplyStrain(TVisStructure& substrate, TVisStructure& layer, TSettings& settings) {
  const TStrainResult r = ComputeStrain(settings.RelaxationText, substrate.LatticeA, layer.LatticeA,
                                        layer.LatticeB, layer.LatticeC, layer.PoissonRatio);
  if (r.Applied) {
    layer.LatticeA = r.LatticeA;
    layer.LatticeB = r.LatticeB;
    layer.LatticeC = r.LatticeC;
    settings.RelaxationText = r.Text;
  } else {
    if (!layer.Message.empty()) layer.Message += " ";
    layer.Message += "Layer " + layer.StructureName + ": " + r.Message;
  }
  layer.UpdateMaxIndex();
  return r.Applied;
}

// Setup reloads both lattices, ApplyStrain then changes the second, and ComputeGeometry builds
// frames from the strained edges. SetDerivedValues reads structure 1's final LatticeA, so it comes
// last. Pair 0 computes structure 1's geometry, 1 computes structure 2's, and 2 computes both,
// while strain is applied in every case. Any pair other than 0 forces the normal to 0 0 1.
void ComputeStructures(TVisStructure& s1, TVisStructure& s2, TSettings& settings) {
  s1.WaveNumber = 1 / settings.Lambda;
  s2.WaveNumber = 1 / settings.Lambda;
  settings.TwoK = 2 / settings.Lambda;
  const TSlotCodes codes = ClassifySlots(s1.InUse, s2.InUse);
  if (codes.Pair != 0) settings.Normal = {0, 0, 1};
  s1.Setup(codes.Slot1);
  s2.Setup(codes.Slot2);
  ApplyStrain(s1, s2, settings);
  if (codes.Pair == 0 || codes.Pair == 2) s1.ComputeGeometry();
  if (codes.Pair == 1 || codes.Pair == 2) s2.ComputeGeometry();
  SetDerivedValues(settings, s1.LatticeA, codes.Pair);
}

}  // namespace korvex
