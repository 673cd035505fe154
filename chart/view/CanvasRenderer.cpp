#include "chart/view/CanvasRenderer.h"

#include <QBuffer>
#include <QPaintEngine>
#include <QPainter>
#include <QRadialGradient>
#include <QSvgGenerator>
#include <algorithm>
#include <cmath>

#include "chart/view/ChartLabels.h"
#include "chart/view/QtColor.h"

namespace korvex {

namespace {

QRgb Shade(QRgb c, double f) {
  return qRgba(std::clamp(static_cast<int>(qRed(c) * f), 0, 255),
               std::clamp(static_cast<int>(qGreen(c) * f), 0, 255),
               std::clamp(static_cast<int>(qBlue(c) * f), 0, 255), qAlpha(c));
}

Qt::PenStyle QtPenStyle(unsigned char s) {
  switch (static_cast<TPenStyle>(s)) {
    case TPenStyle::psDash:
      return Qt::DashLine;
    case TPenStyle::psDot:
      return Qt::DotLine;
    case TPenStyle::psDashDot:
      return Qt::DashDotLine;
    case TPenStyle::psClear:
      return Qt::NoPen;
    default:
      return Qt::SolidLine;
  }
}

Qt::PenCapStyle QtCap(unsigned char c) {
  switch (static_cast<TPenEndStyle>(c)) {
    case TPenEndStyle::esFlat:
      return Qt::FlatCap;
    case TPenEndStyle::esSquare:
      return Qt::SquareCap;
    default:
      return Qt::RoundCap;
  }
}

// Shading of a sphere drawn in box: a highlight up and left of the centre, darker towards the
// rim. Sprites and large spheres share it.
QRadialGradient SphereGradient(const QRectF& box, QRgb color) {
  const double r = box.width() * 0.5;
  const QColor base = QColor::fromRgba(color);
  QRadialGradient g(box.center(), r, QPointF(box.left() + 0.72 * r, box.top() + 0.64 * r));
  QColor hi = base.lighter(170);
  if (base.lightness() > 200) hi = QColor(255, 255, 255, base.alpha());
  hi.setAlpha(base.alpha());
  QColor lo = base.darker(190);
  lo.setAlpha(base.alpha());
  g.setColorAt(0, hi);
  g.setColorAt(0.55, base);
  g.setColorAt(1, lo);
  return g;
}

// Number of pieces, 1 to most, that a length in pixels is cut into at one piece per step.
// Computed in floating point: a huge, infinite or NaN length must not reach an integer
// conversion, whose result is undefined and, in an optimised build, unbounded.
int SplitCount(double length, double step, int most) {
  const double n = length / step;
  if (!(n >= 1)) return 1;
  if (!(n < most)) return most;
  return static_cast<int>(n);
}

// Cuts the convex polygon in[0..n) down to its part inside box (Sutherland-Hodgman, one side
// of the box after the other) into out; returns the number of corners left.
int ClipToBox(const QPointF* in, int n, const QRectF& box, std::vector<QPointF>& out,
              std::vector<QPointF>& work) {
  out.assign(in, in + n);
  for (int side = 0; side < 4 && !out.empty(); ++side) {  // left, right, top, bottom
    const double edge = side == 0   ? box.left()
                        : side == 1 ? box.right()
                        : side == 2 ? box.top()
                                    : box.bottom();
    const auto inside = [&](const QPointF& p) {
      switch (side) {
        case 0:
          return p.x() >= edge;
        case 1:
          return p.x() <= edge;
        case 2:
          return p.y() >= edge;
        default:
          return p.y() <= edge;
      }
    };
    const auto cross = [&](const QPointF& a, const QPointF& b) {
      if (side < 2)
        return QPointF(edge, a.y() + (edge - a.x()) / (b.x() - a.x()) * (b.y() - a.y()));
      return QPointF(a.x() + (edge - a.y()) / (b.y() - a.y()) * (b.x() - a.x()), edge);
    };
    work.clear();
    for (size_t i = 0; i < out.size(); ++i) {
      const QPointF& a = out[i];
      const QPointF& b = out[(i + 1) % out.size()];
      const bool ina = inside(a), inb = inside(b);
      if (ina) work.push_back(a);
      if (ina != inb) work.push_back(cross(a, b));
    }
    out.swap(work);
  }
  return static_cast<int>(out.size());
}

}  // namespace

void TCanvasRenderer::AddScreenPolygon(const QPointF* pts, int n, float depth, QRgb fill,
                                       int order) {
  TPiece p{};
  p.K = TPiece::Polygon;
  p.Depth = depth;
  p.Order = order;
  p.First = static_cast<unsigned>(Pts_.size());
  p.Count = static_cast<unsigned>(n);
  p.Fill = fill;
  Pts_.insert(Pts_.end(), pts, pts + n);
  Pieces_.push_back(p);
}

void TCanvasRenderer::AddPolygon(const TProjection& proj, const double (*w)[3], int n, QRgb fill,
                                 bool outline, QRgb pen, float penWidth, int order, bool seams) {
  // Light from the viewer: faces seen edge-on are darker.
  const double u[3] = {w[2][0] - w[0][0], w[2][1] - w[0][1], w[2][2] - w[0][2]};
  const double v[3] = {w[n - 1][0] - w[1][0], w[n - 1][1] - w[1][1], w[n - 1][2] - w[1][2]};
  const double nn[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                        u[0] * v[1] - u[1] * v[0]};
  const double len = std::sqrt(nn[0] * nn[0] + nn[1] * nn[1] + nn[2] * nn[2]);
  double shade = 1;
  if (len > 0 && std::isfinite(len)) {
    const auto vn = proj.RotateToView(nn[0] / len, nn[1] / len, nn[2] / len);
    shade = 0.6 + 0.4 * std::fabs(vn[2]);
  }
  TPiece p{};
  p.K = TPiece::Polygon;
  p.Order = order;
  p.First = static_cast<unsigned>(Pts_.size());
  p.Count = static_cast<unsigned>(n);
  p.Fill = Shade(fill, shade);
  p.Outline = outline ? 1 : (seams ? 2 : 0);
  p.PenColor = outline ? pen : p.Fill;
  p.PenWidth = outline ? penWidth : 1;
  double depth = 0, nearest = HUGE_VAL, farthest = -HUGE_VAL;
  for (int i = 0; i < n; ++i) {
    const auto s = proj.Project(w[i][0], w[i][1], w[i][2]);
    Pts_.emplace_back(s[0], s[1]);
    depth += s[2];
    nearest = std::min(nearest, s[2]);
    farthest = std::max(farthest, s[2]);
  }
  p.Depth = static_cast<float>(depth / n);
  p.Below = WhollyBeyondGround(w, n);
  if (farthest - nearest > PolygonDepthExtent_)
    PolygonDepthExtent_ = static_cast<float>(farthest - nearest);
  Pieces_.push_back(p);
}

void TCanvasRenderer::AddLine(const TProjection& proj, const double a[3], const double b[3],
                              QRgb color, float width, unsigned char style, unsigned char cap,
                              int order, bool split) {
  const auto sa = proj.Project(a[0], a[1], a[2]);
  const auto sb = proj.Project(b[0], b[1], b[2]);
  const double ends[2][3] = {{a[0], a[1], a[2]}, {b[0], b[1], b[2]}};
  const bool below = WhollyBeyondGround(ends, 2);
  int pieces = 1;
  if (split) {
    const double len = std::hypot(sb[0] - sa[0], sb[1] - sa[1]);
    pieces = SplitCount(len, 30, 24);
  }
  for (int k = 0; k < pieces; ++k) {
    const double t0 = static_cast<double>(k) / pieces, t1 = static_cast<double>(k + 1) / pieces;
    TPiece p{};
    p.K = TPiece::Line;
    p.Style = style;
    p.Cap = (pieces > 1 && k > 0 && k < pieces - 1)
                ? static_cast<unsigned char>(TPenEndStyle::esFlat)
                : cap;
    p.Order = order;
    p.First = static_cast<unsigned>(Pts_.size());
    p.Count = 2;
    p.PenColor = color;
    p.PenWidth = width;
    Pts_.emplace_back(sa[0] + (sb[0] - sa[0]) * t0, sa[1] + (sb[1] - sa[1]) * t0);
    Pts_.emplace_back(sa[0] + (sb[0] - sa[0]) * t1, sa[1] + (sb[1] - sa[1]) * t1);
    p.Depth = static_cast<float>(sa[2] + (sb[2] - sa[2]) * 0.5 * (t0 + t1));
    p.Below = below;
    Pieces_.push_back(p);
  }
}

void TCanvasRenderer::AddPrimitives(const TSeriesPrimitives& prim, int order,
                                    const TProjection& proj) {
  // Faces, with the pen of the mesh as their outline.
  const TPrimMesh& m = prim.Mesh;
  for (const TPrimMesh::TFace& f : m.Faces) {
    const double* v[4];
    for (unsigned k = 0; k < f.Count; ++k) v[k] = m.Vertices[f.V[k]].data();
    const QRgb fill = m.Colors[f.V[0]];
    // Large faces are cut into smaller ones so that far-to-near ordering against spheres,
    // arrows and other surfaces stays right.
    double edge = 0;
    for (unsigned k = 0; k < f.Count; ++k) {
      const double* q = v[(k + 1) % f.Count];
      const auto a = proj.Project(v[k][0], v[k][1], v[k][2]);
      const auto b = proj.Project(q[0], q[1], q[2]);
      edge = std::max(edge, std::hypot(b[0] - a[0], b[1] - a[1]));
    }
    const int n = SplitCount(edge, 40, 12);
    // A face that is part of a larger polygon has its inner sides left out of the outline:
    // it is filled without the pen and its outer sides are traced as lines.
    const unsigned char all = f.Count == 4 ? 0x0F : 0x07;
    if (m.Pen.Drawn && (f.Outline & all) != all) {
      double w[4][3];
      if (f.Count == 4) {
        for (int i = 0; i < n; ++i)
          for (int j = 0; j < n; ++j) {
            const double c[4][2] = {{double(i) / n, double(j) / n},
                                    {double(i + 1) / n, double(j) / n},
                                    {double(i + 1) / n, double(j + 1) / n},
                                    {double(i) / n, double(j + 1) / n}};
            for (int q = 0; q < 4; ++q)
              for (int k = 0; k < 3; ++k) {
                const double a = c[q][0], b = c[q][1];
                w[q][k] = (1 - a) * (1 - b) * v[0][k] + a * (1 - b) * v[1][k] + a * b * v[2][k] +
                          (1 - a) * b * v[3][k];
              }
            AddPolygon(proj, w, 4, fill, false, 0, 1, order, true);
          }
      } else {
        for (int i = 0; i < n; ++i)
          for (int j = 0; i + j < n; ++j)
            for (int second = 0; second < (i + j + 1 < n ? 2 : 1); ++second) {
              const int c[3][2] = {{i + second, j}, {i + 1, j + second}, {i, j + 1}};
              for (int q = 0; q < 3; ++q)
                for (int k = 0; k < 3; ++k) {
                  const double a = double(c[q][0]) / n, b = double(c[q][1]) / n;
                  w[q][k] = (1 - a - b) * v[0][k] + a * v[1][k] + b * v[2][k];
                }
              AddPolygon(proj, w, 3, fill, false, 0, 1, order, true);
            }
      }
      for (unsigned k = 0; k < f.Count; ++k)
        if (f.Outline & (1u << k))
          AddLine(proj, v[k], v[(k + 1) % f.Count], m.Pen.Color, m.Pen.Width,
                  static_cast<unsigned char>(m.Pen.Style),
                  static_cast<unsigned char>(TPenEndStyle::esSquare), order, true);
      continue;
    }
    if (f.Count == 4) {
      double w[4][3];
      if (n == 1) {
        for (int k = 0; k < 4; ++k)
          for (int j = 0; j < 3; ++j) w[k][j] = v[k][j];
        AddPolygon(proj, w, 4, fill, m.Pen.Drawn, m.Pen.Color, m.Pen.Width, order, m.Seams);
        continue;
      }
      // n x n pieces between the corners; the outline goes round the whole face.
      auto at = [&](int i, int j, double out[3]) {
        const double a = static_cast<double>(i) / n, b = static_cast<double>(j) / n;
        for (int k = 0; k < 3; ++k)
          out[k] = (1 - a) * (1 - b) * v[0][k] + a * (1 - b) * v[1][k] + a * b * v[2][k] +
                   (1 - a) * b * v[3][k];
      };
      for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
          at(i, j, w[0]);
          at(i + 1, j, w[1]);
          at(i + 1, j + 1, w[2]);
          at(i, j + 1, w[3]);
          AddPolygon(proj, w, 4, fill, false, 0, 1, order, true);
        }
      if (m.Pen.Drawn)
        for (int k = 0; k < 4; ++k)
          AddLine(proj, v[k], v[(k + 1) % 4], m.Pen.Color, m.Pen.Width,
                  static_cast<unsigned char>(m.Pen.Style),
                  static_cast<unsigned char>(TPenEndStyle::esSquare), order, true);
      continue;
    }
    auto at = [&](int i, int j, double out[3]) {
      const double a = static_cast<double>(i) / n, b = static_cast<double>(j) / n, c = 1 - a - b;
      for (int k = 0; k < 3; ++k) out[k] = c * v[0][k] + a * v[1][k] + b * v[2][k];
    };
    for (int i = 0; i < n; ++i)
      for (int j = 0; i + j < n; ++j) {
        double w[3][3];
        at(i, j, w[0]);
        at(i + 1, j, w[1]);
        at(i, j + 1, w[2]);
        AddPolygon(proj, w, 3, fill, m.Pen.Drawn, m.Pen.Color, m.Pen.Width, order, m.Seams);
        if (i + j + 1 < n) {
          at(i + 1, j, w[0]);
          at(i + 1, j + 1, w[1]);
          at(i, j + 1, w[2]);
          AddPolygon(proj, w, 3, fill, m.Pen.Drawn, m.Pen.Color, m.Pen.Width, order, m.Seams);
        }
      }
  }

