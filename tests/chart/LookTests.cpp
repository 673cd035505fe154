// The look a chart is drawn in: the presenter look thickens pens and arrowheads, keeps spheres
// from getting too small, lets lattice planes be seen through and draws the colours that carry
// meaning in a palette for colour-blind viewers and projectors, while the pieces stay where the
// series put them; the default look draws exactly what the series say.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <sstream>
#include <string>

#include "chart/Chart.h"
#include "chart/Look.h"
#include "chart/Primitives.h"

namespace korvex {
namespace {

// One series of each kind, with the looks the scenes give them: a thick vector series with
// arrowheads at both ends, a polyline, outlined bubbles of which one is a few pixels across at
// the scale used, a lattice plane and a plain surface.
struct TLookFixture {
  TChart Chart;
  TVector3DSeries* Vectors = Chart.CreateSeries<TVector3DSeries>("Vectors");
  TPoint3DSeries* Line = Chart.CreateSeries<TPoint3DSeries>("Line");
  TBubble3DSeries* Nodes = Chart.CreateSeries<TBubble3DSeries>("Nodes");
  TTriSurfaceSeries* Plane = Chart.CreateSeries<TTriSurfaceSeries>("Plane");
  TSurfaceSeries* Region = Chart.CreateSeries<TSurfaceSeries>("Region");
  static constexpr double Scale = 100;  // pixels per axis unit

