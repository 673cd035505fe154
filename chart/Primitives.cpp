#include "chart/Primitives.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "chart/Chart.h"

namespace korvex {

int AlphaOf(int transparencyPercent) {
  return static_cast<int>(
      std::lround(255.0 * (100 - std::clamp(transparencyPercent, 0, 100)) / 100.0));
}

namespace {

// Arrowhead size in pixels for an arrow width w, all of it times scale.
void ArrowheadSize(int w, double scale, double& halfWidth, double& length) {
  halfWidth = (1.5 * std::max(1, w) + 3) * scale;
  length = (3.0 * std::max(1, w) + 8) * scale;
}

bool Finite3(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// A pen width in pixels as drawn under the look.
float PenWidth(int width, const TChartLook& look) {
  return static_cast<float>(width * look.LineScale);
}

// A colour with alpha as drawn under the look.
TRgba Rgba(TColor c, int alpha, const TChartLook& look) { return RgbaOf(look.Color(c), alpha); }

TPrimSegment Segment(const TChartPoint& a, const TChartPoint& b, TRgba color, const TChartPen& pen,
                     TPenEndStyle cap, bool split, const TChartLook& look) {
  return {
      {a.X, a.Y, a.Z}, {b.X, b.Y, b.Z}, color, PenWidth(pen.Width, look), pen.Style, cap, split};
}

// Each edge of the faces once, as a pair of vertex indices.
std::vector<std::array<unsigned, 2>> UniqueEdges(const std::vector<TPrimMesh::TFace>& faces) {
  std::vector<std::array<unsigned, 2>> edges;
  std::unordered_set<std::uint64_t> seen;
  seen.reserve(faces.size() * 3);
  for (const auto& f : faces)
    for (unsigned k = 0; k < f.Count; ++k) {
      const unsigned a = f.V[k], b = f.V[(k + 1) % f.Count];
      const std::uint64_t key = (static_cast<std::uint64_t>(std::min(a, b)) << 32) | std::max(a, b);
      if (seen.insert(key).second) edges.push_back({a, b});
    }
  return edges;
}

// The cells of a height field as drawn at this scale: cells under kMergedCellPixels are merged
// k by k (through the true grid nodes), k up to 8. A block with a hole inside is split in four,
// and so on down to single cells, so that the cells along the hole stay merged as far as they
// are whole. A merged cell is at most twice
// that size, so a sphere of 300 pixels' radius drawn from such cells departs from the true
// outline by less than a pixel (chord 48 px, sagitta 48^2 / (8 * 300) = 0.96 px). Finer cells
// cost the software renderers one triangle setup each without changing the picture.
constexpr double kMergedCellPixels = 24;

size_t MergeFactor(const TSurfaceGrid& g, double pixelsPerUnit) {
  const size_t nx = g.Xs.size(), nz = g.Zs.size();
  if (nx <= 2 || nz <= 2) return 1;
  const double cellPx = std::min((g.Xs.back() - g.Xs.front()) / static_cast<double>(nx - 1),
                                 (g.Zs.back() - g.Zs.front()) / static_cast<double>(nz - 1)) *
                        pixelsPerUnit;
  // Clamped in floating point: cells of a fraction of a pixel give a ratio far beyond any
  // integer, whose conversion would be undefined.
  const double ratio = kMergedCellPixels / cellPx;
  return !(cellPx > 0) || !(ratio >= 1) ? 1 : ratio >= 8 ? 8 : static_cast<size_t>(ratio);
}

enum class TBlockSide { Whole, Cut, Outside };
TBlockSide BlockSide(const TSurfaceGrid& g, size_t x0, size_t x1, size_t z0, size_t z1);

// The merged cells to draw. With cut given (a shaped surface), the blocks that an edge or a
// crease of the shape crosses go there as [x0, x1, z0, z1] instead, whole blocks of k by k
// cells at most, so that a cut costs no more faces than the block it crosses.
std::vector<std::array<int, 4>> DrawnCells(const TSurfaceGrid& g, size_t k,
                                           std::vector<std::array<size_t, 4>>* cut) {
  if (k <= 1 && cut == nullptr) return g.Cells;
  const size_t nx = g.Xs.size(), nz = g.Zs.size();
  std::vector<std::array<int, 4>> cells;
  if (nx < 2 || nz < 2) return cells;
  // The whole cells of [x0, x1) x [z0, z1): one face when all are whole, else the four quarters.
  const auto emit = [&](auto&& self, size_t x0, size_t x1, size_t z0, size_t z1) -> void {
    if (x0 >= x1 || z0 >= z1) return;
    bool full = true;
    for (size_t a = x0; a < x1 && full; ++a)
      for (size_t c = z0; c < z1 && full; ++c) full = g.IsCell(a, c);
    if (full) {
      cells.push_back(
          {g.NodeIndex(x0, z0), g.NodeIndex(x1, z0), g.NodeIndex(x1, z1), g.NodeIndex(x0, z1)});
      return;
    }
    if (x1 - x0 == 1 && z1 - z0 == 1) return;
    const size_t xm = x0 + (x1 - x0 + 1) / 2, zm = z0 + (z1 - z0 + 1) / 2;
    self(self, x0, xm, z0, zm);
    self(self, xm, x1, z0, zm);
    self(self, xm, x1, zm, z1);
    self(self, x0, xm, zm, z1);
  };
  const size_t step = std::max<size_t>(k, 1);
  for (size_t ix = 0; ix + 1 < nx; ix += step)
    for (size_t iz = 0; iz + 1 < nz; iz += step) {
      const size_t x1 = std::min(ix + step, nx - 1), z1 = std::min(iz + step, nz - 1);
      if (cut != nullptr) {
        const TBlockSide side = BlockSide(g, ix, x1, iz, z1);
        if (side == TBlockSide::Cut) cut->push_back({ix, x1, iz, z1});
        if (side != TBlockSide::Whole) continue;
      }
      emit(emit, ix, x1, iz, z1);
    }
  return cells;
}

// Faces over points of a surface series; only the points they use become vertices.
template <size_t N>
void AddFaces(TPrimMesh& mesh, const TCustom3DSurfaceSeries& s,
              const std::vector<std::array<int, N>>& faces, int alpha, const TChartLook& look,
              std::vector<int>& vid) {
  const auto& pts = s.Points();
  vid.assign(pts.size(), -1);
  mesh.Faces.reserve(faces.size());
  for (const auto& f : faces) {
    TPrimMesh::TFace face{{0, 0, 0, 0}, static_cast<unsigned char>(N)};
    for (size_t k = 0; k < N; ++k) {
      const size_t i = static_cast<size_t>(f[k]);
      int& slot = vid[i];
      if (slot < 0) {
        slot = static_cast<int>(mesh.Vertices.size());
        mesh.Vertices.push_back({pts[i].X, pts[i].Y, pts[i].Z});
        mesh.Colors.push_back(Rgba(s.FillColor(f[k]), alpha, look));
      }
      face.V[k] = static_cast<unsigned>(slot);
    }
    mesh.Faces.push_back(face);
  }
}

// The transparency a surface is drawn with: lattice planes get at least the look's.
int SurfaceTransparency(const TCustom3DSurfaceSeries& s, const TChartLook& look) {
  const int t = s.Transparency();
  return s.LatticePlanes() ? std::max(t, look.PlaneTransparency) : t;
}

// A point of the x-z plane of a height field.
struct TFlat {
  double x, z;
  bool between;  // a grid node on a side of a block, not one of its corners
  long node;     // the grid node it is (index into TSurfaceGrid::Sides), -1 for a cut point
};

// The part of a polygon on one side of a curve g = 0 (Sutherland-Hodgman against it): where
// g >= 0 for keep > 0, where g < 0 otherwise, so that the two parts share no point. Where a
// side crosses the curve the crossing is found by regula falsi on g along the side and placed
// at the end of the last bracket on the kept side, so that a part takes its heights from its
// own side of a crease where the surface jumps. At grid nodes the side is the grid's bit.
std::vector<TFlat> ClipAlong(const std::vector<TFlat>& poly, const TSurfaceShape::TField& g,
                             double keep, const TSurfaceGrid& grid, std::uint32_t bit) {
  std::vector<TFlat> out;
  const size_t n = poly.size();
  if (n == 0) return out;
  const auto kept = [keep](double v) { return (v >= 0) == (keep > 0); };
  std::vector<char> in(n);
  for (size_t i = 0; i < n; ++i) {
    const TFlat& p = poly[i];
    in[i] = p.node >= 0 ? ((grid.Sides[static_cast<size_t>(p.node)] & bit) != 0) == (keep > 0)
                        : kept(g(p.x, p.z));
  }
  for (size_t i = 0; i < n; ++i) {
    const TFlat& p = poly[i];
    const TFlat& q = poly[(i + 1) % n];
    if (in[i]) out.push_back(p);
    if (in[i] == in[(i + 1) % n]) continue;
    // Regula falsi (Illinois) on the bracket [a, b] along p -> q, a on the kept side.
    const auto at = [&](double f) { return g(p.x + f * (q.x - p.x), p.z + f * (q.z - p.z)); };
    double a = in[i] ? 0.0 : 1.0, b = 1 - a;
    double ga = at(a), gb = at(b);
    int lastMoved = 0;
    for (int step = 0; step < 40 && std::fabs(b - a) > 1e-7; ++step) {
      double m = ga != gb ? a + (b - a) * ga / (ga - gb) : (a + b) / 2;
      if (!(m > std::min(a, b) && m < std::max(a, b))) m = (a + b) / 2;
      const double gm = at(m);
      if (kept(gm)) {
        a = m, ga = gm;
        if (lastMoved == 1) gb /= 2;
        lastMoved = 1;
      } else {
        b = m, gb = gm;
        if (lastMoved == -1) ga /= 2;
        lastMoved = -1;
      }
    }
    out.push_back({p.x + a * (q.x - p.x), p.z + a * (q.z - p.z), false, -1});
  }
  return out;
}

// Whether the block [x0, x1] x [z0, z1] of grid lines meets an edge or a crease of the shape
// (a node of it outside, or a crease with nodes on both sides), or lies wholly outside.
TBlockSide BlockSide(const TSurfaceGrid& g, size_t x0, size_t x1, size_t z0, size_t z1) {
  const size_t nz = g.Zs.size();
  std::uint32_t all = ~0u, any = 0;
  for (size_t a = x0; a <= x1; ++a)
    for (size_t c = z0; c <= z1; ++c) {
      all &= g.Sides[a * nz + c];
      any |= g.Sides[a * nz + c];
    }
  if ((any & 1u) == 0) return TBlockSide::Outside;
  return (all & 1u) == 0 || ((all ^ any) & ~1u) != 0 ? TBlockSide::Cut : TBlockSide::Whole;
}

// A block that an edge or a crease of the shape crosses, as drawn: the block's outline (with the
// grid nodes on its sides, so that a curve that enters and leaves one side is seen) clipped to
// the inside and split along each crease that crosses it, with the nodes between the block's
// corners taken out again and heights from the shape. Each part is a fan of quadrilaterals (and
// a triangle where its corners are odd); the pen traces the parts' sides.
void AddCutBlock(TPrimMesh& m, const TSurfaceSeries& s, const TSurfaceGrid& g, size_t x0, size_t x1,
                 size_t z0, size_t z1, int alpha, const TChartLook& look, bool traced,
                 const std::array<bool, 4>& traceSides, std::vector<int>& vid) {
  const TSurfaceShape& shape = *s.Shape();
  const size_t nz = g.Zs.size();
  std::vector<TFlat> outline;
  const auto node = [&](size_t a, size_t c, bool between) {
    outline.push_back({g.Xs[a], g.Zs[c], between, static_cast<long>(a * nz + c)});
  };
  for (size_t a = x0; a < x1; ++a) node(a, z0, a != x0);
  for (size_t c = z0; c < z1; ++c) node(x1, c, c != z0);
  for (size_t a = x1; a > x0; --a) node(a, z1, a != x1);
  for (size_t c = z1; c > z0; --c) node(x0, c, c != z1);
  std::vector<std::vector<TFlat>> parts{ClipAlong(outline, shape.Inside, 1, g, 1u)};
  const size_t creases = std::min<size_t>(shape.Creases.size(), 31);
  for (size_t c = 0; c < creases; ++c) {
    const std::uint32_t bit = 2u << c;
    bool on = false, off = false;
    for (size_t a = x0; a <= x1; ++a)
      for (size_t b = z0; b <= z1; ++b) (g.Sides[a * nz + b] & bit ? on : off) = true;
    if (!on || !off) continue;
    std::vector<std::vector<TFlat>> split;
    for (const auto& part : parts)
      for (double keep : {1.0, -1.0}) {
        std::vector<TFlat> piece = ClipAlong(part, shape.Creases[c], keep, g, bit);
        if (piece.size() >= 3) split.push_back(std::move(piece));
      }
    parts = std::move(split);
  }
  for (auto& part : parts) {
    std::erase_if(part, [](const TFlat& p) { return p.between; });
    const unsigned n = static_cast<unsigned>(part.size());
    if (n < 3) continue;
    // A corner at a grid node shares the node's vertex with the merged cells beside it, so the
    // surface stays one smooth mesh; a cut point is a vertex of its own.
    std::vector<unsigned> at(n);
    for (unsigned i = 0; i < n; ++i) {
      const TFlat& p = part[i];
      const int point = p.node >= 0 ? g.PointAt[static_cast<size_t>(p.node)] : -1;
      if (point >= 0 && vid[static_cast<size_t>(point)] >= 0) {
        at[i] = static_cast<unsigned>(vid[static_cast<size_t>(point)]);
        continue;
      }
      at[i] = static_cast<unsigned>(m.Vertices.size());
      if (point >= 0) {
        vid[static_cast<size_t>(point)] = static_cast<int>(at[i]);
        const TChartPoint& q = s.Points()[static_cast<size_t>(point)];
        m.Vertices.push_back({q.X, q.Y, q.Z});
        m.Colors.push_back(Rgba(s.FillColor(point), alpha, look));
      } else {
        const double y = shape.Height(p.x, p.z);
        m.Vertices.push_back({p.x, std::isfinite(y) ? y : 0.0, p.z});
        m.Colors.push_back(Rgba(s.ColorAtHeight(y), alpha, look));
      }
    }
    // Which sides of the part the pen traces: all but those along a side of the block that
    // the neighbouring block traces already.
    std::vector<char> outer(n);
    for (unsigned i = 0; i < n; ++i) {
      const TFlat &p = part[i], &q = part[(i + 1) % n];
      const bool along[4] = {p.x == g.Xs[x0] && q.x == g.Xs[x0], p.x == g.Xs[x1] && q.x == g.Xs[x1],
                             p.z == g.Zs[z0] && q.z == g.Zs[z0],
                             p.z == g.Zs[z1] && q.z == g.Zs[z1]};
      outer[i] = 1;
      for (int side = 0; side < 4; ++side)
        if (along[side] && !traceSides[static_cast<size_t>(side)]) outer[i] = 0;
      if (traced && outer[i]) m.Edges.push_back({at[i], at[(i + 1) % n]});
    }
    // Fan faces from corner 0; their sides from corner 0 to an inner corner are no outline. A
    // part of three or four corners is one face with all its sides outlined: the canvas draws it
    // as one piece, the few sides it shares with a neighbour twice.
    const auto bit = [&](unsigned side, unsigned char value) -> unsigned char {
      return n <= 4 || outer[side] ? value : 0;
    };
    for (unsigned i = 1; i + 1 < n; i += 2) {
      const unsigned char fromFirst = i == 1 ? bit(0, 1) : 0;
      if (i + 2 < n) {
        const unsigned char back = i + 2 == n - 1 ? bit(n - 1, 8) : 0;
        m.Faces.push_back(
            {{at[0], at[i], at[i + 1], at[i + 2]},
             4,
             static_cast<unsigned char>(fromFirst | bit(i, 2) | bit(i + 1, 4) | back)});
      } else {
        m.Faces.push_back({{at[0], at[i], at[i + 1], 0},
                           3,
                           static_cast<unsigned char>(fromFirst | bit(i, 2) | bit(n - 1, 4))});
      }
    }
  }
}

void DecomposeSurface(TSeriesPrimitives& out, const TSurfaceSeries& s, double pixelsPerUnit,
                      const TChartLook& look) {
  const int alpha = AlphaOf(SurfaceTransparency(s, look));
  out.Transparent = alpha < 255;
  if (alpha == 0) return;
  TPrimMesh& m = out.Mesh;
  const TSurfaceGrid& g = s.Grid();
  const size_t k = MergeFactor(g, pixelsPerUnit);
  const bool shaped = s.Shape() != nullptr && !g.Sides.empty() && s.Shape()->Height;
  // The blocks an edge or a crease crosses are cut; the rest are drawn as merged cells.
  std::vector<std::array<size_t, 4>> cut;
  std::vector<int> vid;
  AddFaces(m, s, DrawnCells(g, k, shaped ? &cut : nullptr), alpha, look, vid);
  m.Smooth = true;
  m.Seams = !s.FastBrush();
  const bool traced = s.Pen().Drawn();
  if (traced) {
    m.Pen = {true, Rgba(s.Pen().Color, 255, look), PenWidth(s.Pen().Width, look), s.Pen().Style};
    m.Edges = UniqueEdges(m.Faces);
  }
  // A side between two cut blocks is traced by the block right of it or above it; a side
  // next to a whole block by that block; a side on the border of the grid by the cut block.
  const size_t nx = g.Xs.size(), nz = g.Zs.size();
  const auto cutAt = [&](size_t a0, size_t a1, size_t c0, size_t c1) {
    return BlockSide(g, a0, a1, c0, c1) != TBlockSide::Whole;
  };
  for (const auto& b : cut) {
    const std::array<bool, 4> sides = {
        b[0] == 0 || cutAt(b[0] - std::min(k, b[0]), b[0], b[2], b[3]), b[1] + 1 >= nx,
        b[2] == 0 || cutAt(b[0], b[1], b[2] - std::min(k, b[2]), b[2]), b[3] + 1 >= nz};
    AddCutBlock(m, s, g, b[0], b[1], b[2], b[3], alpha, look, traced, sides, vid);
  }
}

void DecomposeTriSurface(TSeriesPrimitives& out, const TTriSurfaceSeries& s,
                         const TChartLook& look) {
  out.Ground = s.Ground();
  const int alpha = AlphaOf(SurfaceTransparency(s, look));
  out.Transparent = alpha < 255;
  if (alpha == 0) return;
  const auto& t = s.Triangulation();
  TPrimMesh& m = out.Mesh;
  std::vector<int> vid;
  AddFaces(m, s, t.Triangles, alpha, look, vid);
  m.Seams = true;
  if (s.Pen().Drawn()) {
    const TRgba pen = Rgba(s.Pen().Color, 255, look);
    for (const auto& e : UniqueEdges(m.Faces)) {
      const auto &a = m.Vertices[e[0]], &b = m.Vertices[e[1]];
      out.Segments.push_back({{a[0], a[1], a[2]},
                              {b[0], b[1], b[2]},
                              pen,
                              PenWidth(s.Pen().Width, look),
                              s.Pen().Style,
                              TPenEndStyle::esRound,
                              true});
    }
  }
  if (s.Border().Drawn()) {
    const auto& pts = s.Points();
    const TRgba pen = Rgba(s.Border().Color, 255, look);
    for (const auto& e : t.BoundaryEdges)
      out.Segments.push_back(Segment(pts[static_cast<size_t>(e[0])], pts[static_cast<size_t>(e[1])],
                                     pen, s.Border(), TPenEndStyle::esRound, true, look));
  }
}

void DecomposePoints(TSeriesPrimitives& out, const TPoint3DSeries& s, double pixelsPerUnit,
                     const TChartLook& look) {
  const auto& pts = s.Points();
  const TChartPen& lp = s.LinePen();
  if (lp.Drawn())
    for (size_t i = 1; i < pts.size(); ++i) {
      const TChartPoint &a = pts[i - 1], &b = pts[i];
      if (Finite3(a.X, a.Y, a.Z) && Finite3(b.X, b.Y, b.Z))
        out.Segments.push_back(
            Segment(a, b, Rgba(lp.Color, 255, look), lp, lp.EndStyle, false, look));
    }
  const TSeriesPointer& ptr = s.Pointer();
  const int alpha = AlphaOf(ptr.Transparency);
  if (!ptr.Visible || alpha == 0) return;
  out.Transparent = alpha < 255;
  out.PointOutline = {ptr.Pen.Drawn(), Rgba(ptr.Pen.Color, alpha, look),
                      PenWidth(ptr.Pen.Width, look), ptr.Pen.Style};
  out.MarkerSize = static_cast<float>(ptr.Size);
  out.MarkerShape = ptr.Style;
  const bool bubbles = s.Kind() == TSeriesKind::Bubble3D;
  // The smallest radius drawn, in axis units at this scale.
  const double least = look.MinSpherePixels > 0 && pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit)
                           ? look.MinSpherePixels / pixelsPerUnit
                           : 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    const TChartPoint& q = pts[i];
    if (!Finite3(q.X, q.Y, q.Z)) continue;
    // The pointer's own colour, where it has one, wins over the point's.
    const TRgba fill =
        Rgba(ptr.Color != clTeeColor ? ptr.Color : s.ValueColor(static_cast<int>(i)), alpha, look);
    if (!bubbles)
      out.Markers.push_back({{q.X, q.Y, q.Z}, fill});
    else if (std::isfinite(q.Radius) &&
             q.Radius > 0)  // none, a negative or an infinite one covers no pixel
      out.Spheres.push_back({{q.X, q.Y, q.Z}, std::max(q.Radius, least), fill});
  }
}

void DecomposeVectors(TSeriesPrimitives& out, const TVector3DSeries& s, const TChartLook& look) {
  const auto& pts = s.Points();
  const TChartPen& pen = s.Pen();
  out.OnTop = s.OnTop();
  for (size_t i = 0; i < pts.size(); ++i) {
    const TChartPoint& q = pts[i];
    if (!Finite3(q.X, q.Y, q.Z) || !Finite3(q.EndX, q.EndY, q.EndZ)) continue;
    const TRgba col = Rgba(s.ValueColor(static_cast<int>(i)), 255, look);
    const double d[3] = {q.EndX - q.X, q.EndY - q.Y, q.EndZ - q.Z};
    const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    float heads[2] = {0, 0};  // start, end
    if (len > 0 && std::isfinite(len)) {
      const TArrowHead* ends[2] = {&s.StartArrow(), &s.EndArrow()};
      for (int e = 1; e >= 0; --e) {
        if (!ends[e]->Visible) continue;
        double hw, hl;
        ArrowheadSize(ends[e]->Width, look.LineScale, hw, hl);
        const double sign = e == 1 ? 1 : -1;
        TPrimArrowhead h{{e == 1 ? q.EndX : q.X, e == 1 ? q.EndY : q.Y, e == 1 ? q.EndZ : q.Z},
                         {sign * d[0] / len, sign * d[1] / len, sign * d[2] / len},
                         len,
                         static_cast<float>(hw),
                         static_cast<float>(hl),
                         col};
        out.Arrowheads.push_back(h);
        heads[e] = static_cast<float>(hl);
      }
    }
    if (!pen.Drawn()) continue;
    TChartPoint end;
    end.X = q.EndX, end.Y = q.EndY, end.Z = q.EndZ;
    TPrimSegment seg = Segment(q, end, col, pen, pen.EndStyle, true, look);
    seg.HeadA = heads[0];
    seg.HeadB = heads[1];
    out.Segments.push_back(seg);
  }
}

}  // namespace