  // Pen segments; a shaft stops short of its arrowheads, measured on screen.
  for (const TPrimSegment& g : prim.Segments) {
    double ta = 0, tb = 1;
    if (g.HeadA > 0 || g.HeadB > 0) {
      const auto sa = proj.Project(g.A[0], g.A[1], g.A[2]);
      const auto sb = proj.Project(g.B[0], g.B[1], g.B[2]);
      const double len = std::hypot(sb[0] - sa[0], sb[1] - sa[1]);
      if (len > 1e-6) {
        if (g.HeadB > 0) tb = 1 - 0.8 * std::min(static_cast<double>(g.HeadB), 0.45 * len) / len;
        if (g.HeadA > 0) ta = 0.8 * std::min(static_cast<double>(g.HeadA), 0.45 * len) / len;
      }
      if (tb <= ta) continue;
    }
    double a[3], b[3];
    for (int k = 0; k < 3; ++k) {
      a[k] = g.A[k] + (g.B[k] - g.A[k]) * ta;
      b[k] = g.A[k] + (g.B[k] - g.A[k]) * tb;
    }
    AddLine(proj, a, b, g.Color, g.Width, static_cast<unsigned char>(g.Style),
            static_cast<unsigned char>(g.Cap), order, g.Split);
  }

  // Arrowheads: flat triangles facing the viewer.
  for (const TPrimArrowhead& h : prim.Arrowheads) {
    const auto tip = proj.Project(h.Tip[0], h.Tip[1], h.Tip[2]);
    const auto from = proj.Project(h.Tip[0] - h.Dir[0] * h.Shaft, h.Tip[1] - h.Dir[1] * h.Shaft,
                                   h.Tip[2] - h.Dir[2] * h.Shaft);
    const double len = std::hypot(tip[0] - from[0], tip[1] - from[1]);
    if (!(len > 1e-6)) continue;
    const double hl = std::min(static_cast<double>(h.Length), 0.45 * len);
    const double hw = std::min(static_cast<double>(h.HalfWidth), hl * 0.7);
    const double ux = (tip[0] - from[0]) / len, uy = (tip[1] - from[1]) / len;
    const QPointF tri[3] = {QPointF(tip[0], tip[1]),
                            QPointF(tip[0] - ux * hl - uy * hw, tip[1] - uy * hl + ux * hw),
                            QPointF(tip[0] - ux * hl + uy * hw, tip[1] - uy * hl - ux * hw)};
    AddScreenPolygon(tri, 3, static_cast<float>(tip[2]), h.Color, order);
    const double ends[2][3] = {{h.Tip[0], h.Tip[1], h.Tip[2]},
                               {h.Tip[0] - h.Dir[0] * h.Shaft, h.Tip[1] - h.Dir[1] * h.Shaft,
                                h.Tip[2] - h.Dir[2] * h.Shaft}};
    Pieces_.back().Below = WhollyBeyondGround(ends, 2);
  }

