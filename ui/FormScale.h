// Scaling of a form designed in pixels for a small 8-point font to the font Qt actually uses.
//
// The forms keep the designed positions; at creation every position and size is multiplied
// by one factor, the smallest one at which every caption, label and start text fits its
// control in the current font (never below 1). The layouts' fixed strip heights scale alike.
#pragma once

#include <QFont>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QStringList>
#include <QWidget>
#include <vector>

class QWidget;

namespace korvex {

// The factor at which every text of root's children fits its control, at least 1.
double FitScale(const QWidget& root);

// Multiplies positions, sizes and fixed sizes of root and its children by factor.
void ScaleForm(QWidget& root, double factor);

// Both steps; returns the factor used.
double FitForm(QWidget& root);

// Pixels a text may take in a label or line edit without being cut or scrolled: the control's
// width less its frame, margins and (for an edit) the cursor. 0 for other controls.
int TextRoom(const QWidget& control);

// Widens control until each of texts fits its text room (texts the program writes into it
// later, longer than its start text). Room is made in every panel up from it: what lies right
// of the widened control or panel moves right with it and the panel grows by what its contents
// grew, so order and grouping stay; the window grows wider last. Returns the pixels added.
int WidenToFit(QWidget& control, const QStringList& texts);

// Larger controls for a lecture hall, and back. Apply multiplies the font of window and of
// every control with a font size or a style sheet of its own by fontFactor, the positions and sizes
// of the controls in strips (and the strips' fixed sizes) by the factor at which every text fits
// again, at least fontFactor, and widens the window to hold the widest strip. A strip that
// would then be wider than maxWidth lets its panels run on in further rows below, in their
// order, so that the window fits a narrow screen. Restore puts every font, position, size and
// the window's size back as they were.
class TControlZoom {
 public:
  // Returns the factor positions and sizes were scaled by; 1 when already applied.
  double Apply(QWidget& window, const std::vector<QWidget*>& strips, double fontFactor,
               int maxWidth = QWIDGETSIZE_MAX);
  void Restore();
  bool Applied() const { return Applied_; }

 private:
  struct TFontItem {
    QPointer<QWidget> Widget;
    QFont Font;
    bool Own = false;
  };
  struct TGeometryItem {
    QPointer<QWidget> Widget;
    QRect Geometry;
    QSize Min, Max;
    bool Placed = false;  // its geometry is its own, not a layout's
  };
  bool Applied_ = false;
  QPointer<QWidget> Window_;
  QSize WindowSize_;
  std::vector<TFontItem> Fonts_;
  std::vector<TGeometryItem> Geometries_;
};

}  // namespace korvex