TSeriesPrimitives Decompose(const TChartSeries& series, double pixelsPerUnit) {
  const TChart* chart = series.ParentChart();
  return Decompose(series, pixelsPerUnit, chart != nullptr ? chart->Look() : TChartLook{});
}

TSeriesPrimitives Decompose(const TChartSeries& series, double pixelsPerUnit,
                            const TChartLook& look) {
  TSeriesPrimitives out;
  switch (series.Kind()) {
    case TSeriesKind::Surface:
      DecomposeSurface(out, static_cast<const TSurfaceSeries&>(series), pixelsPerUnit, look);
      break;
    case TSeriesKind::TriSurface:
      DecomposeTriSurface(out, static_cast<const TTriSurfaceSeries&>(series), look);
      break;
    case TSeriesKind::Point3D:
    case TSeriesKind::Bubble3D:
      DecomposePoints(out, static_cast<const TPoint3DSeries&>(series), pixelsPerUnit, look);
      break;
    case TSeriesKind::Vector3D:
      DecomposeVectors(out, static_cast<const TVector3DSeries&>(series), look);
      break;
  }
  return out;
}

}  // namespace korvex

namespace korvex {

namespace {

// Faces of height fields curve, and meshes of many faces are surfaces, not flat shapes;
// planes are looked for among the faces of small flat meshes only.
constexpr size_t kMaxFlatFaces = 64;
constexpr size_t kMaxSummarySegments = 64;

bool SamePlane(const std::array<double, 4>& a, const std::array<double, 4>& b, double tolerance) {
  const double dot = a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
  if (dot > 0) return dot > 1 - 1e-9 && std::fabs(a[3] - b[3]) <= tolerance;
  return dot < -(1 - 1e-9) && std::fabs(a[3] + b[3]) <= tolerance;
}

}  // namespace

TPlaneSummary SummarizePlanes(const TSeriesPrimitives& prim) {
  TPlaneSummary out;
  const TPrimMesh& m = prim.Mesh;
  if (!m.Smooth && m.Faces.size() <= kMaxFlatFaces) {
    for (const TPrimMesh::TFace& f : m.Faces) {
      const auto& a = m.Vertices[f.V[0]];
      const auto& b = m.Vertices[f.V[1]];
      const auto& c = m.Vertices[f.V[f.Count - 1]];
      const double u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
      const double v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
      double n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2],
                     u[0] * v[1] - u[1] * v[0]};
      const double len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
      if (!(len > 0) || !std::isfinite(len)) continue;
      for (double& x : n) x /= len;
      const std::array<double, 4> plane{n[0], n[1], n[2], n[0] * a[0] + n[1] * a[1] + n[2] * a[2]};
      // A quadrilateral whose fourth corner is off the plane of the first three is no plane.
      bool flat = true;
      for (unsigned k = 0; k < f.Count && flat; ++k) {
        const auto& p = m.Vertices[f.V[k]];
        flat = std::fabs(n[0] * p[0] + n[1] * p[1] + n[2] * p[2] - plane[3]) <=
               1e-9 * (1 + std::fabs(plane[3]) + len);
      }
      if (!flat) continue;
      if (std::none_of(out.Planes.begin(), out.Planes.end(), [&](const auto& q) {
            return SamePlane(q, plane, 1e-12 * (1 + std::fabs(plane[3])));
          }))
        out.Planes.push_back(plane);
    }
  }
  if (prim.Segments.size() <= kMaxSummarySegments)
    for (const TPrimSegment& g : prim.Segments)
      out.Segments.push_back({g.A[0], g.A[1], g.A[2], g.B[0], g.B[1], g.B[2]});
  return out;
}

