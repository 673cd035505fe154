/*
 * Turns mouse positions over the reciprocal chart's view into lattice nodes and keeps a second
 * panel of layer angles on the real-space chart. The constructor makes both panels and routes the
 * view's click, double-click and hover callbacks here. Each of these callbacks finds the bubble
 * under the mouse with NodeAt, which maps its chart position back to integer indices in whichever
 * structure in use lies nearest. Click stores the node's indices and chart position, and
 * CheckSelection later matches that position against the drawn nodes to drop a stale selection.
 * The halo series is made on the first click and reused after that.
 */
#include "ui/NodeReader.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRect>
#include <QToolTip>
#include <algorithm>
#include <array>
#include <cmath>

#include "chart/Chart.h"
#include "chart/Picking.h"
#include "chart/Projection.h"
#include "chart/view/ChartView.h"
#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/NodeReadout.h"
#include "ui/Korvex1.h"
#include "ui_TForm1.h"

namespace korvex {

namespace {

// Indices of the chart point (X, Y, Z) = frame (x, z, y) in the structure's lattice, when it
// is one of its nodes within a millionth of |a*|.
bool IndicesOf(const TVisStructure& s, double x, double y, double z, int32_t& h, int32_t& k,
               int32_t& l, double& miss) {
  // The chart's Y and Z axes are swapped against the frame, so the point is reordered before each
  // index is taken as its dot product with VecA, VecB or VecC.
  const TVector q{x, z, y};
  const auto index = [&](const TVector& v) {
    return std::round(q.x * v.x + q.y * v.y + q.z * v.z);
  };
  const double fh = index(s.VecA), fk = index(s.VecB), fl = index(s.VecC);
  // Non-finite or very large indices mean no node, which also keeps the int32_t casts in range.
  if (!std::isfinite(fh) || !std::isfinite(fk) || !std::isfinite(fl) || std::fabs(fh) > 1000 ||
      std::fabs(fk) > 1000 || std::fabs(fl) > 1000)
    return false;
  h = static_cast<int32_t>(fh);
  k = static_cast<int32_t>(fk);
  l = static_cast<int32_t>(fl);
  TVector p;
  // The rounded indices are turned back into a vector; only a near-exact match counts, so a bubble
  // that is not a node of this lattice is refused.
  s.ReciprocalVector(h, k, l, p.x, p.y, p.z);
  miss = std::sqrt(Sqr(p.x - q.x) + Sqr(p.y - q.y) + Sqr(p.z - q.z));
  const double unit = std::sqrt(Sqr(s.RecA.x) + Sqr(s.RecA.y) + Sqr(s.RecA.z));
  // The tolerance is a millionth of |RecA|, with a floor of 1e-9 for a tiny or zero RecA; for
  // example, |RecA| = 0.5 gives 5e-7.
  return std::isfinite(miss) && miss <= 1e-6 * std::max(unit, 1e-3);
}

QLabel* NewPanel(QWidget& parent, const char* name) {
  auto* panel = new QLabel(&parent);
  panel->setObjectName(QString::fromLatin1(name));
  panel->setTextFormat(Qt::PlainText);
  // Clicks and hovering pass through the panel to the chart view under it.
  panel->setAttribute(Qt::WA_TransparentForMouseEvents);
  panel->hide();
  return panel;
}

// The panel's text in a size a class can read, as wide as the text asks but at most the given
// share of the chart, wrapped below that.
void FitPanel(QLabel& panel, const QWidget& view, double share) {
  // Font size is a 34th of the view width within 11..22 px; for example, 680 px gives 20, and 300
  // px gives 8, raised to 11.
  const int font = std::clamp(view.width() / 34, 11, 22);
  panel.setStyleSheet(QStringLiteral("QLabel { background: rgba(255, 255, 235, 230); color: black;"
                                     " border: 1px solid #808080; padding: 4px; font-size: %1px; }")
                          .arg(font));
  panel.setWordWrap(false);
  // The unwrapped width is measured first, capped at share of the view (never under 80 px), and
  // the height is then taken for that width with wrapping on; for example, share 0.62 of a 500 px
  // view caps it at 310.
  const QSize natural = panel.sizeHint();
  const int width = std::min(natural.width(), std::max(80, static_cast<int>(share * view.width())));
  panel.setWordWrap(true);
  const int height = panel.heightForWidth(width);
  panel.resize(width, height > 0 ? height : natural.height());
}

}  // namespace

TNodeReader::TNodeReader(TForm1& form) : QObject(&form), form_(form) {
  TChartView& view = form_.ChartView2();
  panel_ = NewPanel(view, "NodeReadout");
  anglePanel_ = NewPanel(form_.ChartView1(), "LayerAngles");
  // Tracking makes the view report moves with no button held, which Hover needs.
  view.setMouseTracking(true);
  view.OnClick = [this](QPoint p) { Click(p); };
  view.OnDblClickAt = [this](QPoint p) { DoubleClick(p); };
  view.OnHover = [this](QPoint p) { Hover(p); };
}

TNodeReader::~TNodeReader() = default;

bool TNodeReader::NodeAt(QPoint pos, TVisStructure*& structure, int32_t& h, int32_t& k,
                         int32_t& l) const {
  TChartView& view = form_.ChartView2();
  TChart& chart = form_.Charts().Chart2;
  const TBubble3DSeries& nodes = *form_.Charts().SeriesPointRes;
  // A negative index from PickBubble means no bubble under pos.
  const int i = PickBubble(chart, nodes, view.width(), view.height(), pos.x(), pos.y());
  if (i < 0) return false;
  const TChartPoint& p = nodes.Point(i);
  double best = INFINITY;
  structure = nullptr;
  for (TVisStructure* s : {Structure1, Structure2}) {
    int32_t a = 0, b = 0, c = 0;
    double miss = 0;
    // The structure with the smallest miss wins; on a tie Structure1 stays, because an equal miss
    // is skipped. h, k and l are written only for a match.
    if (s == nullptr || !s->InUse || !IndicesOf(*s, p.X, p.Y, p.Z, a, b, c, miss) || miss >= best)
      continue;
    best = miss;
    structure = s;
    h = a;
    k = b;
    l = c;
  }
  return structure != nullptr;
}

QString TNodeReader::ReadoutOf(TVisStructure& s, int32_t h, int32_t k, int32_t l) const {
  std::string text = ReadoutText(ReadNode(s, h, k, l));
  // The comparison uses the same indices in both structures, whichever one s is.
  if (Structure1 != nullptr && Structure2 != nullptr && Structure1->InUse && Structure2->InUse) {
    text += '\n';
    text += ComparisonText(*Structure1, *Structure2, h, k, l);
  }
  return QString::fromStdString(text);
}

QString TNodeReader::PanelText() const { return panel_->isVisible() ? panel_->text() : QString(); }

void TNodeReader::Click(QPoint pos) {
  TVisStructure* s = nullptr;
  int32_t h = 0, k = 0, l = 0;
  // A click off every node clears any selection.
  if (!NodeAt(pos, s, h, k, l)) {
    Deselect();
    return;
  }
  selected_ = s;
  h_ = h;
  k_ = k;
  l_ = l;
  // The stored chart position swaps y and z back, as IndicesOf does, so CheckSelection can compare
  // it with the drawn points.
  TVector q;
  s->ReciprocalVector(h, k, l, q.x, q.y, q.z);
  x_ = q.x;
  y_ = q.z;
  z_ = q.y;
  TChart& chart = form_.Charts().Chart2;
  if (halo_ == nullptr) {
    halo_ = chart.CreateSeries<TBubble3DSeries>("SeriesSelectedNode");
    halo_->Pointer().Transparency = 55;
    halo_->Pointer().Pen.Visible = false;
  }
  // The halo holds only the current node.
  halo_->Clear();
  double radius = 0;
  const TBubble3DSeries& nodes = *form_.Charts().SeriesPointRes;
  // The bubble is picked again only for its radius; if none is found, the radius stays 0 and the
  // pixel floor sets the size.
  const int i = PickBubble(chart, nodes, form_.ChartView2().width(), form_.ChartView2().height(),
                           pos.x(), pos.y());
  if (i >= 0) radius = nodes.RadiusValue(i);
  // At least ten pixels across the node, however small it is drawn.
  const double scale =
      TProjection::ForChart(chart, form_.ChartView2().width(), form_.ChartView2().height()).Scale;
  // Scale gives pixels per chart unit; for example, at 50 px per unit the floor is 0.2, so a node
  // of radius 0.1 gets a halo of 0.2 and not 0.16.
  const double least = scale > 0 && std::isfinite(scale) ? 10 / scale : 0;
  halo_->AddBubble(x_, y_, z_, std::max(1.6 * radius, least), {}, clYellow);

  panel_->setText(ReadoutOf(*s, h, k, l));
  // The panel is sized before PlacePanel, which reads its width and height.
  FitPanel(*panel_, form_.ChartView2(), 0.62);
  double px = 0, py = 0, pr = 0;
  ProjectedPoint(chart, *halo_, 0, form_.ChartView2().width(), form_.ChartView2().height(), px, py,
                 pr);
  // A radius of at least 4 px keeps the panel off a node that is drawn very small.
  PlacePanel(QPoint(static_cast<int>(px), static_cast<int>(py)), std::max(4, static_cast<int>(pr)));
  panel_->show();
  panel_->raise();
  DrawNodePlanes(form_.Scene(), *s, h, k, l);
}

void TNodeReader::PlacePanel(QPoint node, int radius) {
  const QWidget& view = form_.ChartView2();
  const int w = panel_->width(), h = panel_->height();
  const int margin = 4;
  const QRect halo(node.x() - radius, node.y() - radius, 2 * radius + 1, 2 * radius + 1);
  // The corners, farthest from the node first; the first that leaves the node free wins.
  const int left = margin, right = std::max(0, view.width() - w - margin);
  const int top = margin, bottom = std::max(0, view.height() - h - margin);
  const bool nodeLeft = node.x() < view.width() / 2, nodeTop = node.y() < view.height() / 2;
  // The order is the diagonally opposite corner, then the opposite side in the same row, then the
  // same side in the other row, then the node's own corner; for example, in an 800×600 view a node
  // at (100, 100) tries bottom right first.
  const QPoint corners[4] = {{nodeLeft ? right : left, nodeTop ? bottom : top},
                             {nodeLeft ? right : left, nodeTop ? top : bottom},
                             {nodeLeft ? left : right, nodeTop ? bottom : top},
                             {nodeLeft ? left : right, nodeTop ? top : bottom}};
  for (const QPoint& c : corners) {
    if (!QRect(c, QSize(w, h)).intersects(halo)) {
      panel_->move(c);
      return;
    }
  }
  // When every corner overlaps the halo, the farthest corner is used.
  panel_->move(corners[0]);
}

void TNodeReader::DoubleClick(QPoint pos) {
  TVisStructure* s = nullptr;
  int32_t h = 0, k = 0, l = 0;
  if (!NodeAt(pos, s, h, k, l)) return;
  Ui::TForm1& f = form_.Controls();
  f.EditH->setText(QString::number(h));
  f.EditK->setText(QString::number(k));
  f.EditL->setText(QString::number(l));
  // Clicking ButtonSet runs its handler as if the user had typed the indices; the selection is not
  // changed.
  f.ButtonSet->click();
}

void TNodeReader::Hover(QPoint pos) {
  TVisStructure* s = nullptr;
  int32_t h = 0, k = 0, l = 0;
  TChartView& view = form_.ChartView2();
  if (!NodeAt(pos, s, h, k, l)) {
    QToolTip::hideText();
    return;
  }
  // The tooltip sits 16 px below and to the right of the cursor, in screen coordinates.
  QToolTip::showText(view.mapToGlobal(pos + QPoint(16, 16)), ReadoutOf(*s, h, k, l), &view);
}

void TNodeReader::ShowLayerAngles() {
  const bool pair =
      Structure1 != nullptr && Structure2 != nullptr && Structure1->InUse && Structure2->InUse;
  if (!pair) {
    HideLayerAngles();
    return;
  }
  const QString text = QString::fromStdString(
      ComparisonText(*Structure1, *Structure2, Settings.Hkl[0], Settings.Hkl[1], Settings.Hkl[2]));
  SetAngleHints(text);
  anglePanel_->setText(text);
  // The panel is sized before PlaceLayerPanel, which reads its size.
  FitPanel(*anglePanel_, form_.ChartView1(), 0.75);
  PlaceLayerPanel();
  anglePanel_->show();
  anglePanel_->raise();
}

void TNodeReader::HideLayerAngles() {
  anglePanel_->hide();
  // An empty text clears the hints of the angle labels.
  SetAngleHints(QString());
}

void TNodeReader::SetAngleHints(const QString& text) {
  Ui::TForm1& f = form_.Controls();
  for (QWidget* label : {static_cast<QWidget*>(f.LabelOmega), static_cast<QWidget*>(f.Label2t),
                         static_cast<QWidget*>(f.LabelExit)})
    label->setToolTip(text);
}

void TNodeReader::PlaceLayerPanel() {
  const QWidget& view = form_.ChartView1();
  const TChart& chart = form_.Charts().Chart1;
  const int w = anglePanel_->width(), h = anglePanel_->height(), margin = 4;
  const int left = margin, right = std::max(0, view.width() - w - margin);
  const int top = margin, bottom = std::max(0, view.height() - h - margin);
  // The corner that covers the fewest drawn points of the real-space chart; bottom left
  // first, where the crystal's block leaves room in the start view.
  const QPoint corners[4] = {{left, bottom}, {right, bottom}, {left, top}, {right, top}};
  // Each corner's count is the number of projected points of active series that fall inside the
  // panel's rectangle there, grown by 8 px.
  int covered[4] = {0, 0, 0, 0};
  const TProjection projection = TProjection::ForChart(chart, view.width(), view.height());
  for (const TChartSeries* series : chart.Series()) {
    if (!series->Active()) continue;
    for (const TChartPoint& p : series->Points()) {
      const std::array<double, 3> at = projection.Project(p.X, p.Y, p.Z);
      // Far outside the window (or no number at all): in no corner.
      if (!(std::fabs(at[0]) < 1e6 && std::fabs(at[1]) < 1e6)) continue;
      const QPoint point(static_cast<int>(at[0]), static_cast<int>(at[1]));
      for (int i = 0; i < 4; ++i)
        if (QRect(corners[i], QSize(w, h)).adjusted(-8, -8, 8, 8).contains(point)) ++covered[i];
    }
  }
  int best = 0;
  // The fewest covered points wins; ties keep the earlier corner in the list above.
  for (int i = 1; i < 4; ++i)
    if (covered[i] < covered[best]) best = i;
  // The panel is moved only when the corner changes.
  if (anglePanel_->pos() != corners[best]) anglePanel_->move(corners[best]);
}

void TNodeReader::Deselect() {
  selected_ = nullptr;
  // The halo series stays in the chart, empty, for the next click.
  if (halo_ != nullptr) halo_->Clear();
  panel_->hide();
}

void TNodeReader::CheckSelection() {
  if (selected_ == nullptr) return;
  const TBubble3DSeries& nodes = *form_.Charts().SeriesPointRes;
  // The tolerance is relative to the position and at least 1e-9; for example, (2, -1, 0.5) gives
  // 3.5e-9.
  const double tol = 1e-9 * std::max(1.0, std::fabs(x_) + std::fabs(y_) + std::fabs(z_));
  for (const TChartPoint& p : nodes.Points()) {
    if (std::fabs(p.X - x_) <= tol && std::fabs(p.Y - y_) <= tol && std::fabs(p.Z - z_) <= tol)
      return;
  }
  Deselect();
}

}  // namespace korvex
