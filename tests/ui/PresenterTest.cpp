// Presenter mode on the main window: larger controls and the presenter look of both charts, no
// credit lines; it changes no setting and no value a scene computes, and switching it off
// brings back the window and the pictures exactly as they were.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QToolButton>
#include <map>
#include <sstream>

#include "WindowFixture.h"
#include "chart/view/ChartView.h"
#include "ui/FormScale.h"
#include "ui_TForm1.h"

namespace korvex {
namespace {

// Everything a scene put into a chart: points, colours, sizes, pens and visibility.
std::string Dump(const TChart& chart) {
  std::ostringstream o;
  o.precision(17);
  for (const TChartSeries* s : chart.Series()) {
    o << s->Name() << ' ' << int(s->Kind()) << ' ' << s->Active() << ' ' << s->SeriesColor() << ' '
      << s->Pen().Width << ' ' << s->Pen().Color << ' ' << s->Marks().Visible << ' '
      << s->Marks().Font.Height << '|';
    if (const auto* p = dynamic_cast<const TPoint3DSeries*>(s))
      o << p->LinePen().Width << ' ' << p->LinePen().Color << ' ' << p->Pointer().Size << ' '
        << p->Pointer().Transparency << ' ' << p->Pointer().Pen.Visible << '|';
    if (const auto* v = dynamic_cast<const TVector3DSeries*>(s))
      o << v->StartArrow().Width << ' ' << v->EndArrow().Width << '|';
    if (const auto* u = dynamic_cast<const TCustom3DSurfaceSeries*>(s))
      o << u->Transparency() << '|';
    for (const TChartPoint& q : s->Points())
      o << q.X << ',' << q.Y << ',' << q.Z << ',' << q.Radius << ',' << q.EndX << ',' << q.EndY
        << ',' << q.EndZ << ',' << q.Color << ',' << q.Label << ';';
    o << '\n';
  }
  return o.str();
}

// What the controls show: the texts and states the settings are read from and written to.
std::map<std::string, std::string> ControlTexts(const Ui::TForm1& f) {
  std::map<std::string, std::string> texts;
  for (const QWidget* w : f.Panel1->window()->findChildren<QWidget*>()) {
    if (w == f.ButtonPresenter) continue;
    const std::string name = w->objectName().toStdString();
    if (const auto* e = qobject_cast<const QLineEdit*>(w)) texts[name] = e->text().toStdString();
    if (const auto* l = qobject_cast<const QLabel*>(w)) texts[name] = l->text().toStdString();
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
      texts[name] = b->text().toStdString() + (b->isChecked() ? "+" : "-");
  }
  return texts;
}

struct TWidgetLook {
  QRect Geometry;
  QFont Font;
  bool operator==(const TWidgetLook&) const = default;
};
// The controls of the three strips and the charts' places.
std::map<QString, TWidgetLook> WidgetLooks(const Ui::TForm1& f) {
  std::map<QString, TWidgetLook> looks;
  for (QWidget* strip : {f.Panel13, f.Panel1, f.Panel12}) {
    looks[strip->objectName()] = {strip->geometry(), strip->font()};
    for (const QWidget* w : strip->findChildren<QWidget*>())
      if (!w->objectName().isEmpty() && w->window() == strip->window())  // not a drop-down list
        looks[w->objectName()] = {w->geometry(), w->font()};
  }
  for (const QWidget* w : {f.Chart1, f.Chart2}) looks[w->objectName()] = {w->geometry(), w->font()};
  return looks;
}

class PresenterTest : public WindowFixture {
 protected:
  Ui::TForm1& f() { return form->Controls(); }
  TChartCatalogue& charts() { return form->Charts(); }
  // Both charts drawn on the canvas at one size, as the views draw them.
  std::pair<QImage, QImage> pictures() {
    return {form->ChartView1().CanvasPicture(QSize(320, 320)),
            form->ChartView2().CanvasPicture(QSize(320, 320))};
  }
  void draw() {
    f().ButtonClear->click();
    f().CheckBoxStr2->setChecked(true);  // the layer too: both palettes, strained values
    f().ButtonSet->click();
    f().ButtonRecipr->click();
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
  }
};

TEST_F(PresenterTest, SwitchingChangesNoValueAndComesBackExactly) {
  form->show();
  QApplication::processEvents();
  draw();
  const TSettings settings = Settings;
  const std::string chart1 = Dump(charts().Chart1), chart2 = Dump(charts().Chart2);
  const auto texts = ControlTexts(f());
  const auto looks = WidgetLooks(f());
  const QSize size = form->size();
  const auto before = pictures();
  EXPECT_TRUE(charts().Chart1.Foot().Visible && charts().Chart2.SubFoot().Visible)
      << "credit lines";

  f().ButtonPresenter->click();
  QApplication::processEvents();
  ASSERT_TRUE(form->PresenterMode());
  EXPECT_TRUE(f().ButtonPresenter->isChecked());
  EXPECT_EQ(charts().Chart1.Look(), TChartLook::Presenter());
  EXPECT_EQ(charts().Chart2.Look(), TChartLook::Presenter());
  EXPECT_TRUE(Settings == settings);
  EXPECT_EQ(Dump(charts().Chart1), chart1);
  EXPECT_EQ(Dump(charts().Chart2), chart2);
  EXPECT_EQ(ControlTexts(f()), texts);

  // Every control's text at least 1.6 times as high, and still fitting its control; the charts
  // stay square.
  for (QWidget* strip : {f().Panel13, f().Panel1, f().Panel12})
    for (const QWidget* w : strip->findChildren<QWidget*>()) {
      const auto was = looks.find(w->objectName());
      if (was == looks.end() || w->isHidden()) continue;
      EXPECT_GE(QFontInfo(w->font()).pixelSize(), 1.6 * QFontInfo(was->second.Font).pixelSize())
          << w->objectName().toStdString();
    }
  EXPECT_EQ(FitScale(*form), 1.0);
  EXPECT_EQ(f().Chart1->width(), f().Chart1->height());
  EXPECT_EQ(f().Chart2->size(), f().Chart1->size());

  const auto shown = pictures();
  EXPECT_FALSE(charts().Chart1.Foot().Visible || charts().Chart1.SubFoot().Visible)
      << "credit lines";
  EXPECT_FALSE(charts().Chart2.Foot().Visible || charts().Chart2.SubFoot().Visible)
      << "credit lines";
  EXPECT_NE(shown.first, before.first);
  EXPECT_NE(shown.second, before.second);

  // Drawn again in presenter mode, the scenes compute what they computed before: the line
  // widths the scenes take from the window's width included.
  draw();
  EXPECT_TRUE(Settings == settings);
  EXPECT_EQ(Dump(charts().Chart1), chart1);
  EXPECT_EQ(Dump(charts().Chart2), chart2);

  f().ButtonPresenter->click();
  QApplication::processEvents();
  EXPECT_FALSE(form->PresenterMode());
  EXPECT_FALSE(f().ButtonPresenter->isChecked());
  EXPECT_TRUE(charts().Chart1.Look().IsDefault());
  EXPECT_EQ(form->size(), size);
  const auto lookedBack = WidgetLooks(f());
  EXPECT_EQ(lookedBack.size(), looks.size());
  for (const auto& [name, look] : looks) {
    const auto back = lookedBack.find(name);
    if (back == lookedBack.end()) continue;
    EXPECT_EQ(back->second.Geometry, look.Geometry) << name.toStdString();
    EXPECT_EQ(back->second.Font, look.Font) << name.toStdString();
  }
  const auto after = pictures();
  EXPECT_TRUE(after.first == before.first);
  EXPECT_TRUE(after.second == before.second);
  EXPECT_TRUE(charts().Chart1.Foot().Visible && charts().Chart2.SubFoot().Visible)
      << "credit lines";
}

// On a 1280 x 720 projector the larger strips run on in more rows instead of past the screen's
// edge: the window stays on the screen, every control inside it, the charts square; switched
// off, every control is back in its place.
// Maximised on a projector's screen and on a full-HD one: the window and every control stay on
// the screen, the charts keep to their area as equal squares of at least 60 % of the window's
// height, the controls grow where that leaves room (in further rows where the screen is too
// narrow for one), and switching back restores every control.
TEST_F(PresenterTest, LargerControlsStayOnASmallScreen) {
  form->show();
  QApplication::processEvents();
  const auto looks = WidgetLooks(f());
  const QSize start = form->size();
  const double startFont = f().ButtonMove->font().pointSizeF();
  const struct {
    QRect screen;        // less a task bar
    double least, most;  // of the controls' font, over its start size
  } cases[] = {{QRect(0, 0, 1280, 680), 1, 1.35}, {QRect(0, 0, 1920, 1040), 1.6, 1.7}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.width());
    form->FitToScreen(c.screen);
    form->setGeometry(c.screen.marginsRemoved(
        QMargins(0, 0, 0, form->frameGeometry().height() - form->height())));
    QApplication::processEvents();
    f().ButtonPresenter->click();
    QApplication::processEvents();
    ASSERT_TRUE(form->PresenterMode());
    EXPECT_TRUE(c.screen.contains(form->frameGeometry()))
        << form->frameGeometry().width() << "x" << form->frameGeometry().height();
    for (QWidget* strip : {f().Panel13, f().Panel1, f().Panel12})
      for (const QWidget* w : strip->findChildren<QWidget*>()) {
        if (w->isHidden() || w->window() != form.get()) continue;
        // Across the whole width; down to a pixel of a drop-down's frame at the bottom.
        const QRect r(w->mapTo(form.get(), QPoint(0, 0)), w->size());
        EXPECT_TRUE(r.left() >= 0 && r.right() <= form->rect().right())
            << w->objectName().toStdString();
        EXPECT_TRUE(r.top() >= 0 && r.bottom() <= form->rect().bottom() + 1)
            << w->objectName().toStdString();
      }
    const double grown = f().ButtonMove->font().pointSizeF() / startFont;
    EXPECT_GE(grown, c.least);
    EXPECT_LE(grown, c.most);
    EXPECT_EQ(f().Chart1->width(), f().Chart1->height());
    EXPECT_GE(f().Chart1->height(), 0.6 * form->height());
    // The charts keep to their area, under none of the strips.
    for (const QWidget* chart : {f().Chart1, f().Chart2})
      EXPECT_TRUE(f().PanelCharts->rect().contains(chart->geometry()))
          << chart->geometry().height() << " in " << f().PanelCharts->height();
    f().ButtonPresenter->click();
    QApplication::processEvents();
  }
  form->resize(start);
  QApplication::processEvents();
  for (const auto& [name, look] : WidgetLooks(f()))
    EXPECT_EQ(look.Geometry, looks.at(name).Geometry) << name.toStdString();
}

TEST_F(PresenterTest, F5SwitchesItFromAnywhereAndLectureKeysLeaveIt) {
  QShortcut* f5 = nullptr;
  for (QShortcut* s : form->findChildren<QShortcut*>())
    if (s->key() == QKeySequence(Qt::Key_F5)) f5 = s;
  ASSERT_NE(f5, nullptr);
  EXPECT_EQ(f5->context(), Qt::ApplicationShortcut);
  for (const QKeySequence& lecture :
       {QKeySequence(Qt::Key_PageDown), QKeySequence(Qt::Key_PageUp), QKeySequence(Qt::Key_Space)})
    EXPECT_NE(f5->key(), lecture);
  emit f5->activated();
  EXPECT_TRUE(form->PresenterMode());
  EXPECT_TRUE(f().ButtonPresenter->isChecked());
  // The button never takes the focus, so Space (the next slide) cannot switch it.
  EXPECT_EQ(f().ButtonPresenter->focusPolicy(), Qt::NoFocus);
  emit f5->activated();
  EXPECT_FALSE(form->PresenterMode());
}

}  // namespace
}  // namespace korvex