  // Spheres and markers, with the series' outline.
  const TPrimOutline& out = prim.PointOutline;
  auto point = [&](const double at[3], QRgb fill, TPiece::Kind kind) -> TPiece& {
    const auto c = proj.Project(at[0], at[1], at[2]);
    TPiece p{};
    p.K = kind;
    p.Order = order;
    p.First = static_cast<unsigned>(Pts_.size());
    p.Count = 1;
    p.Fill = fill;
    p.Outline = out.Drawn ? 1 : 0;
    p.PenColor = out.Color;
    p.PenWidth = out.Width;
    p.Style = static_cast<unsigned char>(out.Style);
    p.Depth = static_cast<float>(c[2]);
    p.Radius = static_cast<float>(proj.ScaleAt(c[2]));  // pixels per unit here, scaled below
    Pts_.emplace_back(c[0], c[1]);
    Pieces_.push_back(p);
    return Pieces_.back();
  };
  for (const TPrimSphere& sp : prim.Spheres) {
    TPiece& p = point(sp.C, sp.Fill, TPiece::Sphere);
    p.Radius = static_cast<float>(sp.R * p.Radius);
    p.Below = BeyondGround(sp.C) >= sp.R - Ground_.Tolerance && sp.R > 0;
  }
  for (const TPrimMarker& mk : prim.Markers) {
    TPiece& p = point(mk.P, mk.Fill, TPiece::Marker);
    p.Below = BeyondGround(mk.P) > Ground_.Tolerance;
    p.Radius = prim.MarkerSize;
    p.Cap = static_cast<unsigned char>(prim.MarkerShape);
  }
}