  TLookFixture() {
    Vectors->Pen().Width = 3;
    Vectors->StartArrow().Visible = true;
    Vectors->StartArrow().Width = 5;
    Vectors->EndArrow().Width = 3;
    Vectors->AddVector(0, 0, 0, 1, 0, 0, "K0", clRed);
    Vectors->AddVector(0, 0, 0, 0, 1, 0, "Kh", clLime);
    Line->LinePen().Width = 2;
    Line->LinePen().Color = clPurple;
    Line->AddXYZ(0, 0, 0);
    Line->AddXYZ(1, 1, 0);
    Nodes->Pointer().Pen.Visible = true;
    Nodes->Pointer().Pen.Width = 1;
    Nodes->AddBubble(0, 0, 0, 0.01, "", clBlue);  // 1 pixel
    Nodes->AddBubble(1, 0, 0, 0.2, "", clGreen);  // 20 pixels
    Nodes->AddBubble(2, 0, 0, 0, "", clBlue);     // none: a forbidden node
    Plane->SetLatticePlanes(true);
    Plane->SetSeriesColor(clNavy);
    Plane->SetUseColorRange(false);
    Plane->Border().Width = 1;
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (const auto& c : corners) Plane->AddXYZ(c[0], 0, c[1]);
    Region->SetSeriesColor(clYellow);
    Region->SetUseColorRange(false);
    Region->SetIrregularGrid(true);
    for (double x : {0.0, 1.0})
      for (double z : {0.0, 1.0}) Region->AddXYZ(x, x * z, z);
  }
  std::array<const TChartSeries*, 5> All() const { return {Vectors, Line, Nodes, Plane, Region}; }
};

// Every number of the pieces, in order: equal texts, equal pictures.
std::string Describe(const TSeriesPrimitives& p) {
  std::ostringstream o;
  o.precision(17);
  for (const auto& s : p.Spheres)
    o << "S" << s.C[0] << s.C[1] << s.C[2] << ' ' << s.R << ' ' << s.Fill << ';';
  for (const auto& m : p.Markers) o << "M" << m.P[0] << m.P[1] << m.P[2] << ' ' << m.Fill << ';';
  for (const auto& g : p.Segments)
    o << "G" << g.A[0] << g.A[1] << g.A[2] << g.B[0] << g.B[1] << g.B[2] << ' ' << g.Color << ' '
      << g.Width << ' ' << int(g.Style) << ' ' << g.HeadA << ' ' << g.HeadB << ';';
  for (const auto& h : p.Arrowheads)
    o << "A" << h.Tip[0] << h.Tip[1] << h.Tip[2] << ' ' << h.HalfWidth << ' ' << h.Length << ' '
      << h.Color << ';';
  for (size_t i = 0; i < p.Mesh.Vertices.size(); ++i)
    o << "V" << p.Mesh.Vertices[i][0] << p.Mesh.Vertices[i][1] << p.Mesh.Vertices[i][2] << ' '
      << p.Mesh.Colors[i] << ';';
  o << "F" << p.Mesh.Faces.size() << " P" << p.Mesh.Pen.Drawn << ' ' << p.Mesh.Pen.Width << " O"
    << p.PointOutline.Drawn << ' ' << p.PointOutline.Width << ' ' << p.PointOutline.Color << " T"
    << p.Transparent;
  return o.str();
}

TEST(ChartLook, PresenterLookThickensAndEnlargesButMovesNothing) {
  TLookFixture f;
  const TChartLook look = TChartLook::Presenter();
  ASSERT_GE(look.LineScale, 2);
  ASSERT_GE(look.FontScale, 1.6);

  const TSeriesPrimitives v0 = Decompose(*f.Vectors, f.Scale),
                          v1 = Decompose(*f.Vectors, f.Scale, look);
  ASSERT_EQ(v0.Segments.size(), v1.Segments.size());
  ASSERT_EQ(v0.Arrowheads.size(), v1.Arrowheads.size());
  for (size_t i = 0; i < v0.Segments.size(); ++i) {
    EXPECT_GE(v1.Segments[i].Width, 2 * v0.Segments[i].Width);
    EXPECT_EQ(std::vector<double>(v1.Segments[i].B, v1.Segments[i].B + 3),
              std::vector<double>(v0.Segments[i].B, v0.Segments[i].B + 3));
  }
  for (size_t i = 0; i < v0.Arrowheads.size(); ++i) {
    EXPECT_GE(v1.Arrowheads[i].HalfWidth, 2 * v0.Arrowheads[i].HalfWidth);
    EXPECT_GE(v1.Arrowheads[i].Length, 2 * v0.Arrowheads[i].Length);
  }

  const TSeriesPrimitives l0 = Decompose(*f.Line, f.Scale), l1 = Decompose(*f.Line, f.Scale, look);
  ASSERT_EQ(l1.Segments.size(), 1u);
  EXPECT_GE(l1.Segments[0].Width, 2 * l0.Segments[0].Width);

  // Nodes: the tiny one grows to the smallest size, the large one keeps its own, the forbidden
  // one (radius 0) stays away; outlines are twice as thick.
  const TSeriesPrimitives n0 = Decompose(*f.Nodes, f.Scale),
                          n1 = Decompose(*f.Nodes, f.Scale, look);
  ASSERT_EQ(n1.Spheres.size(), 2u);
  EXPECT_DOUBLE_EQ(n1.Spheres[0].R * f.Scale, look.MinSpherePixels);
  EXPECT_EQ(n1.Spheres[1].R, n0.Spheres[1].R);
  EXPECT_GE(look.MinSpherePixels, 3);
  EXPECT_GE(n1.PointOutline.Width, 2 * n0.PointOutline.Width);
  // The smallest size is in pixels: zoomed out ten times, the node is still as large on screen.
  EXPECT_DOUBLE_EQ(Decompose(*f.Nodes, f.Scale / 10, look).Spheres[0].R * f.Scale / 10,
                   look.MinSpherePixels);

  // Only the lattice plane becomes see-through.
  const TSeriesPrimitives p1 = Decompose(*f.Plane, f.Scale, look);
  EXPECT_TRUE(p1.Transparent);
  EXPECT_FALSE(Decompose(*f.Plane, f.Scale).Transparent);
  EXPECT_FALSE(Decompose(*f.Region, f.Scale, look).Transparent);
  for (const auto& g : p1.Segments) EXPECT_GE(g.Width, 2);  // its border
  ASSERT_FALSE(p1.Mesh.Vertices.empty());
  EXPECT_EQ(static_cast<int>(p1.Mesh.Colors[0] >> 24), AlphaOf(look.PlaneTransparency));
  EXPECT_GE(look.PlaneTransparency, 40);

  // The series hold what they held.
  EXPECT_EQ(f.Nodes->Point(0).Radius, 0.01);
  EXPECT_EQ(f.Plane->Transparency(), 0);
  EXPECT_EQ(f.Vectors->Pen().Width, 3);
}

TEST(ChartLook, AChartDrawsInItsLookAndBackInTheDefaultExactly) {
  TLookFixture f;
  std::vector<std::string> before;
  for (const TChartSeries* s : f.All()) before.push_back(Describe(Decompose(*s, f.Scale)));
  std::vector<std::uint64_t> revisions;
  for (const TChartSeries* s : f.All()) revisions.push_back(s->StyleRevision());

  f.Chart.SetLook(TChartLook::Presenter());
  for (size_t i = 0; i < f.All().size(); ++i) {
    const TChartSeries& s = *f.All()[i];
    // The renderers keep pieces by style revision: each series must be built anew.
    EXPECT_NE(s.StyleRevision(), revisions[i]) << s.Name();
    EXPECT_NE(Describe(Decompose(s, f.Scale)), before[i]) << s.Name();
  }
  f.Chart.SetLook(TChartLook{});
  for (size_t i = 0; i < f.All().size(); ++i)
    EXPECT_EQ(Describe(Decompose(*f.All()[i], f.Scale)), before[i]) << f.All()[i]->Name();
}

// Colours in the 0..1 linear RGB of sRGB.
std::array<double, 3> Linear(TColor c) {
  const auto lin = [](int v) {
    const double s = v / 255.0;
    return s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  };
  return {lin(RedOf(c)), lin(GreenOf(c)), lin(BlueOf(c))};
}

double Luminance(TColor c) {
  const auto l = Linear(c);
  return 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
}

double ContrastOnWhite(TColor c) { return 1.05 / (Luminance(c) + 0.05); }

enum class TVision { Normal, Protan, Deutan };

// CIELAB of the colour as seen with the given vision: dichromacy simulated in linear RGB
// (Viénot, Brettel and Mollon 1999).
std::array<double, 3> Lab(TColor c, TVision v) {
  auto l = Linear(c);
  if (v != TVision::Normal) {
    const double m[2][3][3] = {
        {{0.11238, 0.88762, 0}, {0.11238, 0.88762, 0}, {0.00401, -0.00401, 1}},
        {{0.29275, 0.70725, 0}, {0.29275, 0.70725, 0}, {-0.02234, 0.02234, 1}}};
    const auto& k = m[v == TVision::Protan ? 0 : 1];
    l = {k[0][0] * l[0] + k[0][1] * l[1] + k[0][2] * l[2],
         k[1][0] * l[0] + k[1][1] * l[1] + k[1][2] * l[2],
         k[2][0] * l[0] + k[2][1] * l[1] + k[2][2] * l[2]};
  }
  const double x = (0.4124 * l[0] + 0.3576 * l[1] + 0.1805 * l[2]) / 0.95047;
  const double y = 0.2126 * l[0] + 0.7152 * l[1] + 0.0722 * l[2];
  const double z = (0.0193 * l[0] + 0.1192 * l[1] + 0.9505 * l[2]) / 1.08883;
  const auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Difference(TColor a, TColor b, TVision v) {
  const auto p = Lab(a, v), q = Lab(b, v);
  return std::hypot(p[0] - q[0], p[1] - q[1], p[2] - q[2]);
}

TEST(ChartLook, PresenterPaletteKeepsMeaningfulPairsApartForEveryVisionAndStandsOutOnWhite) {
  // Pairs that tell two things apart on the same chart: incident and diffracted beam, substrate
  // and layer (nodes, vectors and planes), the reflection node against either lattice.
  struct TPair {
    const char* Meaning;
    TColor A, B;
  };
  const TPair pairs[] = {
      {"incident / diffracted beam", clRed, clLime},
      {"substrate / layer nodes", clBlue, clGreen},
      {"substrate / layer vectors and planes", clNavy, RGBColor(0x00, 0x80, 0x80)},
      {"reflection node / substrate nodes", clRed, clBlue},
      {"reflection node / layer nodes", clRed, clGreen},
      {"scan traces", clRed, clPurple},
      {"scan traces", clPurple, clAqua},
  };
  for (const TPair& p : pairs) {
    const TColor a = PresenterColor(p.A), b = PresenterColor(p.B);
    for (TVision v : {TVision::Normal, TVision::Protan, TVision::Deutan})
      EXPECT_GE(Difference(a, b, v), 20) << p.Meaning << " vision " << int(v);
  }
  // Colours drawn as lines and nodes keep at least 3 : 1 against the white background (lime
  // and aqua, as they are, fall to 1.4 and 1.3).
  for (TColor c : {clRed, clLime, clGreen, clBlue, clNavy, clPurple, clAqua, clMaroon,
                   RGBColor(0x00, 0x80, 0x80)})
    EXPECT_GE(ContrastOnWhite(PresenterColor(c)), 3) << std::hex << c;
  EXPECT_LT(ContrastOnWhite(clLime), 3);

  // Colours with no meaning of their own stay; the default look changes none.
  for (TColor c : {clBlack, clWhite, clGray, RGBColor(0xC0, 0xC0, 0xC0), clTeeColor})
    EXPECT_EQ(PresenterColor(c), c);
  for (TColor c : {clRed, clLime, clBlue}) EXPECT_EQ(TChartLook{}.Color(c), c);
  EXPECT_EQ(TChartLook::Presenter().Color(clLime), PresenterColor(clLime));
}

}  // namespace
}  // namespace korvex
