#include "ui/FormScale.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace korvex {

namespace {

constexpr int MaxSize = QWIDGETSIZE_MAX;

// Width and height a control needs to show its text unclipped.
QSize NeededSize(const QWidget& w) {
  const QFontMetrics fm(w.font());
  const int textHeight = fm.height();
  if (const auto* box = qobject_cast<const QAbstractButton*>(&w)) {
    const int text = fm.horizontalAdvance(box->text());
    if (qobject_cast<const QCheckBox*>(&w) != nullptr ||
        qobject_cast<const QRadioButton*>(&w) != nullptr) {
      const QStyle* style = w.style();
      const bool radio = qobject_cast<const QRadioButton*>(&w) != nullptr;
      const int indicator = style->pixelMetric(
          radio ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, &w);
      const int spacing = style->pixelMetric(
          radio ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr,
          &w);
      return {box->text().isEmpty() ? 0 : indicator + spacing + text + 2, textHeight};
    }
    if (box->text().isEmpty()) return {0, 0};
    return {text + 4, textHeight + 4};
  }
  if (const auto* label = qobject_cast<const QLabel*>(&w)) {
    if (label->text().isEmpty() || !label->pixmap().isNull()) return {0, 0};
    if (label->wordWrap()) {
      // Wrapped text: the height its lines need at the label's width.
      const QRect r =
          fm.boundingRect(QRect(0, 0, label->width(), 100000), Qt::TextWordWrap, label->text());
      return {0, r.height()};
    }
    return {fm.horizontalAdvance(label->text()) + 2, textHeight};
  }
  if (const auto* edit = qobject_cast<const QLineEdit*>(&w)) {
    const int frame = edit->hasFrame() ? 6 : 2;
    return {fm.horizontalAdvance(edit->text()) + frame, textHeight + (edit->hasFrame() ? 4 : 0)};
  }
  return {0, 0};
}

bool ManagedByLayout(const QWidget& w) {
  const QWidget* parent = w.parentWidget();
  return parent != nullptr && parent->layout() != nullptr && parent->layout()->indexOf(&w) >= 0;
}

int Scaled(int v, double f) { return static_cast<int>(std::lround(v * f)); }

}  // namespace

double FitScale(const QWidget& root) {
  double factor = 1;
  for (const QWidget* w : root.findChildren<QWidget*>()) {
    if (w->window() != &root || ManagedByLayout(*w)) continue;
    const QSize need = NeededSize(*w);
    double f = 1;
    if (need.width() > 0 && w->width() > 0) f = std::max(f, double(need.width()) / w->width());
    if (need.height() > 0 && w->height() > 0) f = std::max(f, double(need.height()) / w->height());
    if (qEnvironmentVariableIsSet("KORVEX_DEBUG_SCALE") && f > 1)
      qDebug("%s %.3f (%dx%d needs %dx%d)", qPrintable(w->objectName()), f, w->width(), w->height(),
             need.width(), need.height());
    factor = std::max(factor, f);
  }
  return factor;
}

void ScaleForm(QWidget& root, double factor) {
  if (factor == 1) return;
  const auto scaleLimits = [factor](QWidget& w) {
    const QSize min = w.minimumSize();
    const QSize max = w.maximumSize();
    w.setMinimumSize(Scaled(min.width(), factor), Scaled(min.height(), factor));
    w.setMaximumSize(max.width() >= MaxSize ? MaxSize : Scaled(max.width(), factor),
                     max.height() >= MaxSize ? MaxSize : Scaled(max.height(), factor));
  };
  for (QWidget* w : root.findChildren<QWidget*>()) {
    if (w->window() != &root) continue;
    scaleLimits(*w);
    if (!ManagedByLayout(*w)) {
      const QRect g = w->geometry();
      w->setGeometry(Scaled(g.x(), factor), Scaled(g.y(), factor), Scaled(g.width(), factor),
                     Scaled(g.height(), factor));
    }
  }
  scaleLimits(root);
  root.resize(Scaled(root.width(), factor), Scaled(root.height(), factor));
}

