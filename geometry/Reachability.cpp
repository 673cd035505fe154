/*
 * Decides whether a reciprocal-lattice node Q can be excited in the current geometry of a
 * TVisStructure, reading only its WaveNumber, IncidencePlaneNormal and K0. Each test first rejects
 * non-finite input and nodes beyond the limiting sphere |Q| > 2K. It then works from |K0| = K
 * together with Q . K0 = -|Q|^2 / 2, which follows from |K0 + Q| = K. The Bragg test weighs the
 * two incident waves that BraggPlaneWaves builds, and the Laue test bounds qz between two roots in
 * qz squared.
 */
#include "geometry/Reachability.h"

#include <algorithm>
#include <cmath>

#include "geometry/VisStructure.h"

namespace korvex {

namespace {

bool FiniteAll(double a, double b, double c, double d) {
  return std::isfinite(a) && std::isfinite(b) && std::isfinite(c) && std::isfinite(d);
}

}  // namespace

int BraggPlaneWaves(const TVisStructure& s, const TVector& q, TVector out[2]) {
  const double k = s.WaveNumber;
  const double qx = q.x, qy = q.y, qz = q.z;
  const double g = qx * qx + qy * qy + qz * qz;
  const TVector& n = s.IncidencePlaneNormal;
  // Eliminating z between n . K0 = 0 and Q . K0 = -g/2 leaves the line r x + p y = -nz g/2. The
  // code divides by p when it exceeds Tolerance and by r otherwise; when both are near 0 there is
  // no line to solve.
  const double p = qy * n.z - qz * n.y;
  const double r = qx * n.z - qz * n.x;
  const double a = p * p + r * r + Sqr(qy * n.x - qx * n.y);
  double x[2] = {0, 0}, y[2] = {0, 0};
  if (std::fabs(p) > Tolerance) {
    const double b = -g * (n.x * (qz * n.z + qy * n.y) - qx * (n.y * n.y + n.z * n.z));
    const double c = (n.y * n.y + n.z * n.z) * g * g / 4 - k * k * p * p;
    if (std::fabs(a) <= Tolerance && std::fabs(b) <= Tolerance) return 0;
    if (!SolveQuadratic(a, b, c, x[0], x[1])) return 0;
    for (int i = 0; i < 2; ++i) y[i] = (-r * x[i] - n.z * g / 2) / p;
  } else if (std::fabs(r) > Tolerance) {
    const double b = -g * (n.y * (qz * n.z + qx * n.x) - qy * (n.x * n.x + n.z * n.z));
    const double c = (n.x * n.x + n.z * n.z) * g * g / 4 - k * k * r * r;
    if (std::fabs(a) <= Tolerance && std::fabs(b) <= Tolerance) return 0;
    if (!SolveQuadratic(a, b, c, y[0], y[1])) return 0;
    for (int i = 0; i < 2; ++i) x[i] = (-p * y[i] - n.z * g / 2) / r;
  } else {
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    // By the second condition c equals qz z, so z takes the sign of c, which is z's own sign for
    // qz > 0 as IsBraggAccessible requires. The max keeps rounding in a near-tangent solution from
    // producing NaN.
    const double c = -g / 2 - qx * x[i] - qy * y[i];
    const double root = std::sqrt(std::max(0.0, k * k - x[i] * x[i] - y[i] * y[i]));
    out[i] = {x[i], y[i], c > 0 ? root : (c < 0 ? -root : 0.0)};
  }
  return 2;
}

bool IsBraggAccessible(const TVisStructure& s, double qx, double qy, double qz) {
  const double k = s.WaveNumber;
  const double g = qx * qx + qy * qy + qz * qz;
  if (!FiniteAll(qx, qy, qz, k)) return false;
  if (std::sqrt(g) > 2 * k || qz < 0) return false;
  TVector w[2];
  if (BraggPlaneWaves(s, {qx, qy, qz}, w) == 0) return false;
  // The same acceptance as the wave-vector solver: a grazing exit counts as an exit.
  for (const TVector& k0 : w)
    if (k0.z <= 0 && k0.z + qz >= -Tolerance) return true;
  return false;
}

bool IsLaueAccessible(const TVisStructure& s, double qx, double qy, double qz) {
  const double k = s.WaveNumber;
  if (!FiniteAll(qx, qy, qz, k)) return false;
  const double q2 = qx * qx + qy * qy + qz * qz;
  if (std::sqrt(q2) > 2 * k || qy > k) return false;
  // On the surface plane the test reduces to |Q|^2 <= 2K|qx|: for K = 0.5 and Q = (0.6, 0, 0),
  // 0.36 <= 0.6 passes.
  if (qz <= Tolerance) return q2 <= 2 * k * std::fabs(qx);
  const double sum = qx * qx + qy * qy;
  const double r = 2 * (qx * qx - qy * qy);
  const double t = sum * sum - 4 * qx * qx * k * k;
  // With u = qz^2, the upper bound on u is the larger root of u^2 + r u + t and the lower bound is
  // the smaller root of u^2 + b u + c, where t and c are the same expression. A discriminant
  // within Tolerance of 0 counts as a double root. A negative smaller root sets no lower bound.
  double d = r * r - 4 * t;
  if (std::fabs(d) < Tolerance) d = 0;
  if (d < 0) return false;
  const double top = (std::sqrt(d) - r) / 2;
  if (top < 0 || qz > std::sqrt(top)) return false;
  const double b = 2 * (sum - 2 * k * k);
  const double c = sum * sum - 4 * qx * qx * k * k;
  double u1 = 0, u2 = 0;
  if (!SolveQuadratic(1, b, c, u1, u2)) return false;
  const double low = std::min(u1, u2);
  return low < 0 || qz >= std::sqrt(low);
}

bool IsMultiBeamNode(const TVisStructure& s, double qx, double qy, double qz) {
  const double k = s.WaveNumber;
  const double x = qx + s.K0.x, y = qy + s.K0.y, z = qz + s.K0.z;
  return std::fabs(x * x + y * y + z * z - k * k) < Sqr(0.1 * k);
}

}  // namespace korvex
