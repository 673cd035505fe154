/*
 * Maps chart coordinates to screen pixels with a fixed rotation and uniform scale. ForChart takes
 * the chart's axis ranges, zoom, depth percent, offsets and view angles and fills a TProjection
 * once per size or view change. Project then moves each point to the centre of the axis box,
 * stretches its depth, rotates it and scales it onto the screen, keeping the view depth for
 * ordering. RotateByDrag turns a mouse drag into new rotation and elevation angles.
 */
#include "chart/Projection.h"

#include <algorithm>
#include <cmath>

#include "chart/Chart.h"

namespace korvex {

namespace {
constexpr double kPi = 3.14159265358979323846;
void Mul(const double a[3][3], const double b[3][3], double out[3][3]) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      out[i][j] = 0;
      for (int k = 0; k < 3; ++k) out[i][j] += a[i][k] * b[k][j];
    }
}
// C++ % keeps the sign of the dividend (-15 % 360 is -15), so 360 is added and the remainder taken
// again: -15 gives 345 and 725 gives 5.
int Wrap360(int d) { return ((d % 360) + 360) % 360; }
}  // namespace

std::array<double, 3> TProjection::RotateToView(double x, double y, double z) const {
  return {Rot[0][0] * x + Rot[0][1] * y + Rot[0][2] * z,
          Rot[1][0] * x + Rot[1][1] * y + Rot[1][2] * z,
          Rot[2][0] * x + Rot[2][1] * y + Rot[2][2] * z};
}

double TProjection::ScaleAt(double depth) const {
  if (EyeDistance <= 0) return Scale;
  // With a positive eye distance, nearer points (negative depth) grow: eye 10, depth -5 doubles
  // Scale. The denominator is held at 1e-3 of the eye distance or more, so a point at or behind
  // the eye keeps a finite, positive scale.
  return Scale * EyeDistance / std::max(EyeDistance + depth, 1e-3 * EyeDistance);
}

std::array<double, 3> TProjection::Project(double x, double y, double z) const {
  const auto v = RotateToView(x - Center[0], y - Center[1], (z - Center[2]) * DepthFactor);
  const double s = ScaleAt(v[2]);
  // Screen y grows downward, so view y is subtracted.
  return {ScreenX + s * v[0], ScreenY - s * v[1], v[2]};
}

TProjection TProjection::ForChart(const TChart& chart, int width, int height) {
  TProjection p;
  p.Width = std::max(1, width);
  p.Height = std::max(1, height);
  double lo[3], hi[3];
  for (int k = 0; k < 3; ++k) chart.AxisRange(k, lo[k], hi[k]);
  for (int k = 0; k < 3; ++k) p.Center[k] = 0.5 * (lo[k] + hi[k]);
  const TView3DOptions& o = chart.View3DOptions();
  const double zoom = std::max(1, o.Zoom()) / 100.0;
  // Both x and y ranges must fit: a 400x300 area with x over 0..10 and y over 0..5 gives min(40,
  // 60) = 40 pixels per unit, times zoom. Zoom is held at 1 % or more.
  p.Scale = std::min(p.Width / (hi[0] - lo[0]), p.Height / (hi[1] - lo[1])) * zoom;
  p.DepthFactor = std::max(1, chart.Chart3DPercent) / 100.0;
  p.ScreenX = 0.5 * p.Width + o.HorizOffset();
  p.ScreenY = 0.5 * p.Height + o.VertOffset();
  const bool flat = !chart.View3D();
  const double r = flat ? 0 : Wrap360(o.Rotation()) * kPi / 180;
  const double e = flat ? 0 : Wrap360(o.Elevation()) * kPi / 180;
  const double t = flat ? 0 : Wrap360(o.Tilt()) * kPi / 180;
  // Turn about the vertical axis, then about the horizontal screen axis, then in the
  // screen plane. Rotation 345 and elevation 345 show the top and the right side.
  const double R[3][3] = {{std::cos(r), 0, -std::sin(r)}, {0, 1, 0}, {std::sin(r), 0, std::cos(r)}};
  const double E[3][3] = {{1, 0, 0}, {0, std::cos(e), -std::sin(e)}, {0, std::sin(e), std::cos(e)}};
  const double T[3][3] = {{std::cos(t), -std::sin(t), 0}, {std::sin(t), std::cos(t), 0}, {0, 0, 1}};
  double er[3][3];
  Mul(E, R, er);
  // Rot = T·E·R, so the turn about the vertical axis is applied first and the tilt last.
  Mul(T, er, p.Rot);
  // Both renderers draw an orthogonal projection (the charts keep Perspective at 0).
  return p;
}

void RotateByDrag(int rotation, int elevation, int dx, int dy, int& newRotation,
                  int& newElevation) {
  // Dragging right adds to the rotation; dragging up (negative dy) raises the elevation.
  newRotation = Wrap360(rotation + dx);
  newElevation = Wrap360(elevation - dy);
}

}  // namespace korvex