bool TCoplanarRanks::Any() const {
  return std::any_of(FaceRank.begin(), FaceRank.end(), [](int r) { return r > 0; }) ||
         std::any_of(SegmentOnFace.begin(), SegmentOnFace.end(), [](char c) { return c != 0; });
}

TCoplanarRanks RankCoplanar(const std::vector<const TPlaneSummary*>& series, double span) {
  const size_t n = series.size();
  TCoplanarRanks r;
  r.FaceRank.assign(n, 0);
  r.SegmentOnFace.assign(n, 0);
  const double tolerance = 1e-9 * std::max(1.0, std::isfinite(span) ? span : 1.0);
  for (size_t i = 0; i < n; ++i) {
    if (series[i] == nullptr) continue;
    for (size_t j = i + 1; j < n; ++j) {
      if (series[j] == nullptr) continue;
      const bool shared =
          std::any_of(series[i]->Planes.begin(), series[i]->Planes.end(), [&](const auto& p) {
            return std::any_of(series[j]->Planes.begin(), series[j]->Planes.end(),
                               [&](const auto& q) { return SamePlane(p, q, tolerance); });
          });
      if (shared) ++r.FaceRank[i];
    }
    for (size_t j = 0; j < n && !r.SegmentOnFace[i]; ++j) {
      if (j == i || series[j] == nullptr) continue;
      for (const auto& s : series[i]->Segments) {
        const auto on = [&](const std::array<double, 4>& p) {
          return std::fabs(p[0] * s[0] + p[1] * s[1] + p[2] * s[2] - p[3]) <= tolerance &&
                 std::fabs(p[0] * s[3] + p[1] * s[4] + p[2] * s[5] - p[3]) <= tolerance;
        };
        if (std::any_of(series[j]->Planes.begin(), series[j]->Planes.end(), on)) {
          r.SegmentOnFace[i] = 1;
          break;
        }
      }
    }
  }
  return r;
}

}  // namespace korvex
