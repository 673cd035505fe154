#pragma once
// A chart colour as a QColor, for both renderers, the labels and the chart editor.
#include <QColor>

#include "chart/Color.h"

namespace korvex {

inline QColor ToQColor(TColor c, int alpha = 255) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c), alpha);
}

}  // namespace korvex