void TCanvasRenderer::Build(const TChart& chart, const TProjection& proj) {
  Pieces_.clear();
  Pts_.clear();
  for (auto& [k, c] : Cache_) c.Used = false;
  double lo[3], hi[3], span = 0;
  for (int k = 0; k < 3; ++k) {
    chart.AxisRange(k, lo[k], hi[k]);
    span = std::max(span, hi[k] - lo[k]);
  }
  // The pieces of each series are kept until its points, its looks or the zoom change; the
  // ground, if one is shown, is known before any piece is made.
  Ground_ = {};
  for (const TChartSeries* s : chart.Series()) {
    if (!s->Active()) continue;
    TCached& c = Cache_[s];
    if (c.DataRev != s->DataRevision() || c.StyleRev != s->StyleRevision() ||
        c.Scale != proj.Scale) {
      c.Prim = Decompose(*s, proj.Scale);
      c.Planes = SummarizePlanes(c.Prim);
      c.DataRev = s->DataRevision();
      c.StyleRev = s->StyleRevision();
      c.Scale = proj.Scale;
    }
    c.Used = true;
    if (c.Prim.Ground && !Ground_.On && c.Planes.Planes.size() == 1) {
      const auto& q = c.Planes.Planes[0];
      const double p0[3] = {q[0] * q[3], q[1] * q[3], q[2] * q[3]};
      const double along = proj.Project(p0[0] + q[0], p0[1] + q[1], p0[2] + q[2])[2] -
                           proj.Project(p0[0], p0[1], p0[2])[2];
      if (std::fabs(along) > 1e-9 && std::isfinite(along))
        Ground_ = {
            true, {q[0], q[1], q[2]}, q[3], along > 0 ? 1.0 : -1.0, 1e-9 * std::max(1.0, span)};
    }
  }
  int order = 0;
  std::vector<const TPlaneSummary*> planes;
  std::vector<std::pair<size_t, size_t>> ranges;  // the pieces of each series drawn
  float extent = 0;                               // of one polygon piece in a plane shared
  for (const TChartSeries* s : chart.Series()) {
    if (s->Active()) {
      const TCached& c = Cache_[s];
      const size_t first = Pieces_.size();
      PolygonDepthExtent_ = 0;
      AddPrimitives(c.Prim, order, proj);
      if (!c.Planes.Planes.empty()) extent = std::max(extent, PolygonDepthExtent_);
      if (c.Prim.OnTop)
        for (size_t k = first; k < Pieces_.size(); ++k) Pieces_[k].Top = true;
      planes.push_back(&c.Planes);
      ranges.emplace_back(first, Pieces_.size());
    }
    ++order;
  }
  std::erase_if(Cache_, [](const auto& entry) { return !entry.second.Used; });
  // Coplanar faces and segments: the faces of a series that a later one covers move back, and
  // a segment lying in a face comes forward, each by more than the depth two overlapping pieces
  // of one plane can differ by, so that the rule and not the cut of the pieces decides.
  const TCoplanarRanks ranks = RankCoplanar(planes, span);
  if (ranks.Any()) {
    float far = 0;
    for (const TPiece& p : Pieces_)
      if (std::isfinite(p.Depth)) far = std::max(far, std::fabs(p.Depth));
    const float step = 2 * extent + 1e-5f * (1 + far);
    for (size_t i = 0; i < ranges.size(); ++i) {
      const float back = static_cast<float>(ranks.FaceRank[i]) * step;
      for (size_t k = ranges[i].first; k < ranges[i].second; ++k) {
        TPiece& p = Pieces_[k];
        if (p.K == TPiece::Polygon) p.Depth += back;
        if (p.K == TPiece::Line && ranks.SegmentOnFace[i]) p.Depth -= step;
      }
    }
  }
  // Pieces far outside any window (huge coordinates or radii) are left out: the
  // painter works in fixed point and must not see them.
  constexpr double kFar = 1e6;
  auto far = [](const QPointF& p) { return !(std::fabs(p.x()) < kFar && std::fabs(p.y()) < kFar); };
  Pieces_.erase(std::remove_if(Pieces_.begin(), Pieces_.end(),
                               [&](const TPiece& p) {
                                 if (!(p.Radius < kFar) || !std::isfinite(p.Depth)) return true;
                                 for (unsigned i = 0; i < p.Count; ++i)
                                   if (far(Pts_[p.First + i])) return true;
                                 return false;
                               }),
                Pieces_.end());
  // Far to near; what lies wholly beyond the ground first, since nothing there can cover
  // anything on or in front of it.
  std::stable_sort(Pieces_.begin(), Pieces_.end(), [](const TPiece& a, const TPiece& b) {
    return a.Below != b.Below ? a.Below : a.Depth > b.Depth;
  });
  // Series drawn on top come last, in their own order of depth.
  std::stable_partition(Pieces_.begin(), Pieces_.end(), [](const TPiece& p) { return !p.Top; });
}

