// Screenshots of the scenes a lecturer shows most, for judging the pictures as an audience
// sees them: the first scene (Si 004, "Set hkl" then "Recipr"), the marked scene, the regions
// "Bragg", "Full" and "Tor", an inclined reflection with its planes, an omega scan and the InAs
// layer on Si, each on the canvas and through OpenGL, at the window's start size or at a given
// size, in the default look or in presenter mode:
//   korvex-scene-shots <directory> [WIDTHxHEIGHT] [presenter]
// Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1920x1080x24" env QT_QPA_PLATFORM=xcb
//     build/release/tools/korvex-scene-shots /tmp/shots 1280x720
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include "tools/ShotWindow.h"
#include "ui_TForm1.h"
#include "ui_TFormParam.h"

using namespace korvex;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(dir);
  TShotWindow window;
  TForm1& form = window.Form;
  TFormParam& param = window.Param;
  if (argc > 2) {
    const QStringList size = QString::fromLocal8Bit(argv[2]).split(QLatin1Char('x'));
    if (size.size() == 2) form.setGeometry(0, 0, size[0].toInt(), size[1].toInt());
    Settle();
  }
  Ui::TForm1& f = form.Controls();
  param.Controls().EditMaxTime->setText(QStringLiteral("50"));
  param.Controls().EditStepTime->setText(QStringLiteral("60"));
  QString suffix = argc > 2 ? QStringLiteral("-") + QString::fromLocal8Bit(argv[2]) : QString();
  if (argc > 3 && QString::fromLocal8Bit(argv[3]) == QLatin1String("presenter")) {
    f.ButtonPresenter->click();
    Settle();
    suffix += QStringLiteral("-presenter");
  }

  const auto hkl = [&f](const char* h, const char* k, const char* l) {
    f.EditH->setText(QString::fromLatin1(h));
    f.EditK->setText(QString::fromLatin1(k));
    f.EditL->setText(QString::fromLatin1(l));
  };
  for (const bool gl : {false, true}) {
    const QString mode = gl ? QStringLiteral("gl") : QStringLiteral("canvas");
    const auto shot = [&](const QString& name) {
      Shot(form, dir + "/" + name + "-" + mode + suffix + ".png");
    };
    f.CheckBoxGL->setChecked(gl);
    const auto first = [&] {
      f.ButtonClear->click();
      f.ButtonSet->click();
      f.ButtonRecipr->click();
    };
    hkl("0", "0", "4");
    first();
    shot(QStringLiteral("first"));
    f.CheckBoxMarks->setChecked(true);
    shot(QStringLiteral("marks"));
    f.CheckBoxMarks->setChecked(false);
    f.CheckBoxSurface->setChecked(true);
    first();
    shot(QStringLiteral("bragg"));
    f.CheckBoxFull->setChecked(true);
    first();
    shot(QStringLiteral("full"));
    f.CheckBoxFull->setChecked(false);
    f.CheckBoxSurface->setChecked(false);
    f.CheckBoxTor->setChecked(true);
    first();
    shot(QStringLiteral("tor"));
    f.CheckBoxTor->setChecked(false);
    hkl("2", "2", "4");
    first();
    shot(QStringLiteral("si224"));
    hkl("0", "0", "4");
    f.ButtonClear->click();
    f.ButtonSet->click();
    f.CheckBoxOm->setChecked(true);
    f.CheckBox2t->setChecked(false);
    f.CheckBoxFast->setChecked(true);
    f.ButtonMove->click();
    shot(QStringLiteral("omega-scan"));
    f.CheckBoxOm->setChecked(false);
    f.CheckBoxFast->setChecked(false);
    // The InAs layer on the Si substrate: both lattices.
    f.CheckBoxStr2->setChecked(true);
    first();
    shot(QStringLiteral("layer"));
    f.CheckBoxStr2->setChecked(false);
  }
  return 0;
}
