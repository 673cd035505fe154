#pragma once
// The texts drawn over a chart, on top of what the canvas or the OpenGL renderer drew: the
// title, foot and sub-foot lines at their own places, and the marks of the series placed round
// them, round the arrows drawn on top and round one another.
#include <QColor>
#include <QRectF>
#include <QSize>
#include <QString>
#include <vector>

#include "chart/Chart.h"
#include "chart/Projection.h"

class QPainter;

namespace korvex {

// A text drawn over the chart: a mark next to its point, or a title line.
struct TChartLabel {
  QString Text;
  QRectF Box;  // pixels, text box with its padding
  int FontHeight = 11;
  bool Bold = false;
  QColor Color;
  bool Filled = false;  // box behind the text
  bool Frame = false;
  QColor Back;
};
// Marks of the visible series and the visible title, foot and sub-foot.
std::vector<TChartLabel> CollectLabels(const TChart& chart, const TProjection& proj, QSize size);
void PaintLabels(QPainter& painter, const std::vector<TChartLabel>& labels);
// Marks, title, foot and sub-foot: drawn on top by both renderers.
void PaintOverlay(const TChart& chart, QPainter& painter, const TProjection& proj, QSize size);

}  // namespace korvex