double TCanvasRenderer::BeyondGround(const double p[3]) const {
  if (!Ground_.On) return -HUGE_VAL;
  return Ground_.Sign *
         (Ground_.N[0] * p[0] + Ground_.N[1] * p[1] + Ground_.N[2] * p[2] - Ground_.D);
}

bool TCanvasRenderer::WhollyBeyondGround(const double (*points)[3], int n) const {
  // A piece that only touches the ground from behind (a lattice plane ending in the crystal's
  // surface) cannot cover anything on or in front of it either.
  bool beyond = false;
  for (int i = 0; i < n; ++i) {
    const double d = BeyondGround(points[i]);
    if (!(d >= -Ground_.Tolerance)) return false;
    beyond = beyond || d > Ground_.Tolerance;
  }
  return beyond;
}

const QImage& TCanvasRenderer::SphereSprite(QRgb color, int d, const TPiece& outline, int margin) {
  const quint64 look = (static_cast<quint64>(d) << 32) | color;
  const quint64 pen =
      !outline.Outline
          ? 0
          : (static_cast<quint64>(1) << 63) | (static_cast<quint64>(outline.Style) << 40) |
                (static_cast<quint64>(std::lround(outline.PenWidth * 4)) << 32) | outline.PenColor;
  const QPair<quint64, quint64> key(look, pen);
  auto it = Sprites_.find(key);
  if (it != Sprites_.end()) return *it;
  if (Sprites_.size() > 2000) Sprites_.clear();
  QImage img(d + 2 * margin, d + 2 * margin, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::transparent);
  QPainter p(&img);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  const QRectF box(margin, margin, d, d);
  p.setBrush(SphereGradient(box, color));
  p.drawEllipse(box);
  if (outline.Outline) {
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor::fromRgba(outline.PenColor), std::max(1.0f, outline.PenWidth),
                  QtPenStyle(outline.Style)));
    p.drawEllipse(box);
  }
  p.end();
  return *Sprites_.insert(key, img);
}