double FitForm(QWidget& root) {
  const double factor = FitScale(root);
  ScaleForm(root, factor);
  return factor;
}

int TextRoom(const QWidget& control) {
  if (const auto* label = qobject_cast<const QLabel*>(&control))
    return label->contentsRect().width() - 2 * label->margin();
  if (const auto* edit = qobject_cast<const QLineEdit*>(&control)) {
    // As QLineEdit lays out its text: the style's contents rectangle less the text margins, a
    // margin of 2 on either side, and the cursor after the last character.
    QStyleOptionFrame option;
    option.initFrom(edit);
    option.rect = edit->rect();
    option.lineWidth = edit->hasFrame()
                           ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit)
                           : 0;
    const QRect contents =
        edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).width() - 2 * 2 - 2;
  }
  return 0;
}

int WidenToFit(QWidget& control, const QStringList& texts) {
  const QFontMetrics fm(control.font());
  int need = 0;
  for (const QString& text : texts) need = std::max(need, fm.horizontalAdvance(text));
  const int delta = need - TextRoom(control);
  if (delta <= 0) return 0;
  const auto rightmost = [](const QWidget& parent) {
    int edge = 0;
    for (const QWidget* c : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!c->isWindow()) edge = std::max(edge, c->x() + c->width());
    return edge;
  };
  // Up from the control, each panel grows by what its contents grew (nothing more where a
  // control beside it is already as wide).
  QWidget* w = &control;
  int grow = delta;
  while (grow > 0 && w->parentWidget() != nullptr && !ManagedByLayout(*w)) {
    QWidget* parent = w->parentWidget();
    const int before = rightmost(*parent);
    const int middle = w->x() + w->width() / 2;
    for (QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (sibling != w && !sibling->isWindow() && sibling->x() > middle)
        sibling->move(sibling->x() + grow, sibling->y());
    }
    w->resize(w->width() + grow, w->height());
    grow = rightmost(*parent) - before;
    w = parent;
  }
  // The window last, as wide as the strip that holds the control needs (a strip placed by the
  // window's layout follows the window's width).
  QWidget* window = control.window();
  QWidget* strip = &control;
  while (strip != window && strip->parentWidget() != window) strip = strip->parentWidget();
  if (strip != window) {
    const int need =
        control.parentWidget() == window ? rightmost(*window) : strip->x() + rightmost(*strip);
    if (need > window->width()) window->resize(need, window->height());
  }
  return delta;
}

namespace {

QFont ScaledFont(QFont f, double factor) {
  if (f.pixelSize() > 0)
    f.setPixelSize(static_cast<int>(std::ceil(f.pixelSize() * factor)));
  else
    f.setPointSizeF(f.pointSizeF() * factor);
  return f;
}

}  // namespace

namespace {

// The panels of a strip, placed side by side, run on in rows no wider than maxWidth: a panel
// that would reach past it starts a new row under the tallest of the row before. Order, the
// gaps between panels and each panel's height in its row are kept; the strip's fixed height
// becomes that of all rows.
void FlowStrip(QWidget& strip, int maxWidth) {
  std::vector<QWidget*> panels;
  for (QWidget* c : strip.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!c->isWindow() && !c->isHidden()) panels.push_back(c);
  std::stable_sort(panels.begin(), panels.end(),
                   [](const QWidget* a, const QWidget* b) { return a->x() < b->x(); });
  int shift = 0, rowTop = 0, rowBottom = 0;
  for (QWidget* w : panels) {
    if (w->x() - shift > 0 && w->x() - shift + w->width() > maxWidth) {
      shift = w->x();
      rowTop = rowBottom;
    }
    w->move(w->x() - shift, rowTop + w->y());
    rowBottom = std::max(rowBottom, w->y() + w->height());
  }
  if (rowTop == 0) return;  // one row: as it was
  strip.setMinimumHeight(rowBottom);
  strip.setMaximumHeight(rowBottom);
}

}  // namespace

