#include "chart/view/ChartLabels.h"

#include <QFont>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "chart/Primitives.h"
#include "chart/view/QtColor.h"

namespace korvex {

namespace {

bool Finite3(double x, double y, double z) {
  return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

// Boxes already placed, in buckets of a coarse grid, for finding the ones a new box meets.
class TPlacedBoxes {
 public:
  explicit TPlacedBoxes(QSizeF area)
      : Columns_(Bucket(area.width()) + 1), Rows_(Bucket(area.height()) + 1) {
    Buckets_.resize(static_cast<size_t>(Columns_) * static_cast<size_t>(Rows_));
  }
  bool Free(const QRectF& box) const {
    const QRect cells = Cells(box);
    for (int y = cells.top(); y <= cells.bottom(); ++y)
      for (int x = cells.left(); x <= cells.right(); ++x)
        for (const QRectF& other : Buckets_[Index(x, y)])
          if (other.intersects(box)) return false;
    return true;
  }
  void Add(const QRectF& box) {
    const QRect cells = Cells(box);
    for (int y = cells.top(); y <= cells.bottom(); ++y)
      for (int x = cells.left(); x <= cells.right(); ++x) Buckets_[Index(x, y)].push_back(box);
  }

 private:
  static constexpr double kCell = 48;
  static int Bucket(double v) { return static_cast<int>(std::clamp(v / kCell, 0.0, 1000.0)); }
  QRect Cells(const QRectF& box) const {
    return QRect(
        QPoint(std::min(Columns_ - 1, Bucket(box.left())), std::min(Rows_ - 1, Bucket(box.top()))),
        QPoint(std::min(Columns_ - 1, Bucket(box.right())),
               std::min(Rows_ - 1, Bucket(box.bottom()))));
  }
  size_t Index(int x, int y) const {
    return static_cast<size_t>(y) * static_cast<size_t>(Columns_) + static_cast<size_t>(x);
  }
  int Columns_, Rows_;
  std::vector<std::vector<QRectF>> Buckets_;
};

// Half the width an arrow's shaft takes on screen, with its halo where it is drawn on top.
double HalfShaft(const TChartSeries& s, const TChartLook& look) {
  const bool top =
      s.Kind() == TSeriesKind::Vector3D && static_cast<const TVector3DSeries&>(s).OnTop();
  return 0.5 * std::max(1.0, s.Pen().Width * look.LineScale) + (top ? HaloWidth : 0);
}

}  // namespace

std::vector<TChartLabel> CollectLabels(const TChart& chart, const TProjection& proj, QSize size) {
  const QRectF area(0, 0, size.width(), size.height());
  QHash<int, QFontMetricsF> metrics;  // by height and weight
  const TChartLook& look = chart.Look();
  auto make = [&metrics, &look](const QString& text, const TChartFont& f, QPointF anchor,
                                bool boxed) {
    TChartLabel l;
    l.Text = text;
    l.FontHeight = static_cast<int>(std::ceil(std::max(9, f.Height) * look.FontScale));
    l.Bold = f.Bold;
    l.Color = ToQColor(look.Color(f.Color));
    const int key = l.FontHeight * 2 + (l.Bold ? 1 : 0);
    auto it = metrics.find(key);
    if (it == metrics.end()) {
      QFont font;
      font.setPixelSize(l.FontHeight);
      font.setBold(l.Bold);
      it = metrics.insert(key, QFontMetricsF(font));
    }
    const QFontMetricsF& fm = *it;
    const double pad = boxed ? 2 : 0;
    QRectF r(0, 0, 0, 0);
    for (const QString& line : text.split('\n'))
      r.setWidth(std::max(r.width(), fm.horizontalAdvance(line)));
    r.setHeight(fm.height() * static_cast<double>(text.count('\n') + 1));
    r.adjust(-pad, -pad, pad, pad);
    r.moveTopLeft(anchor);
    l.Box = r;
    return l;
  };

  // Titles and the foot lines keep their places; the marks of the series are placed round
  // them and round one another, so that no two labels overprint.
  std::vector<TChartLabel> out;
  TPlacedBoxes placed(area.size());
  auto title = [&](const TChartTitle& t, bool top) {
    if (!t.Visible || t.Text.empty()) return;
    TChartLabel l = make(QString::fromStdString(t.Text), t.Font, QPointF(0, 0), false);
    if (t.CustomPosition || t.Left != 0 || t.Top != 0) {
      l.Box.moveTopLeft(QPointF(t.Left, t.Top));
    } else {
      const double x = t.AlignLeft ? 2 : (size.width() - l.Box.width()) / 2;
      l.Box.moveTopLeft(QPointF(x, top ? 2 : size.height() - l.Box.height() - 2));
    }
    placed.Add(l.Box);
    out.push_back(l);
  };
  title(chart.Title(), true);
  title(chart.Foot(), false);
  title(chart.SubFoot(), false);
  // No label covers the arrows drawn on top. A node's label keeps clear of the widest of
  // their shafts, which may end on the node (Kh and Q on the reflection's).
  double widestShaft = 0;
  for (const TChartSeries* s : chart.Series()) {
    if (!s->Active() || s->Kind() != TSeriesKind::Vector3D ||
        !static_cast<const TVector3DSeries*>(s)->OnTop())
      continue;
    const double half = HalfShaft(*s, look);
    widestShaft = std::max(widestShaft, half);
    for (const TChartPoint& q : s->Points()) {
      if (!Finite3(q.X, q.Y, q.Z) || !Finite3(q.EndX, q.EndY, q.EndZ)) continue;
      const auto a = proj.Project(q.X, q.Y, q.Z);
      const auto b = proj.Project(q.EndX, q.EndY, q.EndZ);
      const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
      if (!(len < 1e5)) continue;
      const int steps = static_cast<int>(len / 4) + 1;
      for (int k = 0; k <= steps; ++k) {
        const double t = static_cast<double>(k) / steps;
        const QPointF p(a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t);
        if (area.contains(p)) placed.Add(QRectF(p.x() - half, p.y() - half, 2 * half, 2 * half));
      }
    }
  }

  struct TMark {
    TChartLabel Label;
    QPointF Anchor;
    QPointF Across;  // vectors labelled at the middle: unit normal of the arrow on screen
    double Offset;
    double Depth;
    int Priority;
    bool Clip;
  };
  std::vector<TMark> marks;
  for (const TChartSeries* s : chart.Series()) {
    if (!s->Active() || !s->Marks().Visible) continue;
    const TSeriesMarks& m = s->Marks();
    const bool vec = s->Kind() == TSeriesKind::Vector3D;
    const bool atStart = vec && static_cast<const TVector3DSeries*>(s)->StartArrow().Visible &&
                         !static_cast<const TVector3DSeries*>(s)->EndArrow().Visible;
    for (const TChartPoint& q : s->Points()) {
      if (q.Label.empty()) continue;
      double x = q.X, y = q.Y, z = q.Z;
      QPointF across;
      if (vec && m.AtMiddle) {
        if (!Finite3(q.X, q.Y, q.Z) || !Finite3(q.EndX, q.EndY, q.EndZ)) continue;
        const auto a = proj.Project(q.X, q.Y, q.Z);
        const auto b = proj.Project(q.EndX, q.EndY, q.EndZ);
        const double len = std::hypot(b[0] - a[0], b[1] - a[1]);
        if (len > 1e-6) across = QPointF(-(b[1] - a[1]) / len, (b[0] - a[0]) / len);
        x = 0.5 * (q.X + q.EndX);
        y = 0.5 * (q.Y + q.EndY);
        z = 0.5 * (q.Z + q.EndZ);
      } else if (vec && !atStart) {
        x = q.EndX;
        y = q.EndY;
        z = q.EndZ;
      }
      if (!Finite3(x, y, z)) continue;
      const auto c = proj.Project(x, y, z);
      if (!(std::fabs(c[0]) < 1e6 && std::fabs(c[1]) < 1e6)) continue;  // far outside the window
      // A clipped mark is not drawn for a point outside the chart.
      if (m.Clip && !area.contains(QPointF(c[0], c[1]))) continue;
      double off = 4;
      if (s->Kind() == TSeriesKind::Bubble3D && std::isfinite(q.Radius) && q.Radius > 0)
        // Clear of a small node's edge, and of the shafts of arrows that end on it.
        off = std::min(1e4, std::max(widestShaft + 2, q.Radius * proj.ScaleAt(c[2]) * 0.75));
      else if (vec)
        off = std::max(6.0, 4 + HalfShaft(*s, look));  // clear of the shaft and its halo
      TMark mark{make(QString::fromStdString(q.Label), m.Font, QPointF(0, 0), !m.Transparent),
                 QPointF(c[0], c[1]),
                 across,
                 off,
                 c[2],
                 m.Priority,
                 m.Clip};
      mark.Label.Filled = !m.Transparent;
      mark.Label.Frame = !m.Transparent && m.Frame;
      mark.Label.Back = ToQColor(m.BackColor);
      marks.push_back(std::move(mark));
    }
  }
  // The most important first; of equals, the nearest.
  std::stable_sort(marks.begin(), marks.end(), [](const TMark& a, const TMark& b) {
    return a.Priority != b.Priority ? a.Priority > b.Priority : a.Depth < b.Depth;
  });
  for (TMark& mark : marks) {
    const double w = mark.Label.Box.width(), h = mark.Label.Box.height();
    const QPointF c = mark.Anchor;
    const double o = mark.Offset;
    // Beside the point: above right (the usual place), above left, below right, below left;
    // a label at an arrow's middle goes to either side of the arrow first.
    QPointF corners[6];
    int count = 0;
    if (!mark.Across.isNull()) {
      const QPointF n = mark.Across;
      const double reach = o + 0.5 * (std::fabs(n.x()) * w + std::fabs(n.y()) * h);
      for (const double side : {1.0, -1.0})
        corners[count++] = c + side * reach * n - QPointF(w / 2, h / 2);
    }
    corners[count++] = QPointF(c.x() + o, c.y() - o - h);
    corners[count++] = QPointF(c.x() - o - w, c.y() - o - h);
    corners[count++] = QPointF(c.x() + o, c.y() + o);
    corners[count++] = QPointF(c.x() - o - w, c.y() + o);
    for (int k = 0; k < count; ++k) {
      QRectF box(corners[k], QSizeF(w, h));
      if (mark.Clip && k == 0) {
        // The usual place is moved inside the chart where it reaches over an edge (an axis
        // label beside its arrow's tip).
        box.moveLeft(std::clamp(box.left(), area.left(), std::max(area.left(), area.right() - w)));
        box.moveTop(std::clamp(box.top(), area.top(), std::max(area.top(), area.bottom() - h)));
      }
      if (mark.Clip && !area.contains(box)) continue;
      if (!placed.Free(box)) continue;
      placed.Add(box);
      mark.Label.Box = box;
      out.push_back(mark.Label);
      break;
    }
  }
  return out;
}

void PaintLabels(QPainter& painter, const std::vector<TChartLabel>& labels) {
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  int fontKey = -1;
  for (const TChartLabel& l : labels) {
    if (l.Filled) {
      painter.setPen(l.Frame ? QPen(Qt::black, 1) : QPen(Qt::NoPen));
      painter.setBrush(l.Back);
      painter.drawRect(l.Box);
    }
    if (l.FontHeight * 2 + l.Bold != fontKey) {
      fontKey = l.FontHeight * 2 + l.Bold;
      QFont font;
      font.setPixelSize(l.FontHeight);
      font.setBold(l.Bold);
      painter.setFont(font);
    }
    painter.setPen(l.Color);
    if (l.Text.contains('\n')) {
      painter.drawText(l.Box, Qt::AlignCenter, l.Text);
    } else {
      // One line: placed at its baseline, which skips the text layout (the box is the text's
      // own width and height plus the padding, so it lands where centring would put it).
      const QFontMetricsF fm(painter.font());
      const double pad = (l.Box.height() - fm.height()) / 2;
      painter.drawText(QPointF(l.Box.center().x() - fm.horizontalAdvance(l.Text) / 2,
                               l.Box.top() + pad + fm.ascent()),
                       l.Text);
    }
  }
}

void PaintOverlay(const TChart& chart, QPainter& painter, const TProjection& proj, QSize size) {
  PaintLabels(painter, CollectLabels(chart, proj, size));
}

}  // namespace korvex