void TCanvasRenderer::Paint(QPainter& painter, QSize size) {
  // Polygons are cut to the chart and a margin wider than any outline before they are filled:
  // the painter would otherwise fill the whole of a piece many times the chart's size (the
  // region surfaces of a very short wavelength), which takes seconds. What shows inside the
  // chart stays the same.
  const QRectF view(0, 0, size.width(), size.height());
  // Small spheres are stamped from images kept for each colour and size, except into a
  // drawing that is kept as shapes (SVG), where every sphere stays a shaded circle.
  const QPaintEngine* engine = painter.paintEngine();
  const bool sprites =
      !engine || (engine->type() != QPaintEngine::SVG && engine->type() != QPaintEngine::Pdf &&
                  engine->type() != QPaintEngine::Picture);
  // The painter's state changes only where a piece needs another pen, brush or smoothing
  // than the one before: tens of thousands of pieces mostly share them.
  bool smooth = painter.testRenderHint(QPainter::Antialiasing);
  auto antialias = [&](bool on) {
    if (on != smooth) painter.setRenderHint(QPainter::Antialiasing, smooth = on);
  };
  struct TPenKey {
    QRgb Color = 0;
    float Width = -1;  // -1: no pen
    unsigned char Style = 0, Cap = 0;
    bool operator==(const TPenKey&) const = default;
  } pen{0, -2, 0, 0};
  auto setPen = [&](TPenKey k) {
    if (k == pen) return;
    pen = k;
    if (k.Width < 0)
      painter.setPen(Qt::NoPen);
    else
      painter.setPen(QPen(QColor::fromRgba(k.Color), k.Width, QtPenStyle(k.Style), QtCap(k.Cap)));
  };
  constexpr TPenKey kNoPen{};
  // The solid brush's colour; brushOk false once a gradient or no brush was set.
  QRgb brush = 0;
  bool brushOk = false;
  auto setBrush = [&](QRgb c) {
    if (brushOk && c == brush) return;
    painter.setBrush(QColor::fromRgba(c));
    brush = c;
    brushOk = true;
  };
  const auto square = static_cast<unsigned char>(TPenEndStyle::esSquare);
  // Before the first piece drawn on top: the white halos of all of them, so that each arrow
  // stands out from whatever lies under it, and no halo covers another arrow.
  auto halos = [&](std::vector<TPiece>::const_iterator from) {
    antialias(true);
    const QRgb white = qRgba(255, 255, 255, 255);
    for (auto it = from; it != Pieces_.end(); ++it) {
      const QPointF* pts = Pts_.data() + it->First;
      if (it->K == TPiece::Line && it->Style != static_cast<unsigned char>(TPenStyle::psClear)) {
        setPen({white, std::max(1.0f, it->PenWidth) + 2 * HaloWidth, 0,
                static_cast<unsigned char>(TPenEndStyle::esRound)});
        painter.drawLine(pts[0], pts[1]);
      } else if (it->K == TPiece::Polygon) {
        setPen({white, 2 * HaloWidth, 0, static_cast<unsigned char>(TPenEndStyle::esRound)});
        setBrush(white);
        painter.drawConvexPolygon(pts, static_cast<int>(it->Count));
      }
    }
  };
  bool haloed = false;
  for (auto piece = Pieces_.cbegin(); piece != Pieces_.cend(); ++piece) {
    const TPiece& p = *piece;
    if (p.Top && !haloed) {
      haloed = true;
      halos(piece);
    }
    const QPointF* pts = Pts_.data() + p.First;
    switch (p.K) {
      case TPiece::Polygon: {
        int count = static_cast<int>(p.Count);
        const double margin = 16 + 2 * static_cast<double>(p.PenWidth);
        const QRectF box = view.adjusted(-margin, -margin, margin, margin);
        double left = pts[0].x(), right = left, top = pts[0].y(), bottom = top;
        for (int i = 1; i < count; ++i) {
          left = std::min(left, pts[i].x());
          right = std::max(right, pts[i].x());
          top = std::min(top, pts[i].y());
          bottom = std::max(bottom, pts[i].y());
        }
        if (right < box.left() || left > box.right() || bottom < box.top() || top > box.bottom())
          break;
        if (left < box.left() || right > box.right() || top < box.top() || bottom > box.bottom()) {
          count = ClipToBox(pts, count, box, Clipped_, ClipWork_);
          if (count < 3) break;
          pts = Clipped_.data();
        }
        setBrush(p.Fill);
        if (p.Outline == 1) {
          antialias(true);
          setPen({p.PenColor, p.PenWidth, 0, square});
        } else if (p.Outline == 2 && qAlpha(p.Fill) == 255) {
          antialias(false);
          setPen({p.Fill, 1, 0, square});  // closes seams between cells
        } else {
          antialias(false);
          setPen(kNoPen);
        }
        painter.drawConvexPolygon(pts, count);
        break;
      }
      case TPiece::Line: {
        antialias(true);
        setPen({p.PenColor, std::max(1.0f, p.PenWidth), p.Style, p.Cap});
        painter.drawLine(pts[0], pts[1]);
        break;
      }
      case TPiece::Sphere: {
        const double r = std::max(0.5f, p.Radius);
        const QRectF box(pts[0].x() - r, pts[0].y() - r, 2 * r, 2 * r);
        if (r <= 128 && sprites) {
          // One image with the shading and the outline, placed on whole pixels, which the
          // painter copies without resampling.
          const int d = std::max(1, static_cast<int>(std::lround(2 * r)));
          const int margin =
              p.Outline ? static_cast<int>(std::ceil(std::max(1.0f, p.PenWidth) / 2)) + 1 : 0;
          painter.drawImage(QPoint(static_cast<int>(std::lround(pts[0].x() - d * 0.5)) - margin,
                                   static_cast<int>(std::lround(pts[0].y() - d * 0.5)) - margin),
                            SphereSprite(p.Fill, d, p, margin));
          break;
        }
        antialias(true);
        setPen(kNoPen);
        painter.setBrush(SphereGradient(box, p.Fill));
        brushOk = false;
        painter.drawEllipse(box);
        if (p.Outline) {
          antialias(true);
          painter.setBrush(Qt::NoBrush);
          brushOk = false;
          setPen({p.PenColor, std::max(1.0f, p.PenWidth), p.Style, square});
          painter.drawEllipse(box);
        }
        break;
      }
      case TPiece::Marker: {
        antialias(true);
        setBrush(p.Fill);
        setPen(p.Outline ? TPenKey{p.PenColor, std::max(1.0f, p.PenWidth), p.Style, square}
                         : kNoPen);
        const double r = p.Radius;
        const QPointF c = pts[0];
        switch (static_cast<TPointerStyle>(p.Cap)) {
          case TPointerStyle::psCircle:
            painter.drawEllipse(c, r, r);
            break;
          case TPointerStyle::psTriangle: {
            const QPointF t[3] = {c + QPointF(0, -r), c + QPointF(r, r), c + QPointF(-r, r)};
            painter.drawPolygon(t, 3);
            break;
          }
          case TPointerStyle::psDiamond: {
            const QPointF t[4] = {c + QPointF(0, -r), c + QPointF(r, 0), c + QPointF(0, r),
                                  c + QPointF(-r, 0)};
            painter.drawPolygon(t, 4);
            break;
          }
          default:
            painter.drawRect(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r));
            break;
        }
        break;
      }
    }
  }
}

