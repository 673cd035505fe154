#pragma once
// How a chart is drawn, apart from what it holds: text and line sizes, a smallest size for
// spheres on screen, see-through lattice planes and the palette. The default look draws every
// series exactly as its own settings say; the presenter look is made for a lecture hall and a
// projector. A look changes pixels only: the points, radii, colours and settings of the series
// stay as the scenes made them.
#include "chart/Color.h"

namespace korvex {

struct TChartLook {
  // Factor on the font height of marks, title, foot and sub-foot.
  double FontScale = 1;
  // Factor on every pen width, outline and arrowhead.
  double LineScale = 1;
  // Spheres (nodes, atoms) are drawn with at least this radius in pixels; 0 draws them as sized.
  double MinSpherePixels = 0;
  // Transparency in percent at least given to the series that hold lattice planes.
  int PlaneTransparency = 0;
  // Colours go through PresenterColor.
  bool SafePalette = false;

  bool operator==(const TChartLook&) const = default;
  bool IsDefault() const { return *this == TChartLook{}; }
  // The look of presenter mode.
  static TChartLook Presenter();
  // The colour a series colour is drawn in under this look.
  TColor Color(TColor c) const;
};

// The colours that carry meaning in the charts (the substrate's blue, the layer's green, the
// incident beam's red and the diffracted beam's lime, the red of a reflection node, the
// colours of traces and regions) mapped to a set that viewers with a red-green colour vision
// deficiency tell apart and that stands out on white under a projector: the hues of Okabe and
// Ito, darkened where a line would be too pale. Black, white, greys and colours without a
// meaning of their own are kept.
TColor PresenterColor(TColor c);

}  // namespace korvex
