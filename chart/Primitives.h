#pragma once
// A series cut into the pieces that every renderer paints: spheres, markers, pen segments,
// arrowheads and one filled mesh, with their colours already resolved. This is where the
// look of each series kind is decided (which colour a point takes, what a pen traces, how
// fine a surface is drawn); the renderers only know how to paint a piece. Points with
// coordinates that are not finite are left out here.
#include <array>
#include <cstdint>
#include <vector>

#include "chart/Look.h"
#include "chart/Series.h"

namespace korvex {

// Colour with alpha, 0xAARRGGBB (the layout of Qt's QRgb).
using TRgba = std::uint32_t;
constexpr TRgba RgbaOf(TColor c, int alpha) {
  return (static_cast<TRgba>(alpha & 0xFF) << 24) | (static_cast<TRgba>(RedOf(c)) << 16) |
         (static_cast<TRgba>(GreenOf(c)) << 8) | static_cast<TRgba>(BlueOf(c));
}
// 0..100 % transparency to an alpha value 0..255.
int AlphaOf(int transparencyPercent);

// The outline of a sphere or marker.
struct TPrimOutline {
  bool Drawn = false;
  TRgba Color = 0;
  float Width = 1;
  TPenStyle Style = TPenStyle::psSolid;
};

struct TPrimSphere {
  double C[3];
  double R;  // axis units, > 0
  TRgba Fill;
};

struct TPrimMarker {
  double P[3];
  TRgba Fill;
};

// A straight pen segment. HeadA and HeadB are the pixel lengths of the arrowheads at its
// ends (0: none); the shaft stops short of a head by 0.8 of its length, as drawn.
struct TPrimSegment {
  double A[3], B[3];
  TRgba Color;
  float Width;
  TPenStyle Style;
  TPenEndStyle Cap;
  // Long segments may be cut into pieces where a renderer orders pieces by depth.
  bool Split;
  float HeadA = 0, HeadB = 0;
};

// An arrowhead at Tip pointing along Dir (a unit vector), sized in pixels. Shaft is the
// 3-D length of its arrow: a head never takes more than 0.45 of it.
struct TPrimArrowhead {
  double Tip[3], Dir[3];
  double Shaft;
  float HalfWidth, Length;
  TRgba Color;
};

// Filled faces (triangles or quadrilaterals) over coloured vertices. A face is filled in the
// colour of its first corner where a renderer fills flat.
struct TPrimMesh {
  struct TFace {
    std::array<unsigned, 4> V;
    unsigned char Count;  // 3 or 4
    // Bit k set: the side from corner k to corner k + 1 is part of the outline the pen traces.
    // A face cut from a larger polygon leaves its inner sides out.
    unsigned char Outline = 0x0F;
  };
  std::vector<std::array<double, 3>> Vertices;
  std::vector<TRgba> Colors;  // per vertex
  std::vector<TFace> Faces;
  // Vertices are shared by neighbouring faces (a height field): a smooth surface.
  bool Smooth = false;
  // Faces are traced with this pen (Edges holds each traced edge once, as vertex pairs).
  TPrimOutline Pen;
  std::vector<std::array<unsigned, 2>> Edges;
  // Faces not traced are closed against their neighbours by a line in their own colour
  // where they are opaque.
  bool Seams = false;
};

struct TSeriesPrimitives {
  std::vector<TPrimSphere> Spheres;
  std::vector<TPrimMarker> Markers;
  std::vector<TPrimSegment> Segments;
  std::vector<TPrimArrowhead> Arrowheads;
  TPrimMesh Mesh;
  // Spheres and markers share one look within a series.
  TPrimOutline PointOutline;
  float MarkerSize = 0;  // half-size in pixels
  TPointerStyle MarkerShape = TPointerStyle::psRectangle;
  // Spheres, markers or faces are see-through.
  bool Transparent = false;
  // Painted over everything else, segments and arrowheads inside a white halo.
  bool OnTop = false;
  // A flat surface the scene stands on: pieces wholly on its far side are painted first.
  bool Ground = false;
};

// The width a halo adds round a line or an arrowhead drawn on top, in pixels on each side.
inline constexpr float HaloWidth = 2;

// The pieces of a series as drawn at pixelsPerUnit pixels per axis unit (the projection's
// scale): height-field cells under 24 pixels are merged k by k through the true grid nodes,
// which keeps the picture and divides the faces by k squared. The look decides colours, pen
// widths, the smallest sphere and see-through planes; the first form takes the look of the
// chart the series is attached to (the default look when none).
TSeriesPrimitives Decompose(const TChartSeries& series, double pixelsPerUnit);
TSeriesPrimitives Decompose(const TChartSeries& series, double pixelsPerUnit,
                            const TChartLook& look);

}  // namespace korvex

namespace korvex {

// Faces and pen segments of different series that lie in one plane: the crystal's top face,
// the top lattice plane and the surface square, or an axis drawn in the surface square. A
// renderer that ordered them by depth alone would interleave them at random (a staircase of
// alternating colours on the canvas, a face split along its diagonal in OpenGL). The rule:
// of coplanar faces, the series drawn later shows; a segment lying in a face shows over it.
struct TPlaneSummary {
  // The planes of the series' flat faces, each once: unit normal and offset (n . p = d).
  std::vector<std::array<double, 4>> Planes;
  // Its pen segments, end points.
  std::vector<std::array<double, 6>> Segments;
};
TPlaneSummary SummarizePlanes(const TSeriesPrimitives& prim);

struct TCoplanarRanks {
  // For each series: how many series drawn after it have a face in a plane of its faces
  // (0: it shows where faces meet); a renderer moves its faces back by that many steps.
  std::vector<int> FaceRank;
  // For each series: one of its segments lies in the plane of a face of another series.
  std::vector<char> SegmentOnFace;
  bool Any() const;
};
// series in drawing order; span is the size of the scene (axis units), for the tolerance.
TCoplanarRanks RankCoplanar(const std::vector<const TPlaneSummary*>& series, double span);

}  // namespace korvex
