#include "scenes/AccessibleRegions.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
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
int32_t GridPoints(const TSettings& settings) { return std::max<int32_t>(1, settings.MaxPoints); }

double UsableTwoK(const TSettings& settings) {
  return std::isfinite(settings.TwoK) ? settings.TwoK : 0.0;
}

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
  const double twoK = UsableTwoK(scene.Settings);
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

  const int32_t m = GridPoints(scene.Settings);
  for (int32_t i = -m; i <= m; ++i) {
    const double phi = i * Pi / m;
    const TVector v = Rotated({k, 0, 0}, phi, s.SurfaceNormal);
    recip::AddLinePoint(*c.SeriesCircle1, v + TVector{k, 0, 0}, clRed);
    recip::AddLinePoint(*c.SeriesCircle3, v - TVector{k, 0, 0}, clRed);
    recip::AddLinePoint(*c.SeriesCircle2, Rotated({twoK, 0, 0}, phi, s.SurfaceNormal), clRed);
    recip::AddLinePoint(*c.SeriesCircle4, Rotated({0, 0, twoK}, phi / 2, s.IncidencePlaneNormal),
                        clRed);
  }
}

namespace {

using TField = TSurfaceShape::TField;

// The bounds of the Bragg and Laue regions for the plane of incidence at the frame point
// (x, y), as squares of heights: each bound is the root of one of them (0 where that is
// negative), so that it bends where the square changes sign.
struct TBounds {
  double t;        // 2K|x| - x^2 - y^2, positive inside the grazing circles
  double grazing;  // the lowest exit grazing the surface
  double u1;       // the upper bound of the Laue region
  double low;      // the lower bound of the Laue region where t < 0 (1 where t >= 0)
  double e;        // the upper bound of the Bragg region
  bool d1;         // D1 >= 0: |y| <= K, where the upper Laue bound exists
};

TBounds BoundsAt(double x, double y, double k) {
  const double k2 = k * k;
  TBounds r{};
  r.t = 2 * k * std::fabs(x) - x * x - y * y;
  const double b1 = 2 * (x * x - y * y);
  const double c1 = Sqr(x * x + y * y) - 4 * x * x * k2;
  double d1 = b1 * b1 - 4 * c1;
  if (x == 0 && std::fabs(y) > k) d1 = -1;
  if (std::fabs(d1) < Tolerance) d1 = 0;
  r.d1 = d1 >= 0;
  // The lowest exit grazing the surface: the lower bound of the Laue region above the crystal
  // surface, and of the Bragg region below its upper bound. At |y| = K it meets the upper
  // Laue bound, which closes there.
  const double root1 = RootOrZero(d1);
  r.u1 = (root1 - b1) / 2;
  r.grazing = r.d1 ? (-b1 - root1) / 2 : k2 - x * x;
  // Lower bound of the Laue region. Inside the two grazing circles it is the lower halves of
  // the grazing spheres. Outside them the lowest node is not reached at a grazing exit but
  // between both grazing waves, where the height stops falling as the incident wave turns:
  // u^2 + b2 u + c1 = 0, whose larger root bounds the Bragg region above, has it as its
  // smaller root (0 where that is negative). Past |y| = K (D1 < 0) nothing is reachable and
  // the bound stays at the grazing height, on the closing rows of SeriesLaueKh.
  const double b2 = 2 * (x * x + y * y - 2 * k2);
  const double d2 = b2 * b2 - 4 * c1;
  r.low = !r.d1 ? r.grazing : r.t >= 0 ? 1.0 : (-b2 - RootOrZero(d2)) / 2;
  if (d2 >= 0) {
    r.e = (std::sqrt(d2) - b2) / 2;
    if (r.e < 0) r.e = (-b2 - std::sqrt(d2)) / 2;
  } else {
    r.e = k2 - x * x;
  }
  return r;
}

// A region surface: its height over the frame's x-y plane and the creases where its formula
// changes (each function changes sign there).
struct TRegionSurface {
  TSurfaceSeries* Series;
  TField Height;
  std::vector<TField> Creases;
};

// Hands the surface its shape for the chart (chart X = frame x, Y = height, Z = frame y): it
// ends at the circle of the limiting sphere in the crystal surface, outside which no node is
// reachable and where every bound has come down to the surface, and bends along its creases.
// The chart cuts the drawn cells along both, with heights from the same formulas.
void SetRegionShape(const TRegionSurface& r, double k) {
  auto shape = std::make_shared<TSurfaceShape>();
  shape->Height = r.Height;
  shape->Inside = [k](double x, double y) { return 4 * k * k - x * x - y * y; };
  shape->Creases = r.Creases;
  r.Series->SetShape(std::move(shape));
}

}  // namespace

