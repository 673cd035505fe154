#include "scenes/AccessibleRegions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <vector>

#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/ReciprocalDrawing.h"

namespace korvex {

using frame::operator+;
using frame::operator-;
using frame::operator*;

namespace {

// The root of a height, 0 where it is not positive.
double RootOrZero(double v) { return v > 0 ? std::sqrt(v) : 0.0; }

// "MaxPoints" below 1 would leave the grid without a step.
int32_t GridPoints() { return std::max<int32_t>(1, Settings.MaxPoints); }

double UsableTwoK() { return std::isfinite(Settings.TwoK) ? Settings.TwoK : 0.0; }

TVector Rotated(const TVector& v, double angle, const TVector& axis) {
  TVector r = v;
  RotateVector(angle, v.x, v.y, v.z, axis.x, axis.y, axis.z, r.x, r.y, r.z);
  return r;
}

void AddFace(TSceneContext& scene, bool shown, std::initializer_list<TVector> corners) {
  auto* face = scene.Pool.Create<TSurfaceSeries>(scene.Pool.RegionSurfaces, scene.Charts.Chart2);
  face->SetIrregularGrid(true);
  face->SetTransparency(0);
  face->SetFastBrush(true);
  face->SetUseColorRange(false);
  face->Pen().Visible = true;
  face->SetSeriesColor(clGray);
  face->SetActive(shown);
  for (const TVector& p : corners) recip::AddSurfacePoint(*face, p.x, p.y, p.z);
}

}  // namespace

void DrawClassicalSpheres(TSceneContext& scene, const TVisStructure& s) {
  TChartCatalogue& c = scene.Charts;
  const double twoK = UsableTwoK();
  const double k = twoK / 2;
  c.SeriesSphereBig->Clear();
  c.SeriesSphereBig->Pointer().Transparency = 80;
  recip::AddNode(*c.SeriesSphereBig, {}, twoK, {}, clRed);
  c.SeriesSphereSmall->Clear();
  c.SeriesSphereSmall->Pointer().Transparency = 15;
  recip::AddNode(*c.SeriesSphereSmall, k * s.SurfaceDirection, k, {}, clGreen);
  recip::AddNode(*c.SeriesSphereSmall, -(k * s.SurfaceDirection), k, {}, clGreen);

  // The "Spheres" switch shows the grazing spheres together with the block.
  const bool shown = c.SeriesSphereSmall->Active();
  scene.Pool.RegionSurfaces.Free();
  const double r = 1.05 * twoK, r2 = 1.05105 * twoK;
  AddFace(scene, shown, {{-r, -r, 0}, {r, -r, 0}, {-r, r, 0}, {r, r, 0}});
  AddFace(scene, shown, {{-r, -r, -r}, {r, -r, -r}, {-r, r, -r}, {r, r, -r}});
  AddFace(scene, shown, {{-r, -r, 0}, {-r, -r2, -r}, {r, -r2, -r}, {r, -r, 0}});
  AddFace(scene, shown, {{r, r, 0}, {r, r2, -r}, {-r, r2, -r}, {-r, r, 0}});
  AddFace(scene, shown, {{-r, r, 0}, {-r2, r, -r}, {-r2, -r, -r}, {-r, -r, 0}});
  AddFace(scene, shown, {{r, r, 0}, {r2, r, -r}, {r2, -r, -r}, {r, -r, 0}});
  AddFace(scene, shown, {{r, r, 0}, {r - 0.1, r - 0.1, -r}, {-r + 0.1, -r + 0.1, -r}, {-r, -r, 0}});

  const int32_t m = GridPoints();
  for (int32_t i = -m; i <= m; ++i) {
    const double phi = i * Pi / m;
    const TVector v = Rotated({k, 0, 0}, phi, s.SurfaceNormal);
    recip::AddLinePoint(*c.SeriesCircle1, v + TVector{k, 0, 0}, clRed);
    recip::AddLinePoint(*c.SeriesCircle3, v - TVector{k, 0, 0}, clRed);
    recip::AddLinePoint(*c.SeriesCircle2, Rotated({twoK, 0, 0}, phi, s.SurfaceNormal), clRed);
    recip::AddLinePoint(*c.SeriesCircle4, Rotated({0, 0, twoK}, phi / 2, s.IncidencePlaneNormal), clRed);
  }
}

namespace {

// The heights of the region bounds for the plane of incidence at the frame point (x, y), and
// the values whose signs pick the formula each height follows: where one of them changes sign
// inside a grid cell, the surface has a crease (or a jump) there and the cell is cut along it.
// A value that picks nothing in a part of the plane is +1 there.
struct TBounds {
  double Dwn, Kh0, K00, Up;
  double LaueKh;  // NaN where the Laue region has no upper bound (|y| > K)
  double T, D1, U1, U2, Low2, D2, E1, E;
};

TBounds BoundsAt(double x, double y, double k) {
  const double k2 = k * k;
  TBounds r{};
  const double t = 2 * k * std::fabs(x) - x * x - y * y;
  const double b1 = 2 * (x * x - y * y);
  const double c1 = Sqr(x * x + y * y) - 4 * x * x * k2;
  double d1 = b1 * b1 - 4 * c1;
  if (x == 0 && std::fabs(y) > k) d1 = -1;
  if (std::fabs(d1) < Tolerance) d1 = 0;
  r.T = t, r.D1 = d1;
  r.U1 = r.U2 = 1;
  r.LaueKh = NAN;
  // Height of the lowest exit grazing the surface: the lower bound of the Laue region
  // above the crystal surface, and of the Bragg region below its upper bound.
  double grazing;
  if (d1 >= 0) {
    const double u1 = (std::sqrt(d1) - b1) / 2;
    const double u2 = (-b1 - std::sqrt(d1)) / 2;
    grazing = RootOrZero(u2);
    r.LaueKh = RootOrZero(u1);
    r.Dwn = RootOrZero(t);
    r.U1 = u1, r.U2 = u2;
  } else {
    grazing = RootOrZero(k2 - x * x);
    r.Dwn = 0;
  }
  r.Kh0 = grazing;

  const double b2 = 2 * (x * x + y * y - 2 * k2);
  const double d2 = b2 * b2 - 4 * c1;
  // Lower bound of the Laue region. Inside the two grazing circles it is the lower halves of
  // the grazing spheres. Outside them the lowest node is not reached at a grazing exit but
  // between both grazing waves, where the height stops falling as the incident wave turns:
  // u^2 + b2 u + c1 = 0, whose larger root bounds the Bragg region above, has it as its
  // smaller root (0 where that is negative). Past |y| = K (D1 < 0) nothing is reachable and
  // the bound stays at the grazing height, on the closing rows of SeriesLaueKh.
  r.K00 = grazing;
  r.Low2 = 1;
  if (d1 >= 0) {
    if (t >= 0) {
      r.K00 = -std::sqrt(t);
    } else {
      r.Low2 = (-b2 - RootOrZero(d2)) / 2;
      r.K00 = RootOrZero(r.Low2);
    }
  }

  double e;
  r.D2 = d2, r.E1 = 1;
  if (d2 >= 0) {
    e = (std::sqrt(d2) - b2) / 2;
    r.E1 = e;
    if (e < 0) e = (-b2 - std::sqrt(d2)) / 2;
  } else {
    e = k2 - x * x;
  }
  r.E = e;
  r.Up = RootOrZero(e);
  return r;
}

// A height field as a function of the frame point (x, y): its height (NaN where the surface
// has none) and the values whose zero lines are its creases.
struct TSample {
  double H;
  std::array<double, 3> Crease;
};
using TField = std::function<TSample(double x, double y)>;

using TFlat = std::array<double, 2>;  // a frame point (x, y) under the surface

// The point where v changes sign between a and b (v(a) >= 0 > v(b) or the reverse), by
// bisection to the last bit; the ends are taken in one order so that the two cells that share
// the side find the same point.
TFlat Crossing(TFlat a, TFlat b, const std::function<double(const TFlat&)>& v) {
  if (b < a) std::swap(a, b);
  const bool aIn = v(a) >= 0;
  for (int i = 0; i < 60; ++i) {
    const TFlat m{(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
    if (m == a || m == b) break;
    ((v(m) >= 0) == aIn ? a : b) = m;
  }
  return {(a[0] + b[0]) / 2, (a[1] + b[1]) / 2};
}

// A corner of a polygon under the surface, and whether the side to the next corner follows a
// crease or an edge (and is traced) rather than a grid line.
struct TCorner {
  TFlat P;
  bool OnCut;
};
using TPolygon = std::vector<TCorner>;

// The parts of a convex polygon where v >= 0 (in) and where v < 0 (out), cut along the line
// v = 0 between the sides that it crosses.
void Split(const TPolygon& poly, const std::function<double(const TFlat&)>& v, TPolygon& in, TPolygon& out) {
  in.clear(), out.clear();
  const size_t n = poly.size();
  std::vector<char> inside(n);
  for (size_t i = 0; i < n; ++i) inside[i] = v(poly[i].P) >= 0;
  const auto push = [](TPolygon& to, const TFlat& p, bool onCut) {
    if (!to.empty() && to.back().P == p)
      to.back().OnCut = onCut;
    else
      to.push_back({p, onCut});
  };
  for (size_t i = 0; i < n; ++i) {
    const size_t j = (i + 1) % n;
    push(inside[i] ? in : out, poly[i].P, poly[i].OnCut);
    if (inside[i] != inside[j]) {
      // The part that the side leaves goes on along the cut; the other goes on along the side.
      const TFlat c = Crossing(poly[i].P, poly[j].P, v);
      push(inside[i] ? in : out, c, true);
      push(inside[i] ? out : in, c, poly[i].OnCut);
    }
  }
  for (auto* part : {&in, &out}) {
    if (part->size() > 1 && part->front().P == part->back().P) part->pop_back();
    if (part->size() < 3) part->clear();
  }
}

// Cuts the cells of the surface's grid along its creases and along its edge: the limiting
// sphere, outside which nothing is drawn, and the border of the part where it has a height.
// The grid keeps its points and their heights; the cells crossed by a crease or an edge are
// drawn as the pieces on either side of the crease and inside the edge, with the heights of
// the same formulas at their corners.
void CutAlongBounds(TSurfaceSeries& s, double k, int creases, const TField& f) {
  const TSurfaceGrid g = s.Grid();
  const size_t nx = g.Xs.size(), nz = g.Zs.size();
  if (nx < 2 || nz < 2) return;
  // Inside the limiting sphere, with room for the rounding of heights that lie on it.
  const double limit = 4 * k * k * (1 + 1e-9);
  const auto inside = [&](const TFlat& p) {
    const double h = f(p[0], p[1]).H;
    return std::isfinite(h) ? limit - p[0] * p[0] - p[1] * p[1] - h * h : -1.0;
  };
  // The signs at the grid nodes.
  std::vector<unsigned> sign(nx * nz, 0);
  for (size_t ix = 0; ix < nx; ++ix)
    for (size_t iz = 0; iz < nz; ++iz) {
      if (g.NodeIndex(ix, iz) < 0) continue;
      const TFlat p{g.Xs[ix], g.Zs[iz]};
      const TSample v = f(p[0], p[1]);
      unsigned bits = inside(p) >= 0 ? 1u : 0u;
      for (int c = 0; c < creases; ++c) bits |= (v.Crease[static_cast<size_t>(c)] >= 0 ? 2u : 0u) << c;
      sign[ix * nz + iz] = bits;
    }
  // A cell is cut where a sign changes between its corners or a corner lies outside.
  std::vector<char> cut(nx * nz, 0);
  const auto cellNodes = [&](size_t ix, size_t iz) {
    return std::array<size_t, 4>{ix * nz + iz, (ix + 1) * nz + iz, (ix + 1) * nz + iz + 1, ix * nz + iz + 1};
  };
  const auto whole = [&](size_t ix, size_t iz) {
    return g.NodeIndex(ix, iz) >= 0 && g.NodeIndex(ix + 1, iz) >= 0 && g.NodeIndex(ix + 1, iz + 1) >= 0 &&
           g.NodeIndex(ix, iz + 1) >= 0;
  };
  for (size_t ix = 0; ix + 1 < nx; ++ix)
    for (size_t iz = 0; iz + 1 < nz; ++iz) {
      if (!whole(ix, iz)) continue;
      const auto c = cellNodes(ix, iz);
      const unsigned s0 = sign[c[0]];
      if ((s0 & 1u) && sign[c[1]] == s0 && sign[c[2]] == s0 && sign[c[3]] == s0) continue;
      for (size_t i : c) cut[i] = 1;
    }
  for (size_t i = 0; i < nx * nz; ++i)
    if (cut[i]) s.SetPointCut(g.PointAt[i], true);

  std::vector<TPolygon> parts, next;
  TPolygon in, out;
  for (size_t ix = 0; ix + 1 < nx; ++ix)
    for (size_t iz = 0; iz + 1 < nz; ++iz) {
      if (!whole(ix, iz)) continue;
      const auto c = cellNodes(ix, iz);
      if (!cut[c[0]] && !cut[c[1]] && !cut[c[2]] && !cut[c[3]]) continue;
      parts.assign(1, TPolygon{{{g.Xs[ix], g.Zs[iz]}, false},
                               {{g.Xs[ix + 1], g.Zs[iz]}, false},
                               {{g.Xs[ix + 1], g.Zs[iz + 1]}, false},
                               {{g.Xs[ix], g.Zs[iz + 1]}, false}});
      for (int cr = 0; cr < creases; ++cr) {
        const auto v = [&](const TFlat& p) { return f(p[0], p[1]).Crease[static_cast<size_t>(cr)]; };
        next.clear();
        for (const auto& part : parts) {
          Split(part, v, in, out);
          if (!in.empty()) next.push_back(in);
          if (!out.empty()) next.push_back(out);
        }
        parts.swap(next);
      }
      for (const auto& part : parts) {
        Split(part, inside, in, out);
        if (in.empty() || in.size() > 16) continue;
        TSurfaceSeries::TPiece piece;
        piece.Traced = 0;
        for (size_t i = 0; i < in.size(); ++i) {
          const TFlat& p = in[i].P;
          piece.Corners.push_back({p[0], f(p[0], p[1]).H, p[1]});  // chart axes
          if (in[i].OnCut) piece.Traced |= 1u << i;
        }
        s.AddPiece(std::move(piece));
      }
    }
}

}  // namespace

void DrawAccessibleRegions(TSceneContext& scene, const TVisStructure&) {
  TChartCatalogue& c = scene.Charts;
  for (TSurfaceSeries* surface : {c.SeriesSurfUp, c.SeriesSurfDwn, c.SeriesSurfKh0, c.SeriesSurfK00, c.SeriesLaueKh,
                                  c.SeriesTor1, c.SeriesTor2, c.SeriesTor3, c.SeriesTor4, c.SeriesBraggFull}) {
    surface->Clear();
    surface->Pen().Visible = true;
  }
  c.SeriesSurfUp->SetTransparency(70);
  c.SeriesSurfUp->Pen().Color = clBlack;
  for (TSurfaceSeries* surface : {c.SeriesLaueKh, c.SeriesTor1, c.SeriesTor2, c.SeriesTor3, c.SeriesTor4,
                                  c.SeriesBraggFull}) {
    surface->SetTransparency(50);
  }

  const int32_t big = GridPoints();
  const int32_t small = Settings.Octant ? 0 : big;
  const int32_t wide = Settings.SquareXY ? 2 : 1;
  const double twoK = UsableTwoK();
  const double k = twoK / 2, k2 = k * k;
  const double d = 0.505 * twoK / big;

  // Over all azimuths: the torus swept by the grazing spheres and the limiting hemisphere.
  const auto torus = [k](double x, double y) {
    const double rho2 = x * x + y * y;
    return 2 * k * std::sqrt(rho2) - rho2;
  };
  const auto full = [k2](double x, double y) { return 4 * k2 - (x * x + y * y); };
  for (int32_t i = -2 * small; i <= 2 * big; ++i) {
    for (int32_t j = -2 * big; j <= 2 * small; ++j) {
      const double x = i * d, y = j * d;
      recip::AddSurfacePoint(*c.SeriesTor1, x, y, RootOrZero(torus(x, y)));
      recip::AddSurfacePoint(*c.SeriesTor2, x, y, -RootOrZero(torus(x, y)));
      recip::AddSurfacePoint(*c.SeriesBraggFull, x, y, RootOrZero(full(x, y)));
    }
  }

  // For the plane of incidence: the bounds of the Bragg and Laue regions.
  for (int32_t i = -2 * small; i <= 2 * big; ++i) {
    const double x = i * d;
    for (int32_t j = -wide * big; j <= wide * small; ++j) {
      const double y = j * d;
      const TBounds b = BoundsAt(x, y, k);
      if (b.D1 >= 0) recip::AddSurfacePoint(*c.SeriesLaueKh, x, y, b.LaueKh);
      recip::AddSurfacePoint(*c.SeriesSurfDwn, x, y, b.Dwn);
      recip::AddSurfacePoint(*c.SeriesSurfKh0, x, y, b.Kh0);
      recip::AddSurfacePoint(*c.SeriesSurfK00, x, y, b.K00);
      recip::AddSurfacePoint(*c.SeriesSurfUp, x, y, b.Up);
    }
    const double v = RootOrZero(k2 - x * x);
    recip::AddSurfacePoint(*c.SeriesLaueKh, x, -k, v);
    if (!Settings.Octant) recip::AddSurfacePoint(*c.SeriesLaueKh, x, k, v);
  }

  // Each surface ends on its true edge and bends along its true creases, not along the grid.
  CutAlongBounds(*c.SeriesTor1, k, 0, [&](double x, double y) { return TSample{RootOrZero(torus(x, y)), {}}; });
  CutAlongBounds(*c.SeriesTor2, k, 0, [&](double x, double y) { return TSample{-RootOrZero(torus(x, y)), {}}; });
  CutAlongBounds(*c.SeriesBraggFull, k, 0, [&](double x, double y) { return TSample{RootOrZero(full(x, y)), {}}; });
  CutAlongBounds(*c.SeriesSurfDwn, k, 1, [k](double x, double y) {
    const TBounds b = BoundsAt(x, y, k);
    return TSample{b.Dwn, {b.T}};
  });
  CutAlongBounds(*c.SeriesSurfKh0, k, 2, [k](double x, double y) {
    const TBounds b = BoundsAt(x, y, k);
    return TSample{b.Kh0, {b.D1, b.U2}};
  });
  CutAlongBounds(*c.SeriesSurfK00, k, 3, [k](double x, double y) {
    const TBounds b = BoundsAt(x, y, k);
    return TSample{b.K00, {b.D1, b.D1 >= 0 ? b.T : 1, b.Low2}};
  });
  CutAlongBounds(*c.SeriesLaueKh, k, 1, [k](double x, double y) {
    const TBounds b = BoundsAt(x, y, k);
    return TSample{b.LaueKh, {b.U1}};
  });
  CutAlongBounds(*c.SeriesSurfUp, k, 3, [k](double x, double y) {
    const TBounds b = BoundsAt(x, y, k);
    return TSample{b.Up, {b.D2, b.E1, b.E}};
  });
}

void DrawKhSphere(TSceneContext& scene, const TVisStructure& s, bool clear) {
  TBubble3DSeries& sphere = *scene.Charts.SeriesSphereKh;
  if (clear) sphere.Clear();
  recip::AddNode(sphere, -s.K0, s.WaveNumber, {}, clAqua);
}

void DrawResolutionPlanes(TSceneContext& scene, const TVisStructure& s) {
  TChartCatalogue& c = scene.Charts;
  c.SeriesSurfResPlane->Clear();
  c.SeriesSurfIncRes->Clear();
  const double twoK = UsableTwoK();
  for (int i = 0; i < 4; ++i) {
    TVector p = Rotated({twoK, twoK, 0}, i * Pi / 2 - Settings.Phi, {0, 0, 1});
    p.z = 0;
    recip::AddSurfacePoint(*c.SeriesSurfResPlane, p.x, p.y, p.z);
  }
  const TVector& n = s.IncidencePlaneNormal;
  for (int j = 0; j < 2; ++j) {
    for (int kk = 0; kk < 2; ++kk) {
      const double p = j == 0 ? twoK : -twoK;
      const double q = kk == 0 ? twoK : -twoK;
      double x = 0, y = 0, z = 0;
      if (std::fabs(n.z) > Tolerance) {
        x = p, y = q, z = -(n.x * x + n.y * y) / n.z;
      } else if (std::fabs(n.y) > Tolerance) {
        x = p, z = q, y = -(n.x * x + n.z * z) / n.y;
      } else if (std::fabs(n.x) > Tolerance) {
        y = p, z = q, x = -(n.z * z + n.y * y) / n.x;
      }
      // Two corners sharing a zero coordinate are moved apart, so the square never lies
      // along a line of the triangulation.
      const double apart = kk == 0 ? 0.0 : 0.001;
      for (double* v : {&x, &y, &z}) {
        if (std::fabs(*v) <= Tolerance) *v = apart;
      }
      recip::AddSurfacePoint(*c.SeriesSurfIncRes, x, y, z);
    }
  }
}

}  // namespace korvex
