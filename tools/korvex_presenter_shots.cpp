// Screenshots of the main window in the default look and in presenter mode, on the canvas and
// through OpenGL: Si 0 0 4 after "Set hkl" and "Recipr", then with the InAs layer and "Real":
// korvex-presenter-shots <directory>. Run under a display, e.g.
//   xvfb-run -a -s "-screen 0 1600x1200x24" env QT_QPA_PLATFORM=xcb \
//     build/rel/tools/korvex-presenter-shots /tmp/shots
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include "ui/Command.h"
#include "ui/Korvex1.h"
#include "ui/Parsing.h"
#include "ui/TAboutForm.h"
#include "ui/TFormParam.h"
#include "ui_TForm1.h"

using namespace korvex;

namespace {

void Settle() {
  for (int i = 0; i < 30; ++i) QApplication::processEvents();
}

void Shot(QWidget& window, const QString& file) {
  Settle();
  QApplication::primaryScreen()->grabWindow(window.winId()).save(file);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  SetDecimalSeparator(QLatin1Char('.'));
  const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
  QDir().mkpath(dir);
  TForm1 form;
  TAboutForm about(&form);
  AboutForm = &about;
  TFormParam param(&form);
  SetErrorReporter([](const QString& m) { qWarning("error: %s", qPrintable(m)); });
  form.show();
  Settle();
  Ui::TForm1& f = form.Controls();
  for (const bool gl : {false, true}) {
    const QString renderer = gl ? QStringLiteral("gl") : QStringLiteral("canvas");
    f.CheckBoxGL->setChecked(gl);
    for (const bool presenter : {false, true}) {
      if (form.PresenterMode() != presenter) f.ButtonPresenter->click();
      const QString mode = presenter ? QStringLiteral("presenter") : QStringLiteral("default");
      f.CheckBoxStr2->setChecked(false);
      f.ButtonClear->click();
      f.ButtonSet->click();
      f.ButtonRecipr->click();
      Shot(form, dir + "/si004-" + mode + "-" + renderer + ".png");
      f.CheckBoxStr2->setChecked(true);
      f.ButtonClear->click();
      f.ButtonSet->click();
      f.ButtonRecipr->click();
      Shot(form, dir + "/layer-" + mode + "-" + renderer + ".png");
    }
    if (form.PresenterMode()) f.ButtonPresenter->click();
  }
  AboutForm = nullptr;
  return 0;
}