void DrawAccessibleRegions(TSceneContext& scene, const TVisStructure&) {
  TChartCatalogue& c = scene.Charts;
  for (TSurfaceSeries* surface :
       {c.SeriesSurfUp, c.SeriesSurfDwn, c.SeriesSurfKh0, c.SeriesSurfK00, c.SeriesLaueKh,
        c.SeriesTor1, c.SeriesTor2, c.SeriesTor3, c.SeriesTor4, c.SeriesBraggFull}) {
    surface->Clear();
    surface->Pen().Visible = true;
  }
  c.SeriesSurfUp->SetTransparency(70);
  c.SeriesSurfUp->Pen().Color = clBlack;
  for (TSurfaceSeries* surface : {c.SeriesLaueKh, c.SeriesTor1, c.SeriesTor2, c.SeriesTor3,
                                  c.SeriesTor4, c.SeriesBraggFull}) {
    surface->SetTransparency(50);
  }

  const int32_t big = GridPoints(scene.Settings);
  const int32_t small = scene.Settings.Octant ? 0 : big;
  const int32_t wide = scene.Settings.SquareXY ? 2 : 1;
  const double twoK = UsableTwoK(scene.Settings);
  const double k = twoK / 2, k2 = k * k;
  const double d = 0.505 * twoK / big;

  // Over all azimuths: the torus swept by the grazing spheres and the limiting hemisphere.
  const TField torus = [k](double x, double y) {
    const double rho = std::hypot(x, y);
    return RootOrZero(2 * k * rho - rho * rho);
  };
  const TRegionSurface tor1{c.SeriesTor1, torus, {}};
  const TRegionSurface tor2{c.SeriesTor2, [torus](double x, double y) { return -torus(x, y); }, {}};
  const TRegionSurface full{c.SeriesBraggFull,
                            [k2](double x, double y) { return RootOrZero(4 * k2 - x * x - y * y); },
                            {}};
  for (int32_t i = -2 * small; i <= 2 * big; ++i) {
    for (int32_t j = -2 * big; j <= 2 * small; ++j) {
      const double x = i * d, y = j * d;
      for (const TRegionSurface* r : {&tor1, &tor2, &full})
        recip::AddSurfacePoint(*r->Series, x, y, r->Height(x, y));
    }
  }

  // For the plane of incidence: the bounds of the Bragg and Laue regions, each a height from
  // the squares of heights at the point.
  using THeight = double (*)(const TBounds&);
  const THeight dwnHeight = [](const TBounds& b) { return b.d1 ? RootOrZero(b.t) : 0.0; };
  const THeight kh0Height = [](const TBounds& b) { return RootOrZero(b.grazing); };
  const THeight k00Height = [](const TBounds& b) {
    return b.d1 && b.t >= 0 ? -std::sqrt(b.t) : RootOrZero(b.low);
  };
  const THeight upHeight = [](const TBounds& b) { return RootOrZero(b.e); };
  const THeight laueHeight = [](const TBounds& b) { return RootOrZero(b.u1); };
  const auto at = [k](THeight height) {
    return [k, height](double x, double y) { return height(BoundsAt(x, y, k)); };
  };
  const auto square = [k](double TBounds::*member) {
    return [k, member](double x, double y) { return BoundsAt(x, y, k).*member; };
  };
  const TField t = [k](double x, double y) { return 2 * k * std::fabs(x) - x * x - y * y; };
  const TRegionSurface dwn{c.SeriesSurfDwn, at(dwnHeight), {t}};
  const TRegionSurface kh0{c.SeriesSurfKh0, at(kh0Height), {square(&TBounds::grazing)}};
  const TRegionSurface k00{c.SeriesSurfK00, at(k00Height), {t, square(&TBounds::low)}};
  const TRegionSurface up{c.SeriesSurfUp, at(upHeight), {square(&TBounds::e)}};
  const TRegionSurface laueKh{c.SeriesLaueKh, at(laueHeight), {square(&TBounds::u1)}};
  for (int32_t i = -2 * small; i <= 2 * big; ++i) {
    const double x = i * d;
    for (int32_t j = -wide * big; j <= wide * small; ++j) {
      const double y = j * d;
      const TBounds b = BoundsAt(x, y, k);
      recip::AddSurfacePoint(*c.SeriesSurfDwn, x, y, dwnHeight(b));
      recip::AddSurfacePoint(*c.SeriesSurfKh0, x, y, kh0Height(b));
      recip::AddSurfacePoint(*c.SeriesSurfK00, x, y, k00Height(b));
      recip::AddSurfacePoint(*c.SeriesSurfUp, x, y, upHeight(b));
      if (b.d1) recip::AddSurfacePoint(*c.SeriesLaueKh, x, y, laueHeight(b));
    }
    const double v = RootOrZero(k2 - x * x);
    recip::AddSurfacePoint(*c.SeriesLaueKh, x, -k, v);
    if (!scene.Settings.Octant) recip::AddSurfacePoint(*c.SeriesLaueKh, x, k, v);
  }

  for (const TRegionSurface* r : {&tor1, &tor2, &full, &dwn, &kh0, &k00, &up, &laueKh})
    SetRegionShape(*r, k);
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
  const double twoK = UsableTwoK(scene.Settings);
  for (int i = 0; i < 4; ++i) {
    TVector p = Rotated({twoK, twoK, 0}, i * Pi / 2 - scene.Settings.Phi, {0, 0, 1});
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