void TCanvasRenderer::Render(const TChart& chart, QPainter& painter, QSize size) {
  painter.save();
  const QRect all(0, 0, size.width(), size.height());
  painter.fillRect(all, ToQColor(chart.BackColor()));
  const TProjection proj = TProjection::ForChart(chart, size.width(), size.height());
  Build(chart, proj);
  Paint(painter, size);
  PaintOverlay(chart, painter, proj, size);
  // Lowered inner bevel.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QColor(128, 128, 128));
  painter.drawLine(0, 0, size.width() - 1, 0);
  painter.drawLine(0, 0, 0, size.height() - 1);
  painter.setPen(QColor(255, 255, 255));
  painter.drawLine(size.width() - 1, 1, size.width() - 1, size.height() - 1);
  painter.drawLine(1, size.height() - 1, size.width() - 1, size.height() - 1);
  painter.restore();
}

QString TCanvasRenderer::RenderSvg(const TChart& chart, QSize size) {
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator svg;
  svg.setOutputDevice(&buffer);
  svg.setSize(size);
  svg.setViewBox(QRect(QPoint(0, 0), size));
  svg.setTitle(QString::fromStdString(chart.Title().Text));
  QPainter painter(&svg);
  Render(chart, painter, size);
  painter.end();
  return QString::fromUtf8(buffer.data());
}

}  // namespace korvex
