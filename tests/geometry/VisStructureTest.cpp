/*
 * Tests of the geometry recompute cycle for a substrate structure and an optional layer. The
 * fixture gives both TVisStructure objects one private settings record. Recompute runs
 * ComputeStructures over both, and tests call SolveWaveVectors separately afterwards. Each test
 * changes settings or structure fields, then checks the outcome: lattice and reciprocal vectors in
 * the lab frame, the rewritten plane-of-incidence point, block corners and colours, Bragg wave
 * vectors, reflection strengths and their cache, layer strain, and refused inputs, which leave a
 * message while the last usable values stand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "geometry/VisStructure.h"

namespace korvex {
namespace {

// Angles in the settings and structures are set in radians, so degree values are multiplied by
// this.
constexpr double kDegree = Pi / 180;

// Used to check that no input, however degenerate, leaves an infinity or NaN in a vector.
bool Finite(const TVector& v) {
  return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

double Length(const TVector& v) { return VectorLength(v.x, v.y, v.z); }

// The unit vector of v.
TVector Unit(TVector v) {
  // v is taken by value, so normalizing in place leaves the caller's vector untouched.
  Normalize(v.x, v.y, v.z);
  return v;
}

// Compares direction only: v is normalized first, so a reciprocal vector of length 0.184 along +x
// passes against (1, 0, 0).
void ExpectAlong(const TVector& v, double x, double y, double z, double tol = 1e-12) {
  const TVector u = Unit(v);
  EXPECT_NEAR(u.x, x, tol);
  EXPECT_NEAR(u.y, y, tol);
  EXPECT_NEAR(u.z, z, tol);
}

// What the recompute cycle does for the geometry, on a private settings record.
class Geometry : public ::testing::Test {
 protected:
  // s1 and s2 both hold the same settings record, so a change made through settings is seen by
  // both; s1 starts as Si and in use, s2 as InAs and not shown until a test sets InUse.
  Geometry() : s1(settings), s2(settings) {
    settings.RecomputeDone = true;
    s1.StructureName = "Si";
    s1.InUse = true;
    s2.StructureName = "InAs";
  }

  // Tests call this again after every settings change; each cycle may rewrite settings fields such
  // as IncPlanePoint.
  void Recompute() { ComputeStructures(s1, s2, settings); }

  // Reciprocal vector of the indices in structure 1.
  TVector Rec(int32_t h, int32_t k, int32_t l) const {
    TVector v;
    // The result is in the lab frame of the last cycle, so it carries the turn set by Normal,
    // IncPlanePoint and Phi.
    s1.ReciprocalVector(h, k, l, v.x, v.y, v.z);
    return v;
  }

  TSettings settings;
  TVisStructure s1;
  TVisStructure s2;
};

// Default settings: b* along +x, a* along -y, c* along +z, with each real vector parallel to its
// reciprocal one; for Si |a| is about 5.431 A, so |a*| is about 0.184 1/A and their product is 1.
TEST_F(Geometry, DefaultSettingTurnsBStarOntoX) {
  Recompute();
  EXPECT_TRUE(s1.Message.empty()) << s1.Message;
  ExpectAlong(s1.RecB, 1, 0, 0);
  ExpectAlong(s1.VecB, 1, 0, 0);
  ExpectAlong(s1.RecA, 0, -1, 0);
  ExpectAlong(s1.VecA, 0, -1, 0);
  ExpectAlong(s1.RecC, 0, 0, 1);
  ExpectAlong(s1.VecC, 0, 0, 1);
  EXPECT_NEAR(Length(s1.VecA), 5.431, 0.01);
  EXPECT_NEAR(Length(s1.RecA) * Length(s1.VecA), 1, 1e-14);
  EXPECT_EQ(settings.IncPlanePoint, (std::array<int32_t, 3>{0, 1, 0}));
  EXPECT_EQ(s1.IncidencePlaneNormal.y, 1);
  EXPECT_EQ(s1.SurfaceNormal.z, 1);
  EXPECT_EQ(s1.SurfaceDirection.x, 1);
  ExpectAlong(s1.HVector, 0, 0, 1);
  EXPECT_EQ(s1.IncidenceAngle, 0);  // ComputeGeometry does not solve
}

// The in-surface direction of the plane-of-incidence point always ends at azimuth -phi,
// whatever the sign of its y component, and the rewritten point names that direction.
TEST_F(Geometry, PlanePointEndsAtMinusPhiForEverySign) {
  struct Case {
    std::array<int32_t, 3> point;
    std::array<int32_t, 3> rewritten;
  };
  // A point with a common factor is reduced: 220 comes back as 110, while -1-30 is kept because
  // its indices share no factor.
  const Case cases[] = {{{1, 0, 0}, {1, 0, 0}},    {{0, 1, 0}, {0, 1, 0}},
                        {{1, -1, 0}, {1, -1, 0}},  {{-1, 0, 0}, {-1, 0, 0}},
                        {{0, -1, 0}, {0, -1, 0}},  {{2, 2, 0}, {1, 1, 0}},
                        {{-1, -3, 0}, {-1, -3, 0}}};
  // For phi = 30 degrees each rewritten point must end along (cos -30, sin -30, 0) = (0.866, -0.5,
  // 0).
  for (const double phiDeg : {0.0, 30.0, -50.0, 180.0}) {
    for (const Case& c : cases) {
      settings.IncPlanePoint = c.point;
      settings.Phi = phiDeg * kDegree;
      Recompute();
      EXPECT_EQ(settings.IncPlanePoint, c.rewritten);
      const TVector d = Unit(Rec(c.rewritten[0], c.rewritten[1], c.rewritten[2]));
      EXPECT_NEAR(d.x, std::cos(-settings.Phi), 1e-12) << c.point[0] << c.point[1] << phiDeg;
      EXPECT_NEAR(d.y, std::sin(-settings.Phi), 1e-12) << c.point[0] << c.point[1] << phiDeg;
      EXPECT_NEAR(d.z, 0, 1e-12);
    }
  }
}

TEST_F(Geometry, PlanePoint100IsTurnedByPhi) {
  settings.IncPlanePoint = {1, 0, 0};
  Recompute();
  // With point 100 the a* axis itself is the direction that is turned to azimuth -phi.
  ExpectAlong(s1.RecA, 1, 0, 0);  // nothing turns at phi = 0
  ExpectAlong(s1.RecB, 0, 1, 0);
  settings.Phi = 30 * kDegree;
  Recompute();
  ExpectAlong(s1.RecA, std::cos(30 * kDegree), -std::sin(30 * kDegree), 0);
}

// For every normal the normal's reciprocal vector ends along +z and the rewritten point is
// perpendicular to it in index space and lies along +x.
TEST_F(Geometry, NormalsEndUpAndPointsNameTheXAxis) {
  struct Case {
    std::array<int32_t, 3> normal;
    std::array<int32_t, 3> point;
    std::array<int32_t, 3> rewritten;
  };
  // Each expected point is the given point minus its share along the normal, scaled to whole
  // numbers: for normal 213 and point 100, 100 - (2/14)(2,1,3) = (10,-2,-6)/14, which is
  // (5,-1,-3).
  const Case cases[] = {
      {{0, 0, 1}, {0, 1, 0}, {0, 1, 0}},      {{0, 0, -1}, {0, 1, 0}, {0, 1, 0}},
      {{1, 1, 1}, {0, 1, 0}, {-1, 2, -1}},    {{1, 1, 0}, {0, 1, 0}, {-1, 1, 0}},
      {{-1, -1, -1}, {1, 0, 0}, {2, -1, -1}}, {{1, 0, 0}, {0, 1, 0}, {0, 1, 0}},
      {{0, 0, -2}, {1, 1, 0}, {1, 1, 0}},     {{2, 1, 3}, {1, 0, 0}, {5, -1, -3}},
      {{0, -1, 0}, {1, 0, 0}, {1, 0, 0}},
  };
  for (const Case& c : cases) {
    settings.Normal = c.normal;
    settings.IncPlanePoint = c.point;
    Recompute();
    EXPECT_TRUE(s1.Message.empty()) << s1.Message;
    EXPECT_EQ(settings.IncPlanePoint, c.rewritten);
    ExpectAlong(Rec(c.normal[0], c.normal[1], c.normal[2]), 0, 0, 1);
    ExpectAlong(Rec(c.rewritten[0], c.rewritten[1], c.rewritten[2]), 1, 0, 0);
    // The lattice stays right-handed: a turn, never a mirror.
    TVector cross;
    // A right-handed lattice has (a x b) . c > 0; a mirror would flip that sign.
    Cross(s1.VecA.x, s1.VecA.y, s1.VecA.z, s1.VecB.x, s1.VecB.y, s1.VecB.z, cross.x, cross.y,
          cross.z);
    EXPECT_GT(Dot(cross.x, cross.y, cross.z, s1.VecC.x, s1.VecC.y, s1.VecC.z), 0);
  }
}

// A normal of 00-1 turns c and c* to -z, while b* still lies along +x.
TEST_F(Geometry, NormalDownTurnsTheCrystalOver) {
  settings.Normal = {0, 0, -1};
  Recompute();
  ExpectAlong(s1.RecC, 0, 0, -1);
  ExpectAlong(s1.VecC, 0, 0, -1);
  ExpectAlong(s1.RecB, 1, 0, 0);
}

TEST_F(Geometry, BlockCorners) {
  // NReal = -1 draws a single cell: corner 6 at the origin, corner 0 at the top of c.
  settings.NReal = -1;
  Recompute();
  EXPECT_EQ(s1.Corners[6].x, 0);  // one corner at the origin
  EXPECT_NEAR(s1.Corners[0].z, s1.VecC.z, 1e-12);
  EXPECT_NEAR(s1.Extent.z, 5.431, 0.01);
  EXPECT_DOUBLE_EQ(settings.RealExtent, s1.LatticeA);
  // With NReal = 2 the block reaches 2.2 lattice constants up and down in z and 2.2 across in x.
  settings.NReal = 2;
  Recompute();
  EXPECT_NEAR(s1.Corners[0].z, 2.2 * s1.LatticeA, 1e-12);
  EXPECT_NEAR(s1.Corners[6].z, -2.2 * s1.LatticeA, 1e-12);
  EXPECT_NEAR(s1.Extent.x, 2.2 * s1.LatticeA, 1e-12);
  // Both shown: the substrate's top and the layer's bottom end half a cell from the surface.
  s2.InUse = true;
  Recompute();
  EXPECT_EQ(s1.Slot, 2);
  EXPECT_EQ(s2.Slot, 12);
  for (int i = 0; i < 8; ++i) {
    const double fz1 = i < 4 ? 0.5 : 2.2;
    const double fz2 = i < 4 ? 2.2 : 0.5;
    EXPECT_NEAR(s1.Corners[i].z, fz1 * (i < 4 ? 1 : -1) * s1.VecC.z, 1e-12) << i;
    EXPECT_NEAR(s2.Corners[i].z, fz2 * (i < 4 ? 1 : -1) * s2.VecC.z, 1e-12) << i;
  }
  EXPECT_DOUBLE_EQ(settings.NodeRadius, 0.1 / s1.LatticeA);
}

TEST_F(Geometry, PaletteBySlotAndBlackWhite) {
  struct Case {
    int32_t slot;
    bool bw;
    TColor node, vector, surface, incident, diffracted;
  };
  // Slots 0 and 2 share the red palette and 1 and 12 the green one. In black and white, slot 0
  // draws black nodes and slot 12 white ones. The incident and diffracted colours depend only on
  // the mode.
  const Case cases[] = {{0, false, 0xFF0000, 0x800000, 0x800000, 0x0000FF, 0x00FF00},
                        {2, false, 0xFF0000, 0x800000, 0x800000, 0x0000FF, 0x00FF00},
                        {1, false, 0x008000, 0x808000, 0x808000, 0x0000FF, 0x00FF00},
                        {12, false, 0x008000, 0x808000, 0x808000, 0x0000FF, 0x00FF00},
                        {0, true, 0x000000, 0x000000, 0x808080, 0x000000, 0xC0C0C0},
                        {12, true, 0xFFFFFF, 0xC0C0C0, 0xFFFFFF, 0x000000, 0xC0C0C0}};
  for (const Case& c : cases) {
    settings.BlackWhite = c.bw;
    s1.Setup(c.slot);
    EXPECT_EQ(s1.NodeColour, c.node);
    EXPECT_EQ(s1.VectorColour, c.vector);
    EXPECT_EQ(s1.SurfaceColour, c.surface);
    EXPECT_EQ(s1.IncidentColour, c.incident);
    EXPECT_EQ(s1.DiffractedColour, c.diffracted);
  }
}

// Reflection in the plane of incidence: the incidence and exit angles are theta_B -+ psi,
// the scattering angle 2 theta_B.
TEST_F(Geometry, WaveVectorsObeyBraggsLaw) {
  struct Case {
    const char* name;
    std::array<int32_t, 3> hkl;
    bool reachable;
  };
  // 008 is unreachable at 1.5406 A: lambda |H| / 2 = 1.5406 * 8 / 5.431 / 2 = 1.13 > 1, so no
  // Bragg angle exists.
  const Case cases[] = {
      {"Si", {0, 0, 4}, true},   {"Si", {0, 0, 8}, false},  {"Si", {2, 2, 4}, true},
      {"Si", {1, 1, 3}, true},   {"GaAs", {0, 0, 4}, true}, {"GaAs", {0, 0, 8}, false},
      {"GaAs", {2, 2, 4}, true}, {"GaAs", {1, 1, 3}, true}, {"Si", {-1, -1, 3}, true}};
  settings.Lambda = 1.5406;
  settings.IncPlanePoint = {1, 1, 0};
  const double tol = 1e-9 * kDegree;
  for (const Case& c : cases) {
    s1.StructureName = c.name;
    settings.Hkl = c.hkl;
    // Set again on every pass because each Recompute may rewrite the point for the current normal.
    settings.IncPlanePoint = {1, 1, 0};
    Recompute();
    s1.SolveWaveVectors();
    const double a = s1.LatticeA;
    const double hLen =
        std::sqrt(double(c.hkl[0] * c.hkl[0] + c.hkl[1] * c.hkl[1] + c.hkl[2] * c.hkl[2])) / a;
    const std::string what = std::string(c.name) + " " + std::to_string(c.hkl[0]) +
                             std::to_string(c.hkl[1]) + std::to_string(c.hkl[2]);
    // Unreachable reflections give zero vectors and angles, but the second-beam vectors keep the
    // full wave number.
    if (!c.reachable) {
      EXPECT_EQ(Length(s1.K0), 0) << what;
      EXPECT_EQ(Length(s1.Kh), 0) << what;
      EXPECT_EQ(s1.ScatteringAngle, 0) << what;
      EXPECT_EQ(s1.IncidenceAngle, 0) << what;
      EXPECT_NEAR(Length(s1.K0Second), s1.WaveNumber, 1e-12) << what;
      EXPECT_NEAR(Length(s1.KhSecond), s1.WaveNumber, 1e-12) << what;
      continue;
    }
    // Worked case, Si 224: |H| = sqrt(24) / 5.431 = 0.902, theta_B = asin(0.695) = 44.0 degrees,
    // psi = atan2(2.83, 4) = 35.3 degrees, so the two angles are 8.8 and 79.3 degrees.
    const double thetaB = std::asin(settings.Lambda * hLen / 2);
    const double inPlane = std::hypot(double(c.hkl[0]), double(c.hkl[1]));
    const double psi = std::atan2(inPlane, double(c.hkl[2]));
    EXPECT_NEAR(s1.ScatteringAngle, 2 * thetaB, tol) << what;
    const double lo = std::min(s1.IncidenceAngle, s1.ExitAngle);
    const double hi = std::max(s1.IncidenceAngle, s1.ExitAngle);
    EXPECT_NEAR(lo, thetaB - psi, tol) << what;
    EXPECT_NEAR(hi, thetaB + psi, tol) << what;
    EXPECT_GT(s1.IncidenceAngle, 0) << what;  // Bragg case: both beams outside the crystal
    EXPECT_GT(s1.ExitAngle, 0) << what;
    // Wave vectors here have length 1 / lambda, with no factor 2 pi.
    EXPECT_NEAR(Length(s1.K0), 1 / settings.Lambda, 1e-13) << what;
    EXPECT_NEAR(Length(s1.Kh), 1 / settings.Lambda, 1e-13) << what;
    // Kh - K0 must equal H; only the x component is compared.
    EXPECT_NEAR(s1.Kh.x - s1.K0.x, s1.HVector.x, 1e-13);
    EXPECT_NEAR(s1.K0.y, 0, 1e-13);  // in the plane of incidence
  }
}

// Without BothBeams, K0Second is zero and KhSecond is just H; with it, the second solution has
// full length and mirrors Kh in z.
TEST_F(Geometry, SecondBeamOnlyWithBothBeams) {
  settings.Hkl = {2, 2, 4};
  settings.IncPlanePoint = {1, 1, 0};
  Recompute();
  s1.SolveWaveVectors();
  EXPECT_EQ(Length(s1.K0Second), 0);
  EXPECT_NEAR(Length(s1.KhSecond), Length(s1.HVector), 1e-13);  // 0 + H
  settings.BothBeams = true;
  s1.SolveWaveVectors();
  EXPECT_NEAR(Length(s1.K0Second), s1.WaveNumber, 1e-13);
  // The two solutions swap the roles of incidence and exit.
  EXPECT_NEAR(-s1.K0Second.z, s1.Kh.z, 1e-13);
}

// H = 0 gives no Bragg solution; the second beams then point straight down (-z) with length
// WaveNumber.
TEST_F(Geometry, ZeroHTakesTheNoSolutionCase) {
  settings.Hkl = {0, 0, 0};
  Recompute();
  s1.SolveWaveVectors();
  EXPECT_EQ(Length(s1.K0), 0);
  EXPECT_EQ(Length(s1.Kh), 0);
  EXPECT_EQ(s1.K0Second.x, 0);
  EXPECT_EQ(s1.K0Second.y, 0);
  EXPECT_DOUBLE_EQ(s1.K0Second.z, -s1.WaveNumber);
  EXPECT_DOUBLE_EQ(s1.KhSecond.z, -s1.WaveNumber);
}

// OmegaShift adds to the incidence angle and TwoThetaShift to the scattering angle. Azimuth turns
// K0 about z without changing the incidence angle. OutOfPlaneAngle tilts Kh away from the
// scattering plane.
TEST_F(Geometry, ShiftsTurnTheBeamsAboutTheScatteringPlaneNormal) {
  Recompute();
  s1.SolveWaveVectors();
  const double incidence = s1.IncidenceAngle, scattering = s1.ScatteringAngle;
  settings.OmegaShift = 2 * kDegree;
  settings.TwoThetaShift = 3 * kDegree;
  s1.SolveWaveVectors();
  EXPECT_NEAR(s1.IncidenceAngle, incidence + 2 * kDegree, 1e-12);
  EXPECT_NEAR(s1.ScatteringAngle, scattering + 3 * kDegree, 1e-12);
  settings.OmegaShift = settings.TwoThetaShift = 0;
  s1.SolveWaveVectors();
  const TVector k0 = s1.K0;
  s1.AzimuthAngle = 40 * kDegree;
  s1.SolveWaveVectors();
  EXPECT_NEAR(s1.K0.x, k0.x * std::cos(40 * kDegree), 1e-14);
  EXPECT_NEAR(s1.K0.y, k0.x * std::sin(40 * kDegree), 1e-14);
  EXPECT_NEAR(s1.K0.z, k0.z, 1e-14);
  EXPECT_NEAR(s1.IncidenceAngle, incidence, 1e-12);
  s1.AzimuthAngle = 0;
  s1.OutOfPlaneAngle = 10 * kDegree;  // Kh leaves the scattering plane by that angle
  s1.SolveWaveVectors();
  const TVector& n = s1.ScatteringPlaneNormal;
  // The component of Kh along the scattering-plane normal is k sin(10 degrees), so asin of that
  // over k gives back the tilt.
  EXPECT_NEAR(std::asin(Dot(s1.Kh.x, s1.Kh.y, s1.Kh.z, n.x, n.y, n.z) / s1.WaveNumber),
              10 * kDegree, 1e-12);
  EXPECT_NEAR(Length(s1.Kh), s1.WaveNumber, 1e-14);
  s1.AzimuthAngle = 40 * kDegree;
  s1.AzimuthFanActive = true;  // the fan's azimuth survives Setup
  // While AzimuthFanActive is set, the azimuth survives a cycle; once it is cleared, the cycle
  // resets the azimuth and the out-of-plane angle to 0.
  Recompute();
  EXPECT_EQ(s1.AzimuthAngle, 40 * kDegree);
  s1.AzimuthFanActive = false;
  Recompute();
  EXPECT_EQ(s1.AzimuthAngle, 0);
  EXPECT_EQ(s1.OutOfPlaneAngle, 0);
}

// With refraction on, WaveNumber * lambda = 1 + chi0 / 2, about 1 - 7.57e-6 for Si, checked to
// within 2 %.
TEST_F(Geometry, RefractionUsesHalfTheSusceptibility) {
  settings.UseRefraction = true;
  Recompute();
  // 1 + chi0 / 2 for Si at 1.54 A; chi0 = -1.5146e-5 (xrayutilities).
  EXPECT_NEAR(s1.WaveNumber * settings.Lambda - 1, -1.5146e-5 / 2, 0.02 * 1.5146e-5 / 2);
}

// Strengths against |chi_h| / |chi_0| of xrayutilities at 1.54 A; forbidden reflections of
// the diamond structure are exactly 0, not the rounding noise of their cancelling waves.
TEST_F(Geometry, ReflectionStrengthUsesTheModuli) {
  settings.UseHi = true;
  struct Case {
    const char* name;
    std::array<int32_t, 3> hkl;
    double strength;
    double tol;
  };
  // For the zero cases tol * strength is 0, so EXPECT_NEAR demands exactly 0. The diamond
  // structure forbids 002 and 226 (all even, sum not a multiple of 4) and 011 and 123 (mixed
  // parity).
  const Case cases[] = {{"Si", {1, 1, 1}, 0.5353, 0.01},
                        {"Si", {0, 0, 4}, 0.5450, 0.01},
                        {"Si", {2, 2, 4}, 0.4886, 0.01},
                        {"Si", {1, 1, 3}, 0.4179, 0.01},
                        {"GaAs", {1, 1, 1}, 0.6024, 0.01},
                        {"GaAs", {0, 0, 2}, 0.0285, 0.05},
                        {"GaAs", {2, 2, 4}, 0.5477, 0.01},
                        {"Si", {0, 0, 2}, 0, 0},
                        {"Si", {0, 1, 1}, 0, 0},
                        {"Si", {1, 2, 3}, 0, 0},
                        {"Si", {2, 2, 6}, 0, 0}};
  for (const Case& c : cases) {
    s1.StructureName = c.name;
    Recompute();
    EXPECT_NEAR(s1.ReflectionStrength(c.hkl[0], c.hkl[1], c.hkl[2]), c.strength, c.tol * c.strength)
        << c.name << c.hkl[0] << c.hkl[1] << c.hkl[2];
  }
}

TEST_F(Geometry, StrengthCacheSharesOneRecordPerKey) {
  Recompute();
  // With UseHi off, every reflection gets the fixed strength 0.4 and no cache record is made.
  EXPECT_EQ(s1.ReflectionStrength(0, 0, 4), 0.4);  // UseHi off: no record
  EXPECT_EQ(s1.CacheCount(), 0);
  settings.UseHi = true;
  const double v = s1.ReflectionStrength(0, 0, 4);
  // 004, 400 and 0-40 share one record, since the key ignores the signs and order of the indices.
  EXPECT_EQ(s1.ReflectionStrength(4, 0, 0), v);
  EXPECT_EQ(s1.ReflectionStrength(0, -4, 0), v);
  EXPECT_EQ(s1.CacheCount(), 1);
  s1.Setup(0);  // same name: the cache stays
  EXPECT_EQ(s1.CacheCount(), 1);
}

// Changing the structure name empties the cache in the next cycle, and the cycle itself fills
// nothing, so no Si record can answer a GaAs request.
TEST_F(Geometry, StrengthCacheFollowsTheName) {
  settings.UseHi = true;
  Recompute();
  const double si = s1.ReflectionStrength(1, 1, 1);
  s1.StructureName = "GaAs";
  Recompute();  // emptied; nothing is computed for GaAs
  EXPECT_EQ(s1.CacheCount(), 0);
  s1.StructureName = "Si";
  Recompute();
  EXPECT_EQ(s1.ReflectionStrength(1, 1, 1), si);
  s1.StructureName = "GaAs";
  Recompute();  // the Si records must not serve GaAs
  EXPECT_NEAR(s1.ReflectionStrength(1, 1, 1), 0.6024, 0.01);
  EXPECT_EQ(s1.CacheName(), "GaAs");
}

// Si at 0.5 A with "Hi": more than 1000 distinct keys, every allowed node keeps its strength.
TEST_F(Geometry, StrengthCacheGrowsPastAThousandRecords) {
  settings.UseHi = true;
  settings.Lambda = 0.5;
  Recompute();
  const int32_t m = s1.MaxIndex;
  EXPECT_EQ(m, 20);
  // Nodes within 2k of the origin are drawn, 2 / 0.5 = 4 1/A here.
  const double limit = 2 * s1.WaveNumber;
  std::set<std::array<int32_t, 3>> keys;
  int drawn = 0;
  for (int32_t h = -m; h <= m; ++h) {
    for (int32_t k = -m; k <= m; ++k) {
      for (int32_t l = -m; l <= m; ++l) {
        TVector v = Rec(h, k, l);
        if (Length(v) > limit) continue;
        ++drawn;
        // Same key as the cache uses: absolute values, sorted, so for example -3,1,-1 and 1,1,3
        // meet.
        std::array<int32_t, 3> key{std::abs(h), std::abs(k), std::abs(l)};
        std::sort(key.begin(), key.end());
        keys.insert(key);
        // Allowed in diamond: all indices odd, or all even with h + k + l a multiple of 4.
        const bool odd = (h & 1) && (k & 1) && (l & 1);
        const bool even = !(h & 1) && !(k & 1) && !(l & 1) && ((h + k + l) % 4 == 0);
        const double strength = s1.ReflectionStrength(h, k, l);
        if (odd || even) {
          ASSERT_GT(strength, 0.01) << h << " " << k << " " << l;
        } else {
          ASSERT_LT(strength, 1e-6) << h << " " << k << " " << l;  // forbidden in diamond
        }
      }
    }
  }
  EXPECT_GT(keys.size(), 1000u);
  // Forbidden nodes are looked up as well, so the cache holds exactly one record per distinct key,
  // forbidden or not.
  EXPECT_EQ(s1.CacheCount(), static_cast<int32_t>(keys.size()));
  EXPECT_GT(drawn, 40000);
}

TEST_F(Geometry, StrainedLayerGetsItsOwnMaxIndex) {
  s1.StructureName = "GaAs";
  s2.InUse = true;
  Recompute();
  // The InAs layer takes the substrate's in-plane a and stretches along c to about 6.50 A, which
  // moves the layer's index limit from 7 to 8.
  EXPECT_EQ(s2.LatticeA, s1.LatticeA);
  EXPECT_NEAR(s2.LatticeC, 6.50, 0.02);
  EXPECT_EQ(s2.MaxIndex, 8);  // l = 8 lies inside the limiting sphere of the layer
  EXPECT_EQ(s1.MaxIndex, 7);
  // The strain is written to RelaxationText as (c_layer - a_substrate) / a_substrate, about (6.50
  // - 5.65) / 5.65 = 0.15.
  const double strain = ParseNumber(settings.RelaxationText);
  EXPECT_NEAR(strain, (s2.LatticeC - s1.LatticeA) / s1.LatticeA, 1e-14);
  // The next cycle reads the number back as a manual strain and keeps the lattice.
  const double c = s2.LatticeC;
  Recompute();
  EXPECT_NEAR(s2.LatticeC, c, 1e-12);
  EXPECT_NEAR(s2.LatticeA, s1.LatticeA, 1e-12);
  EXPECT_EQ(settings.Normal, (std::array<int32_t, 3>{0, 0, 1}));
}

TEST_F(Geometry, UnusablePoissonRatioLeavesTheLayerRelaxed) {
  s1.StructureName = "GaAs";
  settings.RelaxationText = "a";
  // Setup alone loads both structures without a full cycle, so ApplyStrain can be tried by itself.
  s1.Setup(0);
  s2.Setup(0);
  const double a = s2.LatticeA;
  // With a Poisson ratio of 1, ApplyStrain returns false; the layer stays cubic at its own a,
  // RelaxationText keeps "a", and the message names the Poisson ratio.
  s2.PoissonRatio = 1;
  EXPECT_FALSE(ApplyStrain(s1, s2, settings));
  EXPECT_EQ(s2.LatticeA, a);
  EXPECT_EQ(s2.LatticeC, a);
  EXPECT_EQ(settings.RelaxationText, "a");
  EXPECT_NE(s2.Message.find("Poisson"), std::string::npos);
}

TEST_F(Geometry, MissingStructureUsesDefaults) {
  // An unknown name falls back to a = 1 and Poisson ratio 0.5 with a message, yet manual edges of
  // 4 still set the lattice.
  s1.StructureName = "Xy";
  Recompute();
  EXPECT_EQ(s1.LatticeA, 1.0);
  EXPECT_EQ(s1.PoissonRatio, 0.5);
  EXPECT_FALSE(s1.Message.empty());
  s1.ManualA = s1.ManualB = s1.ManualC = 4;
  Recompute();
  EXPECT_EQ(s1.LatticeC, 4);
}

// A negative cell edge typed into the parameters dialog is refused in words, whatever the
// other two hold; the structure's own lattice stands. Zero edges mean "the file's lattice".
TEST_F(Geometry, NegativeManualLatticeIsRefusedWithAReason) {
  const struct {
    double a, b, c;
    const char* named;  // the refused edge as the message names it; nullptr: no message
    double latticeA;
  } cases[] = {
      {-5, 0, 0, "a = -5 A", 5.4309},
      {5, -5, 5, "b = -5 A", 5.4309},
      {-1, -1, -1, "c = -1 A", 5.4309},
      {0, 0, 0, nullptr, 5.4309},
      {4, 4, 4, nullptr, 4},
  };
  // SCOPED_TRACE tags each failure with the three edges of its case.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.a) + " " + std::to_string(c.b) + " " + std::to_string(c.c));
    s1.ManualA = c.a, s1.ManualB = c.b, s1.ManualC = c.c;
    Recompute();
    // Every refused case keeps the file's 5.4309 A for Si, and 0,0,0 keeps it too, without a
    // message.
    EXPECT_NEAR(s1.LatticeA, c.latticeA, 1e-3);
    if (c.named == nullptr) {
      EXPECT_TRUE(s1.Message.empty()) << s1.Message;
    } else {
      EXPECT_NE(s1.Message.find("cannot be negative"), std::string::npos) << s1.Message;
      EXPECT_NE(s1.Message.find(c.named), std::string::npos) << s1.Message;
    }
  }
}

TEST_F(Geometry, WavelengthThatIsNotPositiveIsRefused) {
  Recompute();
  const double k = s1.WaveNumber;
  // 1e-320 is positive but subnormal, so 1 / lambda overflows to infinity; like 0 and -1, it is
  // refused.
  for (const double lambda : {0.0, -1.0, 1e-320}) {
    settings.Lambda = lambda;
    EXPECT_FALSE(s1.Setup(0));
    EXPECT_NE(s1.Message.find("wavelength"), std::string::npos);
    EXPECT_EQ(s1.WaveNumber, k);  // the last usable wavelength stands in
    EXPECT_EQ(s1.MaxIndex, 7);
    // Planting the unchecked wave number shows that ComputeGeometry and SolveWaveVectors still end
    // with finite vectors and the last usable WaveNumber.
    s1.WaveNumber = 1 / lambda;  // as a cycle that did not check would leave it
    s1.ComputeGeometry();
    s1.SolveWaveVectors();
    EXPECT_TRUE(Finite(s1.K0) && Finite(s1.Kh) && Finite(s1.K0Second) && Finite(s1.KhSecond));
    EXPECT_EQ(s1.WaveNumber, k);
  }
}

TEST_F(Geometry, CellThatGivesNoLatticeKeepsTheLastValidOne) {
  // 80, 85 and 95 degrees form a valid triclinic cell, whose vectors become the reference for the
  // bad cases.
  s1.Alpha = 80 * kDegree;
  s1.Beta = 85 * kDegree;
  s1.Gamma = 95 * kDegree;
  Recompute();
  EXPECT_TRUE(s1.Message.empty()) << s1.Message;
  const TVector a = s1.VecA, c = s1.RecC;
  struct Angles {
    double alpha, beta, gamma;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // Each set gives no cell: gamma 0 or 180 flattens it, 120/120/120 gives 1 - 3 cos^2 + 2 cos^3 =
  // 1 - 0.75 - 0.25 = 0, 10/10/90 makes that term negative, and NaN is no angle at all.
  const Angles bad[] = {{90, 90, 0}, {90, 90, 180}, {120, 120, 120}, {10, 10, 90}, {90, nan, 90}};
  for (const Angles& b : bad) {
    s1.Alpha = b.alpha * kDegree;
    s1.Beta = b.beta * kDegree;
    s1.Gamma = b.gamma * kDegree;
    EXPECT_FALSE(s1.ComputeGeometry());
    EXPECT_NE(s1.Message.find("cell angles"), std::string::npos);
    EXPECT_NEAR(s1.VecA.x, a.x, 1e-12);
    EXPECT_NEAR(s1.VecA.y, a.y, 1e-12);
    EXPECT_NEAR(s1.RecC.z, c.z, 1e-12);
    // Cleared so that each case's message check sees only its own refusal.
    s1.Message.clear();
  }
}

// Inputs that give no frame on their own still give finite vectors everywhere.
TEST_F(Geometry, DegenerateInputsGiveFiniteVectors) {
  struct Case {
    std::array<int32_t, 3> normal, point, hkl;
    bool message;
  };
  // The first four cases cannot set up a frame and leave a message. The others have a valid frame,
  // while H is zero, unreachable or badly placed, which gives no Bragg solution but no message.
  const Case cases[] = {
      {{0, 0, 0}, {0, 1, 0}, {0, 0, 4}, true},  // no normal
      {{0, 0, 1}, {0, 0, 0}, {0, 0, 4}, true},  // no point
      {{1, 1, 0}, {2, 2, 0}, {2, 2, 0}, true},  // point along the normal
      {{1, 0, 0}, {3, 0, 0}, {4, 0, 0}, true},
      {{0, 0, 1}, {0, 1, 0}, {0, 0, 0}, false},
      {{0, 0, 1}, {1, 1, 0}, {20, 20, 20}, false},
      {{0, 0, 1}, {0, 1, 0}, {0, 0, -4}, false},  // H into the crystal's outside: no Bragg
      {{0, 0, 1}, {0, 1, 0}, {0, 4, 0}, false},   // H in the surface
      {{0, 0, 1}, {1, 0, 0}, {0, 4, 0}, false},   // H normal to the plane of incidence
  };
  for (const Case& c : cases) {
    settings.Normal = c.normal;
    settings.IncPlanePoint = c.point;
    settings.Hkl = c.hkl;
    Recompute();
    EXPECT_EQ(s1.Message.empty(), !c.message) << s1.Message;
    s1.SolveWaveVectors();
    for (const TVector* v :
         {&s1.VecA, &s1.VecB, &s1.VecC, &s1.RecA, &s1.RecB, &s1.RecC, &s1.K0, &s1.Kh, &s1.K0Second,
          &s1.KhSecond, &s1.HVector, &s1.ScatteringPlaneNormal, &s1.Extent}) {
      EXPECT_TRUE(Finite(*v));
    }
    EXPECT_TRUE(std::isfinite(s1.IncidenceAngle) && std::isfinite(s1.ScatteringAngle) &&
                std::isfinite(s1.ExitAngle));
    // Even after a zero or parallel point, the cycle leaves a nonzero point that lies along +x.
    EXPECT_NE(settings.IncPlanePoint, (std::array<int32_t, 3>{0, 0, 0}));
    ExpectAlong(
        Rec(settings.IncPlanePoint[0], settings.IncPlanePoint[1], settings.IncPlanePoint[2]), 1, 0,
        0);
  }
}

}  // namespace
}  // namespace korvex
