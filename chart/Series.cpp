/*
 * Data series hold points and keep two revision stamps, one for data and one for style, drawn from
 * one counter. Every setter that changes something takes a new stamp and tells the chart the
 * series is drawn in. Derived series build costly views of their data lazily: the colour range,
 * the surface grid and the triangulation are rebuilt only when the data revision differs from the
 * one they were built at. A series is adopted by its owner on construction and leaves both its
 * drawing chart and its owner on destruction.
 */
#include "chart/Series.h"

#include <algorithm>
#include <cmath>

#include "chart/Chart.h"
#include "chart/Triangulation.h"

namespace korvex {

namespace {
// Declared here so code above the definition below can call it.
std::uint64_t NextRevision();
bool Finite3(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}
// The first point initialises the box; later points only widen it. Each point adds r on every
// side, so a bubble counts with its full size.
void Grow(std::array<double, 3>& lo, std::array<double, 3>& hi, bool& any, double x, double y,
          double z, double r) {
  const double v[3] = {x, y, z};
  for (size_t k = 0; k < 3; ++k) {
    if (!any) {
      lo[k] = v[k] - r;
      hi[k] = v[k] + r;
    } else {
      lo[k] = std::min(lo[k], v[k] - r);
      hi[k] = std::max(hi[k], v[k] + r);
    }
  }
  any = true;
}
}  // namespace

namespace {
std::uint64_t NextRevision() {
  // One counter for all series: each call returns a value no earlier call returned, so a cached
  // revision can only match after the stamp it was taken from.
  static std::uint64_t counter = 0;
  return ++counter;
}
}  // namespace

TChartSeries::TChartSeries(TChart* owner)
    : Owner_(owner), DataRevision_(NextRevision()), StyleRevision_(NextRevision()) {
  if (Owner_) Owner_->Adopt(this);
}

TChartSeries::~TChartSeries() {
  // The series leaves the chart that draws it before the owner lets it go.
  if (Parent_) Parent_->Detach(this);
  if (Owner_) Owner_->Disown(this);
}

void TChartSeries::SetParentChart(TChart* chart) {
  // Setting the same chart again does nothing; otherwise the old chart is left before the new one
  // is joined.
  if (Parent_ == chart) return;
  if (Parent_) Parent_->Detach(this);
  Parent_ = chart;
  if (Parent_) Parent_->Attach(this);
}

void TChartSeries::SetActive(bool active) {
  if (Active_ == active) return;
  Active_ = active;
  StyleChanged();
}

void TChartSeries::SetSeriesColor(TColor color) {
  if (Color_ == color) return;
  Color_ = color;
  StyleChanged();
}

void TChartSeries::SetColorEachPoint(bool each) {
  if (ColorEachPoint_ == each) return;
  ColorEachPoint_ = each;
  StyleChanged();
}

TColor TChartSeries::ValueColor(int i) const {
  const TColor c = Point(i).Color;
  // The point's own colour is used only when colouring each point is on and the point has a colour
  // other than clTeeColor.
  return (!ColorEachPoint_ || c == clTeeColor) ? Color_ : c;
}

void TChartSeries::Clear() {
  // PointsCleared runs even when there are no points, so a derived series can drop its own data.
  // The revision is bumped only if points or that data went away.
  const bool extra = PointsCleared();
  if (Points_.empty() && !extra) return;
  Points_.clear();
  DataChanged();
}

void TChartSeries::AddPoint(TChartPoint p) {
  // Each point added bumps the data revision and notifies the chart.
  Points_.push_back(std::move(p));
  DataChanged();
}

void TChartSeries::DataChanged() {
  DataRevision_ = NextRevision();
  if (Parent_) Parent_->Changed();
}

void TChartSeries::SetLatticePlanes(bool planes) {
  if (LatticePlanes_ == planes) return;
  LatticePlanes_ = planes;
  StyleChanged();
}

void TChartSeries::StyleChanged() {
  StyleRevision_ = NextRevision();
  if (Parent_) Parent_->Changed();
}

// Points with any non-finite coordinate are skipped; a non-finite or non-positive radius counts as
// 0. For vectors the end point widens the box too. Returns false when no point counted, leaving lo
// and hi untouched.
bool TChartSeries::DataExtent(std::array<double, 3>& lo, std::array<double, 3>& hi) const {
  bool any = false;
  for (const TChartPoint& p : Points_) {
    const double r = std::isfinite(p.Radius) && p.Radius > 0 ? p.Radius : 0;  // the size drawn
    if (Finite3(p.X, p.Y, p.Z)) Grow(lo, hi, any, p.X, p.Y, p.Z, r);
    if (Kind() == TSeriesKind::Vector3D && Finite3(p.EndX, p.EndY, p.EndZ))
      Grow(lo, hi, any, p.EndX, p.EndY, p.EndZ, 0);
  }
  return any;
}

// --- point, bubble, vector ------------------------------------------------------------

TPoint3DSeries::TPoint3DSeries(TChart* owner) : TChartSeries(owner) {}

void TPoint3DSeries::AddXYZ(double x, double y, double z, const std::string& label, TColor color) {
  TChartPoint p;
  p.X = x;
  p.Y = y;
  p.Z = z;
  p.Label = label;
  p.Color = color;
  AddPoint(std::move(p));
}

TBubble3DSeries::TBubble3DSeries(TChart* owner) : TPoint3DSeries(owner) {
  // Bubbles are drawn as circles with no line between them.
  Pointer_.Style = TPointerStyle::psCircle;
  LinePen_.Visible = false;
}

void TBubble3DSeries::AddBubble(double x, double y, double z, double radius,
                                const std::string& label, TColor color) {
  TChartPoint p;
  p.X = x;
  p.Y = y;
  p.Z = z;
  p.Radius = radius;
  p.Label = label;
  p.Color = color;
  AddPoint(std::move(p));
}

TVector3DSeries::TVector3DSeries(TChart* owner) : TChartSeries(owner) {
  StartArrow_.Visible = false;
}

void TVector3DSeries::SetOnTop(bool onTop) {
  if (onTop == OnTop_) return;
  OnTop_ = onTop;
  StyleChanged();
}

void TVector3DSeries::AddVector(double x0, double y0, double z0, double x1, double y1, double z1,
                                const std::string& label, TColor color) {
  TChartPoint p;
  p.X = x0;
  p.Y = y0;
  p.Z = z0;
  p.EndX = x1;
  p.EndY = y1;
  p.EndZ = z1;
  p.Label = label;
  p.Color = color;
  AddPoint(std::move(p));
}

void TVector3DSeries::SetUseColorRange(bool use) {
  if (UseColorRange_ == use) return;
  UseColorRange_ = use;
  StyleChanged();
}

// --- surfaces -------------------------------------------------------------------------

TCustom3DSurfaceSeries::TCustom3DSurfaceSeries(TChart* owner) : TChartSeries(owner) {}

void TCustom3DSurfaceSeries::AddXYZ(double x, double y, double z, const std::string& label,
                                    TColor color) {
  TChartPoint p;
  p.X = x;
  p.Y = y;
  p.Z = z;
  p.Label = label;
  p.Color = color;
  AddPoint(std::move(p));
}

void TCustom3DSurfaceSeries::SetTransparency(int percent) {
  // Clamping before the comparison makes 150 and 100 the same setting.
  percent = std::clamp(percent, 0, 100);
  if (Transparency_ == percent) return;
  Transparency_ = percent;
  StyleChanged();
}

void TCustom3DSurfaceSeries::SetUseColorRange(bool use) {
  if (UseColorRange_ == use) return;
  UseColorRange_ = use;
  StyleChanged();
}

void TCustom3DSurfaceSeries::SetColorRange(TColor start, TColor end) {
  // No equality check: every call takes a new style revision.
  StartColor_ = start;
  EndColor_ = end;
  StyleChanged();
}

void TCustom3DSurfaceSeries::SetFastBrush(bool fast) {
  if (FastBrush_ == fast) return;
  FastBrush_ = fast;
  StyleChanged();
}

TColor TCustom3DSurfaceSeries::FillColor(int i) const {
  if (!UseColorRange_) return ValueColor(i);
  return RangeColor(YValue(i));
}

TColor TCustom3DSurfaceSeries::RangeColor(double y) const {
  // The Y range is computed again only after a data change.
  if (RangeRevision_ != DataRevision()) {
    RangeRevision_ = DataRevision();
    bool any = false;
    for (const TChartPoint& p : Points()) {
      // Non-finite heights are left out of the range; with none finite, the range is 0..0.
      if (!std::isfinite(p.Y)) continue;
      RangeLo_ = any ? std::min(RangeLo_, p.Y) : p.Y;
      RangeHi_ = any ? std::max(RangeHi_, p.Y) : p.Y;
      any = true;
    }
    if (!any) RangeLo_ = RangeHi_ = 0;
  }
  const double lo = RangeLo_, hi = RangeHi_;
  // Example: range 0..10, y 2.5 gives t = 0.25, so red going from 0 to 200 becomes 50. An empty
  // range or a non-finite y gives the start colour.
  const double t = (hi > lo && std::isfinite(y)) ? (y - lo) / (hi - lo) : 0.0;
  auto mix = [t](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * t)); };
  return RGBColor(mix(RedOf(StartColor_), RedOf(EndColor_)),
                  mix(GreenOf(StartColor_), GreenOf(EndColor_)),
                  mix(BlueOf(StartColor_), BlueOf(EndColor_)));
}

