/*
 * A fixed-size About dialog showing generated pictures and the build's version. A click on either
 * program icon swaps which of the two is visible. The event filter installed on both icons sends
 * their mouse releases to ProgramIconClick, and OK accepts the dialog.
 */
#include "ui/TAboutForm.h"

#include <QEvent>

#include "ui/Command.h"
#include "ui/FormScale.h"
#include "ui/Pictures.h"
#include "ui/Version.h"
#include "ui_TAboutForm.h"

namespace korvex {

TAboutForm* AboutForm = nullptr;

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TAboutForm>()) {
  ui_->setupUi(this);
  FitForm(*this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  ui_->ProgramIcon->setPixmap(LatticePicture(92, 123));
  ui_->ProgramIcon2->setPixmap(EwaldPicture(92, 123));
  ui_->Image1->setPixmap(MapPicture(92, 92));
  // This build's release, from CMake, below the "v.1.11" that the charts' credit line shows too.
  ui_->LabelProgramVersion->setText(QStringLiteral("Korvex %1").arg(QLatin1String(ProgramVersion)));
  ui_->ProgramIcon->installEventFilter(this);
  ui_->ProgramIcon2->installEventFilter(this);
  connect(ui_->OK, &QPushButton::clicked, this, &QDialog::accept);
}

TAboutForm::~TAboutForm() = default;

void TAboutForm::ProgramIconClick() {
  // Each click flips both icons' visibility; with one of them hidden to start, they trade places.
  ui_->ProgramIcon->setHidden(!ui_->ProgramIcon->isHidden());
  ui_->ProgramIcon2->setHidden(!ui_->ProgramIcon2->isHidden());
}

bool TAboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::MouseButtonRelease &&
      (watched == ui_->ProgramIcon || watched == ui_->ProgramIcon2)) {
    ProgramIconClick();
    // Returning true consumes the release, so the label gets no further handling of it.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

}  // namespace korvex
