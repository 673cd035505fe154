// What the screenshot tools share: the main window with its two dialogs, made and shown as at
// start-up (with "." as the decimal separator and errors sent to the log instead of a box),
// and a picture of the window once the pending events have been handled.
#pragma once

#include <QApplication>
#include <QPixmap>
#include <QScreen>
#include <QString>

#include "ui/Command.h"
#include "ui/Korvex1.h"
#include "ui/Parsing.h"
#include "ui/TAboutForm.h"
#include "ui/TFormParam.h"

namespace korvex {

inline void Settle() {
  for (int i = 0; i < 30; ++i) QApplication::processEvents();
}

inline void Shot(QWidget& window, const QString& file) {
  Settle();
  QApplication::primaryScreen()->grabWindow(window.winId()).save(file);
}

// Needs the application object first.
class TShotWindow {
 public:
  TShotWindow() : Separator_(), About(&Form), Param(&Form) {
    AboutForm = &About;
    SetErrorReporter([](const QString& m) { qWarning("error: %s", qPrintable(m)); });
    Form.show();
    Settle();
  }
  ~TShotWindow() { AboutForm = nullptr; }

 private:
  // Set before the window reads its fields.
  struct TSeparator {
    TSeparator() { SetDecimalSeparator(QLatin1Char('.')); }
  } Separator_;

 public:
  TForm1 Form;
  TAboutForm About;
  TFormParam Param;
};

}  // namespace korvex