TSurfaceSeries::TSurfaceSeries(TChart* owner) : TCustom3DSurfaceSeries(owner) {}

void TSurfaceSeries::SetIrregularGrid(bool irregular) {
  if (IrregularGrid_ == irregular) return;
  IrregularGrid_ = irregular;
  // The grid setting counts as data, so the grid cache is rebuilt.
  DataChanged();
}

namespace {
// Sorted distinct values; values closer than a relative 1e-9 of the range count as one.
std::vector<double> DistinctValues(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::vector<double> out;
  if (v.empty()) return out;
  // The tolerance scales with the larger magnitude or the spread. For values 0, 1e-12 and 5 it is
  // 5e-9, so 1e-12 merges with 0.
  const double tol =
      1e-9 * std::max({1e-300, std::fabs(v.front()), std::fabs(v.back()), v.back() - v.front()});
  for (double x : v)
    if (out.empty() || x - out.back() > tol) out.push_back(x);
  return out;
}
size_t NearestIndex(const std::vector<double>& sorted, double x) {
  auto it = std::lower_bound(sorted.begin(), sorted.end(), x);
  // Past the last value, the last index is taken. On a tie between neighbours, the upper one wins.
  if (it == sorted.end()) return sorted.size() - 1;
  if (it != sorted.begin() && (x - *(it - 1)) < (*it - x)) --it;
  return static_cast<size_t>(it - sorted.begin());
}
}  // namespace