double TControlZoom::Apply(QWidget& window, const std::vector<QWidget*>& strips, double fontFactor,
                           int maxWidth) {
  if (Applied_) return 1;
  Applied_ = true;
  Window_ = &window;
  WindowSize_ = window.size();
  Fonts_.clear();
  Geometries_.clear();
  // Fonts: the window's, then those controls that set a size of their own; the others follow
  // the window. All are read before any is changed.
  Fonts_.push_back({&window, window.font(), window.testAttribute(Qt::WA_SetFont)});
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (w->window() != &window) continue;
    // A control of a strip with a style sheet of its own takes no font from its parent.
    const bool inStrip =
        std::any_of(strips.begin(), strips.end(), [w](QWidget* s) { return s->isAncestorOf(w); });
    if (inStrip && !w->styleSheet().isEmpty()) {
      Fonts_.push_back({w, w->font(), w->testAttribute(Qt::WA_SetFont)});
      continue;
    }
    if (!w->testAttribute(Qt::WA_SetFont) || (w->font().resolveMask() & QFont::SizeResolved) == 0)
      continue;
    Fonts_.push_back({w, w->font(), true});
  }
  for (const TFontItem& item : Fonts_) item.Widget->setFont(ScaledFont(item.Font, fontFactor));

  const auto record = [this](QWidget& w) {
    Geometries_.push_back(
        {&w, w.geometry(), w.minimumSize(), w.maximumSize(), !ManagedByLayout(w)});
  };
  for (QWidget* strip : strips) {
    record(*strip);
    for (QWidget* w : strip->findChildren<QWidget*>())
      if (w->window() == &window) record(*w);
  }
  // Every text fits its control again at this factor; positions keep their proportions.
  double factor = fontFactor;
  for (const TGeometryItem& g : Geometries_) {
    const QSize need = NeededSize(*g.Widget);
    const QSize was = g.Geometry.size();
    if (need.width() > 0 && was.width() > 0)
      factor = std::max(factor, double(need.width()) / was.width());
    if (need.height() > 0 && was.height() > 0)
      factor = std::max(factor, double(need.height()) / was.height());
  }
  int right = 0, taller = 0;
  for (const TGeometryItem& g : Geometries_) {
    QWidget& w = *g.Widget;
    w.setMinimumSize(Scaled(g.Min.width(), factor), Scaled(g.Min.height(), factor));
    w.setMaximumSize(g.Max.width() >= MaxSize ? MaxSize : Scaled(g.Max.width(), factor),
                     g.Max.height() >= MaxSize ? MaxSize : Scaled(g.Max.height(), factor));
    if (g.Placed) {
      const QRect r = g.Geometry;
      w.setGeometry(Scaled(r.x(), factor), Scaled(r.y(), factor), Scaled(r.width(), factor),
                    Scaled(r.height(), factor));
    }
  }
  for (QWidget* strip : strips) FlowStrip(*strip, maxWidth);
  for (QWidget* strip : strips) {
    taller += strip->minimumHeight() - strip->height();
    for (const QWidget* c : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (!c->isWindow() && !c->isHidden()) right = std::max(right, c->x() + c->width());
  }
  window.resize(std::max(window.width(), right), window.height() + std::max(0, taller));
  return factor;
}

void TControlZoom::Restore() {
  if (!Applied_) return;
  Applied_ = false;
  for (const TGeometryItem& g : Geometries_) {
    if (g.Widget == nullptr) continue;
    g.Widget->setMinimumSize(g.Min);
    g.Widget->setMaximumSize(g.Max);
    if (g.Placed) g.Widget->setGeometry(g.Geometry);
  }
  for (const TFontItem& item : Fonts_) {
    if (item.Widget == nullptr) continue;
    // A control without a font of its own goes back to following its parent.
    item.Widget->setFont(item.Own ? item.Font : QFont());
  }
  if (Window_ != nullptr) {
    // The strips' heights follow their fonts at once, so that the window may be as low again.
    if (QLayout* layout = Window_->layout()) layout->activate();
    Window_->resize(WindowSize_);
  }
  Fonts_.clear();
  Geometries_.clear();
}

}  // namespace korvex
