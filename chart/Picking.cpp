/*
 * Maps between screen pixels and the points of a series, using the chart's projection at a given
 * view size. PickBubble hit-tests a 3-D bubble series. It prefers the bubble whose drawn disc
 * contains the pixel and has the smallest projected depth; otherwise it takes the centre nearest
 * the pixel within MinPickRadius. ProjectedPoint gives one point's screen position and drawn
 * radius.
 */
#include "chart/Picking.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "chart/Chart.h"
#include "chart/Projection.h"

namespace korvex {

namespace {

bool Finite3(const TChartPoint& p) {
  return std::isfinite(p.X) && std::isfinite(p.Y) && std::isfinite(p.Z);
}

// The disc radius the renderers give a bubble: its radius in axis units at the depth's scale,
// at least the smallest sphere of the chart's look.
double DrawnRadius(const TChart& chart, const TProjection& proj, const TChartPoint& p,
                   double depth) {
  // A radius of 0.2 at a scale of 50 gives 10 px. A radius of 0.02 gives 1 px, which a
  // MinSpherePixels of 4 raises to 4.
  if (!std::isfinite(p.Radius) || p.Radius <= 0) return 0;
  const double r = std::max(p.Radius * proj.ScaleAt(depth), chart.Look().MinSpherePixels);
  return std::isfinite(r) ? r : 0;
}

}  // namespace

int PickBubble(const TChart& chart, const TChartSeries& series, int width, int height, double px,
               double py) {
  // Returns -1 for any other series kind, for an inactive series and for a non-finite pixel.
  if (series.Kind() != TSeriesKind::Bubble3D || !series.Active() || !std::isfinite(px) ||
      !std::isfinite(py))
    return -1;
  const TProjection proj = TProjection::ForChart(chart, width, height);
  int front = -1, nearest = -1;
  double frontDepth = std::numeric_limits<double>::infinity();
  // A centre counts only within MinPickRadius; because the test is <=, ties go to the later index.
  double nearestDistance = MinPickRadius;
  const std::vector<TChartPoint>& points = series.Points();
  for (size_t i = 0; i < points.size(); ++i) {
    const TChartPoint& p = points[i];
    if (!Finite3(p) || !std::isfinite(p.Radius)) continue;
    const auto c = proj.Project(p.X, p.Y, p.Z);
    const double distance = std::hypot(c[0] - px, c[1] - py);
    if (!std::isfinite(distance)) continue;
    if (distance <= DrawnRadius(chart, proj, p, c[2]) && c[2] < frontDepth) {
      frontDepth = c[2];
      front = static_cast<int>(i);
    }
    if (distance <= nearestDistance) {
      nearestDistance = distance;
      nearest = static_cast<int>(i);
    }
  }
  // A disc hit wins over a merely nearby centre.
  return front >= 0 ? front : nearest;
}

bool ProjectedPoint(const TChart& chart, const TChartSeries& series, int i, int width, int height,
                    double& px, double& py, double& radiusPx) {
  // Returns false for an index out of range or a non-finite point; radiusPx is 0 when the point
  // has no positive radius.
  if (i < 0 || i >= series.Count()) return false;
  const TChartPoint& p = series.Point(i);
  if (!Finite3(p)) return false;
  const TProjection proj = TProjection::ForChart(chart, width, height);
  const auto c = proj.Project(p.X, p.Y, p.Z);
  px = c[0];
  py = c[1];
  radiusPx = DrawnRadius(chart, proj, p, c[2]);
  return std::isfinite(px) && std::isfinite(py);
}

}  // namespace korvex