const TSurfaceGrid& TSurfaceSeries::Grid() const {
  if (GridRevision_ == DataRevision()) return Grid_;
  GridRevision_ = DataRevision();
  TSurfaceGrid g;
  std::vector<double> xs, zs;
  const auto& pts = Points();
  // A point with a non-finite height still puts its grid lines in: it is a hole.
  for (const TChartPoint& p : pts)
    if (std::isfinite(p.X) && std::isfinite(p.Z)) {
      xs.push_back(p.X);
      zs.push_back(p.Z);
    }
  g.Xs = DistinctValues(std::move(xs));
  g.Zs = DistinctValues(std::move(zs));
  // Nodes are stored x-major (index ix · Zs.size() + iz); -1 marks a node with no point.
  g.PointAt.assign(g.Xs.size() * g.Zs.size(), -1);
  for (size_t i = 0; i < pts.size(); ++i) {
    const TChartPoint& p = pts[i];
    // When two points fall on one node, the later one wins.
    if (!Finite3(p.X, p.Y, p.Z)) continue;
    g.PointAt[NearestIndex(g.Xs, p.X) * g.Zs.size() + NearestIndex(g.Zs, p.Z)] =
        static_cast<int>(i);
  }
  // Cells exist only when there are two or more distinct x and two or more distinct z values.
  if (g.Xs.size() > 1 && g.Zs.size() > 1)
    g.InCells.assign((g.Xs.size() - 1) * (g.Zs.size() - 1), 0);
  for (size_t ix = 0; ix + 1 < g.Xs.size(); ++ix)
    for (size_t iz = 0; iz + 1 < g.Zs.size(); ++iz) {
      // The corners run round the cell: (ix,iz), (ix+1,iz), (ix+1,iz+1), (ix,iz+1).
      const std::array<int, 4> c = {g.NodeIndex(ix, iz), g.NodeIndex(ix + 1, iz),
                                    g.NodeIndex(ix + 1, iz + 1), g.NodeIndex(ix, iz + 1)};
      // A cell is kept only when all four corners give non-negative indices; InCells records which
      // cells are kept.
      if (c[0] >= 0 && c[1] >= 0 && c[2] >= 0 && c[3] >= 0) {
        g.Cells.push_back(c);
        g.InCells[ix * (g.Zs.size() - 1) + iz] = 1;
      }
    }
  if (Shape_ && Shape_->Inside) {
    // Bit 0 holds the Inside test and bit c + 1 holds crease c. With 31 creases at most, the
    // highest bit used, 2u << 30, is bit 31 of the 32-bit word.
    const size_t creases = std::min<size_t>(Shape_->Creases.size(), 31);
    g.Sides.assign(g.Xs.size() * g.Zs.size(), 0);
    for (size_t ix = 0; ix < g.Xs.size(); ++ix)
      for (size_t iz = 0; iz < g.Zs.size(); ++iz) {
        const double x = g.Xs[ix], z = g.Zs[iz];
        std::uint32_t side = Shape_->Inside(x, z) >= 0 ? 1u : 0u;
        for (size_t c = 0; c < creases; ++c)
          if (Shape_->Creases[c](x, z) >= 0) side |= 2u << c;
        g.Sides[ix * g.Zs.size() + iz] = side;
      }
  }
  Grid_ = std::move(g);
  return Grid_;
}

