// The lecture that ships with the program, played from the first slide to the last with PgDn:
// no slide reports an error, every control a slide sets holds its value afterwards, both
// charts hold only finite numbers and the status bar shows the slide's title.
//
// With KORVEX_SLIDE_SHOTS set to a folder, the window is saved there after every slide as
// slide-NN.png (run under Xvfb with QT_QPA_PLATFORM=xcb to see the OpenGL charts), with the
// window at KORVEX_SLIDE_SIZE ("1280x720") where that is set; with KORVEX_LECTURE set, that
// lecture file is played instead of the shipped one.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QScreen>

#include "WindowFixture.h"
#include "chart/view/ChartView.h"
#include "ui/LecturePlayer.h"
#include "ui/Slide.h"
#include "ui/TFormParam.h"
#include "ui_TForm1.h"
#include "ui_TFormParam.h"

namespace korvex {
namespace {

class ShippedLectureTest : public SlideWindowFixture {
 protected:
  Ui::TForm1& f() { return form->Controls(); }
  QWidget* control(const char* name) {
    if (auto* w = form->findChild<QWidget*>(QString::fromLatin1(name))) return w;
    return param->findChild<QWidget*>(QString::fromLatin1(name));
  }
  void pageDown() {
    // As from the keyboard: to the control that has the focus, else to the window.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
    QWidget* focus = QApplication::focusWidget();
    QApplication::sendEvent(focus != nullptr ? focus : form.get(), &press);
  }

