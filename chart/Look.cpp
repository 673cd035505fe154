#include "chart/Look.h"

namespace korvex {

TChartLook TChartLook::Presenter() {
  TChartLook look;
  look.FontScale = 1.75;
  look.LineScale = 2;
  look.MinSpherePixels = 4;
  look.PlaneTransparency = 55;
  look.SafePalette = true;
  return look;
}

TColor TChartLook::Color(TColor c) const { return SafePalette ? PresenterColor(c) : c; }

TColor PresenterColor(TColor c) {
  struct TPair {
    TColor From, To;
  };
  static constexpr TPair Map[] = {
      {clBlue, RGBColor(0x00, 0x72, 0xB2)},   // substrate nodes, Q: blue
      {clNavy, RGBColor(0x00, 0x4E, 0x7A)},   // substrate vectors and planes: dark blue
      {clGreen, RGBColor(0x00, 0x9E, 0x73)},  // layer nodes, detector: bluish green
      {RGBColor(0x00, 0x80, 0x80), RGBColor(0x00, 0x6B, 0x4F)},  // layer vectors and planes
      {clRed, RGBColor(0xD5, 0x5E, 0x00)},      // incident beam, reflection node: vermillion
      {clLime, RGBColor(0x2A, 0x8C, 0xCC)},     // diffracted beam: sky blue
      {clAqua, RGBColor(0xC9, 0x85, 0x00)},     // slab edges, a scan trace: dark orange
      {clYellow, RGBColor(0xF0, 0xE4, 0x42)},   // regions (filled): yellow
      {clPurple, RGBColor(0xAA, 0x33, 0x77)},   // scan traces, regions: purple
      {clMaroon, RGBColor(0x8A, 0x3C, 0x00)},   // circle, wave points: dark brown
      {clFuchsia, RGBColor(0xCC, 0x79, 0xA7)},  // wave trains: reddish purple
      {RGBColor(0x00, 0x80, 0x40), RGBColor(0x11, 0x77, 0x33)},  // a Laue region: green
  };
  for (const TPair& p : Map)
    if (p.From == c) return p.To;
  return c;
}

}  // namespace korvex