void TSurfaceSeries::SetShape(std::shared_ptr<const TSurfaceShape> shape) {
  Shape_ = std::move(shape);
  // A new shape counts as a data change, so the grid with its Sides is rebuilt.
  DataChanged();
}

bool TSurfaceSeries::PointsCleared() {
  // Clear drops the shape and reports whether one was set, so the revision moves even when the
  // series held no points.
  const bool any = Shape_ != nullptr;
  Shape_.reset();
  return any;
}

TColor TSurfaceSeries::ColorAtHeight(double y) const {
  return UseColorRange() ? RangeColor(y) : SeriesColor();
}

TTriSurfaceSeries::TTriSurfaceSeries(TChart* owner) : TCustom3DSurfaceSeries(owner) {
  Border_.Color = clWhite;
}

void TTriSurfaceSeries::SetGround(bool ground) {
  if (ground == Ground_) return;
  Ground_ = ground;
  StyleChanged();
}

const TTriSurfaceSeries::TTriangulation& TTriSurfaceSeries::Triangulation() const {
  if (TriRevision_ == DataRevision()) return Tri_;
  // Every point goes to the triangulation, in point order; the boundary edges come from the
  // triangles it returns.
  TriRevision_ = DataRevision();
  std::vector<TVec3> pts;
  pts.reserve(Points().size());
  for (const TChartPoint& p : Points()) pts.push_back({p.X, p.Y, p.Z});
  Tri_.Triangles = TriangulatePlanar(pts);
  Tri_.BoundaryEdges = BoundaryEdges(Tri_.Triangles);
  return Tri_;
}

}  // namespace korvex