  // What the controls show after the slide: its values, as the program keeps them.
  void expectHeld(const TSlide& slide, int number) {
    const bool layer = f().CheckBoxStr2->isChecked();
    for (const TSlideValue& v : slide.Values) {
      SCOPED_TRACE("slide " + std::to_string(number) + " field " + std::to_string(v.Number));
      if (qstrcmp(v.Target, FigureTarget) == 0) {
        const QString shown = f().ComboBoxFig->currentText();
        EXPECT_EQ(v.Figure < 0 ? -1 : shown.section(QLatin1Char('_'), 0, 0).toInt(), v.Figure)
            << shown.toStdString();
        continue;
      }
      if (qstrcmp(v.Target, FlatChartTarget) == 0) {
        EXPECT_EQ(form->Charts().Chart2.View3D(), !v.On && f().CheckBoxGL->isChecked());
        continue;
      }
      QWidget* w = control(v.Target);
      ASSERT_NE(w, nullptr) << v.Target;
      if (auto* box = qobject_cast<QCheckBox*>(w)) {
        EXPECT_EQ(box->isChecked(), v.On) << v.Target;
        continue;
      }
      const QString text = qobject_cast<QLineEdit*>(w)->text();
      QString expected = v.Text;
      if (v.Number >= 4 && v.Number <= 6 && layer)
        expected = v.Number == 6 ? QStringLiteral("1") : QStringLiteral("0");
      if (v.Number == 6 && expected == QLatin1String("0")) expected = QStringLiteral("1");
      if (v.Number == 29 && expected == QLatin1String("0")) expected = QStringLiteral("2");
      const bool letterStrain =
          v.Number == 27 && !expected.isEmpty() && expected.front().isLetter();
      if (letterStrain) continue;  // a strain mode letter is replaced by the strain it gives
      const bool real = v.Number == 27 || v.Number == 28 || v.Number >= 37;
      if (real) {
        EXPECT_NEAR(ParseNumber(text), ParseNumber(expected),
                    1e-9 * (1 + std::fabs(ParseNumber(expected))))
            << v.Target;
      } else {
        EXPECT_EQ(text, expected) << v.Target;
      }
    }
  }
};

TEST_F(ShippedLectureTest, PlaysFromFirstToLastWithPgDn) {
  // Without a display that offers OpenGL the charts say so in the status bar; here that would
  // cover the slide titles the test reads.
  QObject::disconnect(&form->ChartView1(), &TChartView::OpenGLFailed, nullptr, nullptr);
  QObject::disconnect(&form->ChartView2(), &TChartView::OpenGLFailed, nullptr, nullptr);

  const QString file = qEnvironmentVariable("KORVEX_LECTURE", QStringLiteral(KORVEX_LECTURE_FILE));
  const TLectureLists lecture = ParseLecture(ReadLectureLines(file));
  LoadLecture(lecture);
  LoadFigures(QStringLiteral(KORVEX_FIG_DIR));
  if (file == QStringLiteral(KORVEX_LECTURE_FILE)) {
    ASSERT_GE(lecture.Titles.size(), 30);
  }
  const QString shots = qEnvironmentVariable("KORVEX_SLIDE_SHOTS");
  form->show();
  form->move(0, 0);
  const QStringList size = qEnvironmentVariable("KORVEX_SLIDE_SIZE").split(QLatin1Char('x'));
  if (size.size() == 2 && size[0].toInt() > 0 && size[1].toInt() > 0) {
    form->resize(size[0].toInt(), size[1].toInt());
  } else {
    form->resize(1200, 800);
  }
  QApplication::processEvents();

  int played = 0;
  for (int guard = 0; guard < lecture.Titles.size(); ++guard) {
    const int before = f().ComboBoxSteps->currentIndex();
    if (before + 1 >= lecture.Titles.size()) break;
    pageDown();
    const int now = f().ComboBoxSteps->currentIndex();
    ASSERT_GT(now, before);
    played += now - before;
    SCOPED_TRACE("slide " + std::to_string(now + 1) + ": " + lecture.Titles[now].toStdString());
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    errors.clear();
    EXPECT_EQ(form->StatusText(), QLatin1Char(' ') + lecture.Titles[now]);
    EXPECT_EQ(NonFinite(form->Charts().Chart1), "");
    EXPECT_EQ(NonFinite(form->Charts().Chart2), "");
    const TSlide slide = ReadSlide(lecture.Actions[now], now + 1);
    EXPECT_TRUE(slide.Complete()) << slide.Error.toStdString();
    expectHeld(slide, now + 1);
    if (!shots.isEmpty()) {
      // Let the window finish its paints (a view change at the end of a slide asks for more).
      QElapsedTimer settle;
      settle.start();
      while (settle.elapsed() < 400) QApplication::processEvents(QEventLoop::AllEvents, 50);
      // From the screen where there is one: a grab of the window leaves out what the OpenGL
      // charts paint over their frame buffer (the labels).
      const QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                               ? form->screen()->grabWindow(form->winId())
                               : form->grab();
      shot.save(QDir(shots).filePath(
          QStringLiteral("slide-%1.png").arg(now + 1, 2, 10, QLatin1Char('0'))));
    }
  }
  EXPECT_EQ(played, lecture.Titles.size());
  EXPECT_EQ(f().ComboBoxSteps->currentIndex(), lecture.Titles.size() - 1);
}

// Every control a slide sets, by name, with the figure and the flat-chart state.
QMap<QString, QString> Snapshot(TForm1& form) {
  QMap<QString, QString> values;
  for (const TSlideFieldRule& rule : SlideFieldRules()) {
    if (rule.Target == nullptr) continue;
    const QString name = QString::fromLatin1(rule.Target);
    QWidget* w = form.findChild<QWidget*>(name);
    if (w == nullptr && FormParam != nullptr) w = FormParam->findChild<QWidget*>(name);
    if (auto* box = qobject_cast<QCheckBox*>(w)) values[name] = box->isChecked() ? "on" : "off";
    if (auto* edit = qobject_cast<QLineEdit*>(w)) values[name] = edit->text();
  }
  values[QString::fromLatin1(FigureTarget)] = form.Controls().ComboBoxFig->currentText();
  values[QString::fromLatin1(FlatChartTarget)] = form.Charts().Chart2.View3D() ? "3D" : "flat";
  return values;
}

TEST_F(ShippedLectureTest, EverySlideRoundTripsThroughTheRecorder) {
  const TLectureLists lecture = ParseLecture(ReadLectureLines(QStringLiteral(KORVEX_LECTURE_FILE)));
  LoadFigures(QStringLiteral(KORVEX_FIG_DIR));
  for (int i = 0; i < lecture.Titles.size(); ++i) {
    SCOPED_TRACE("slide " + std::to_string(i + 1) + ": " + lecture.Titles[i].toStdString());
    LoadLecture(lecture);
    f().ComboBoxSteps->setCurrentIndex(i);
    RunCommand([] { RunSlide(false); });
    const QMap<QString, QString> played = Snapshot(*form);
    QString recorded;
    RunCommand([&] { recorded = RecordSlide(lecture.Titles[i]); });
    ASSERT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    // The commands run since the last Clear: the slide's own when it starts with Clear.
    const QStringList commands = ReadSlide(lecture.Actions[i], i + 1).Commands;
    const TSlide again = ReadSlide(recorded.section(QLatin1Char('~'), 0, 0), 1);
    ASSERT_TRUE(again.Complete()) << recorded.toStdString();
    if (!commands.isEmpty() && commands.front() == QLatin1String("Clear")) {
      QStringList drawing = commands;
      drawing.removeAll(QString::fromLatin1(NextCommand));
      if (drawing.removeAll(QString::fromLatin1(FaceOnCommand)) > 0)
        drawing.prepend(QString::fromLatin1(FaceOnCommand));
      EXPECT_EQ(again.Commands, drawing) << recorded.toStdString();
    }
    LoadLecture(ParseLecture({recorded}));
    f().ComboBoxSteps->setCurrentIndex(0);
    RunCommand([] { RunSlide(false); });
    EXPECT_TRUE(errors.isEmpty()) << errors.join('\n').toStdString();
    EXPECT_EQ(Snapshot(*form), played) << recorded.toStdString();
    EXPECT_EQ(form->StatusText(), QLatin1Char(' ') + lecture.Titles[i]);
  }
}

TEST_F(ShippedLectureTest, PredictThenReveal) {
  // A question in one title, answered in the next: at least four times.
  const TLectureLists lecture = ParseLecture(ReadLectureLines(QStringLiteral(KORVEX_LECTURE_FILE)));
  int questions = 0, chained = 0;
  for (int i = 0; i < lecture.Titles.size(); ++i) {
    if (lecture.Titles[i].startsWith(QStringLiteral("Question")) && i + 1 < lecture.Titles.size()) {
      ++questions;
      EXPECT_TRUE(lecture.Titles[i + 1].startsWith(QStringLiteral("Answer")))
          << lecture.Titles[i + 1].toStdString();
    }
    if (ReadSlide(lecture.Actions[i], i + 1).Commands.contains(QString::fromLatin1(NextCommand)))
      ++chained;
  }
  EXPECT_GE(questions, 4);
  EXPECT_GE(chained, 1);
}

}  // namespace
}  // namespace korvex
