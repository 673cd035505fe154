#pragma once
// Draws a chart with QPainter: the primitives of every series (chart/Primitives.h) are
// projected into flat pieces (polygons, spheres, markers, line pieces), sorted far to near
// and painted in that order. Marks and texts go on top (chart/view/ChartLabels.h). Works on
// any paint device: the screen, an image and an SVG file get the same picture.
#include <QColor>
#include <QHash>
#include <QImage>
#include <QPointF>
#include <QSize>
#include <QString>
#include <unordered_map>
#include <vector>

#include "chart/Chart.h"
#include "chart/Primitives.h"
#include "chart/Projection.h"

class QPainter;

namespace korvex {

class TCanvasRenderer {
 public:
  // Draws the whole chart (background, series, marks, texts) into a size x size area.
  void Render(const TChart& chart, QPainter& painter, QSize size);
  // The same picture as SVG text, drawn by the same painter.
  QString RenderSvg(const TChart& chart, QSize size);
  // Pieces painted by the last Render, for the benchmarks.
  size_t PieceCount() const { return Pieces_.size(); }

 private:
  struct TPiece {
    enum Kind : unsigned char { Polygon, Sphere, Marker, Line } K;
    unsigned char Style;  // pen style, or marker shape
    unsigned char Cap;
    unsigned char Outline;  // spheres and polygons: 1 when outlined
    bool Top;               // of a series drawn on top, in a halo
    bool Below;             // wholly on the far side of the ground: painted first
    float Depth;
    int Order;
    unsigned First;  // into Pts_
    unsigned Count;
    QRgb Fill;      // with alpha
    QRgb PenColor;  // with alpha
    float PenWidth;
    float Radius;  // spheres and markers, pixels
  };
  struct TCached {
    std::uint64_t DataRev = 0, StyleRev = 0;
    double Scale = 0;
    bool Used = false;
    TSeriesPrimitives Prim;
    TPlaneSummary Planes;
  };
  void Build(const TChart& chart, const TProjection& proj);
  void AddPrimitives(const TSeriesPrimitives& prim, int order, const TProjection& proj);
  void AddPolygon(const TProjection& proj, const double (*world)[3], int n, QRgb fill, bool outline,
                  QRgb pen, float penWidth, int order, bool seams);
  void AddScreenPolygon(const QPointF* pts, int n, float depth, QRgb fill, int order);
  void AddLine(const TProjection& proj, const double a[3], const double b[3], QRgb color,
               float width, unsigned char style, unsigned char cap, int order, bool split);
  // Paints the pieces of the last Build into a chart of the given size.
  void Paint(QPainter& painter, QSize size);
  // A shaded sphere of the given diameter, with the outline of the piece where it has one,
  // in an image margin pixels wider on each side.
  const QImage& SphereSprite(QRgb color, int diameter, const TPiece& outline, int margin);

  std::vector<TPiece> Pieces_;
  std::vector<QPointF> Pts_;
  std::unordered_map<const TChartSeries*, TCached> Cache_;
  QHash<QPair<quint64, quint64>, QImage> Sprites_;  // by look and outline
  std::vector<QPointF> Clipped_, ClipWork_;         // a polygon cut to the chart
  float PolygonDepthExtent_ = 0;  // the largest depth range of one polygon piece added
  // The plane of the ground surface (n . p = D), Sign +1 or -1 towards its far side.
  struct TGround {
    bool On = false;
    double N[3] = {0, 0, 0};
    double D = 0, Sign = 0, Tolerance = 0;
  } Ground_;
  // How far p lies beyond the ground, on the side away from the viewer (negative in front of
  // it); -infinity without a ground.
  double BeyondGround(const double p[3]) const;
  // Of points[0..n): none in front of the ground and one at least beyond it.
  bool WhollyBeyondGround(const double (*points)[3], int n) const;
};

}  // namespace korvex
