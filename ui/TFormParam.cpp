/*
 * A parameters dialog whose constructor registers it in FormParam and then runs a recompute, a
 * scene reset and a write-back, so its fields open filled from Settings. OK reads the fields
 * through RunCommand and closes only if reading does not throw; Cancel rejects without reading.
 * Each show rewrites the fields from Settings, and the destructor clears FormParam only while it
 * still points here.
 */
#include "ui/TFormParam.h"

#include "ui/Command.h"
#include "ui/FormScale.h"
#include "ui/Parsing.h"
#include "ui/SettingsTransfer.h"
#include "ui_TFormParam.h"

namespace korvex {

TFormParam* FormParam = nullptr;

TFormParam::TFormParam(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::TFormParam>()) {
  ui_->setupUi(this);
  FitForm(*this);
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                 Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
  connect(ui_->OKBtn, &QPushButton::clicked, this,
          [this] { RunCommand([this] { OKBtnClick(); }); });
  connect(ui_->CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(ui_->EditNReal, &QLineEdit::textChanged, this, [this] { EditNRealChange(); });
  connect(ui_->EditNRecMax, &QLineEdit::textChanged, this, [this] { EditNRealChange(); });
  // FormParam must be set before the command below, because WriteSettings fills the dialog only
  // while FormParam is non-null.
  FormParam = this;
  RunCommand([] {
    Recompute();
    ClearScenes();
    WriteSettings();
  });
}

TFormParam::~TFormParam() {
  if (FormParam == this) FormParam = nullptr;
}

void TFormParam::OKBtnClick() {
  // On an error the dialog stays open, so the field can be corrected.
  ReadParameters();
  accept();
}

void TFormParam::EditNRealChange() {
  // Edits in either count field check only EditNReal; a text that reads as zero is replaced by 2.
  if (ReadsAsZero(ui_->EditNReal->text())) ui_->EditNReal->setText(QStringLiteral("2"));
}

void TFormParam::showEvent(QShowEvent* event) {
  // The fields are rewritten before the dialog appears, so anything left unaccepted from an
  // earlier showing is replaced.
  WriteParameters();
  QDialog::showEvent(event);
}

}  // namespace korvex
