/*
 * Copies values between the controls of the main window and the parameters dialog and the
 * program-wide Settings record and the two structures, and runs the recompute cycle that drawing
 * commands use. Reading goes field by field in a fixed order, so a conversion that throws leaves
 * the fields before it updated and the later ones unchanged. ReadSettings and WriteSettings each
 * chain to their dialog counterpart only while FormParam exists, and each entry point returns at
 * once without a main window. Angles are kept in radians and shown in degrees.
 */
#include "ui/SettingsTransfer.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QStringList>
#include <cmath>

#include "geometry/Settings.h"
#include "geometry/VisStructure.h"
#include "scenes/SceneReset.h"
#include "ui/Command.h"
#include "ui/InputLimits.h"
#include "ui/Korvex1.h"
#include "ui/NodeReader.h"
#include "ui/Parsing.h"
#include "ui/TFormParam.h"
#include "ui_TForm1.h"
#include "ui_TFormParam.h"

namespace korvex {

namespace {

// Written-back text shows from its start, also where it is longer than its field.
void Show(QLineEdit* edit, const QString& text) {
  edit->setText(text);
  edit->setCursorPosition(0);
}
// Degrees typed in the box become radians, the unit Settings and the structures keep; for example,
// 90 becomes about 1.5708.
double Angle(const QLineEdit* edit) { return ParseNumber(edit->text()) * DegToRad; }
// An angle within the program-wide tolerance of 0 shows as "0", not as rounding noise.
QString Degrees(double radians) {
  // The tolerance test is made after conversion, so Tolerance is compared against degrees, not
  // radians.
  const double degrees = radians * RadToDeg;
  return FormatReal(std::fabs(degrees) <= Tolerance ? 0.0 : degrees);
}
// An unbounded integer field; StrToInt throws CommandError on text that is no integer, which ends
// the whole read at this field.
int32_t Int(const QLineEdit* edit) { return StrToInt(edit->text()); }
// The value is converted first and then checked, so a number outside range is refused before the
// caller can store it.
int32_t BoundedInt(const QLineEdit* edit, const TIntRange& range) {
  const int32_t value = StrToInt(edit->text());
  CheckRange(range, value);
  return value;
}

}  // namespace

// Because the assignments run in sequence, when an integer field throws, the Settings fields above
// it already hold the new text and the ones below keep their old values.
void ReadSettings() {
  if (Form1 == nullptr) return;
  const Ui::TForm1& f = Form1->Controls();
  // The wavelength is taken without a check here; Recompute validates it after the whole read.
  Settings.Lambda = ParseNumber(f.EditLambda->text());
  Settings.RelaxationText = f.EditRelaxation->text().toStdString();
  Structure1->StructureName = f.EditStr1->text().toStdString();
  Structure2->StructureName = f.EditStr2->text().toStdString();
  // InUse decides whether ReportReach looks at a structure at all.
  Structure1->InUse = f.CheckBoxStr1->isChecked();
  Structure2->InUse = f.CheckBoxStr2->isChecked();

  Settings.Hkl[0] = Int(f.EditH);
  Settings.Hkl[1] = Int(f.EditK);
  Settings.Hkl[2] = Int(f.EditL);
  Settings.Normal[0] = Int(f.EditHnorm);
  Settings.Normal[1] = Int(f.EditKnorm);
  Settings.Normal[2] = Int(f.EditLnorm);
  Settings.IncPlanePoint[0] = Int(f.EditHpl);
  Settings.IncPlanePoint[1] = Int(f.EditKpl);
  Settings.IncPlanePoint[2] = Int(f.EditLpl);

  Settings.OmegaShift = Angle(f.EditOm);
  Settings.TwoThetaShift = Angle(f.Edit2t);
  Settings.OmegaRange = Angle(f.EditDeltaOm);
  Settings.Phi = Angle(f.EditFi);
  Settings.ScanN = ParseNumber(f.EditOffset->text());

  Settings.OmegaScan = f.CheckBoxOm->isChecked();
  Settings.TwoThetaScan = f.CheckBox2t->isChecked();
  Settings.OnlyBragg = f.CheckBoxAble->isChecked();
  Settings.OnlyLaue = f.CheckBoxAbleL->isChecked();
  Settings.UseHi = f.CheckBoxHi->isChecked();
  Settings.BothBeams = f.CheckBoxBeam2->isChecked();
  Settings.BraggCircle = f.CheckBoxCirkle->isChecked();
  Settings.Tilt = f.CheckBoxTilt->isChecked();
  Settings.DetectorView = f.CheckBoxDet->isChecked();
  Settings.BindCharts = f.CheckBoxBind->isChecked();
  Settings.Octant = f.CheckBoxQuarter->isChecked();
  Settings.MultiBeam = f.CheckBoxNBeam->isChecked();
  Settings.BraggLaw = f.CheckBoxVolfBregg->isChecked();
  // The divisible box becomes a divisor: ticked gives 2, clear gives 1.
  Settings.PlaneDivisor = f.CheckBoxDivisible->isChecked() ? 2 : 1;
  Settings.BlackWhite = f.CheckBoxBW->isChecked();
  Settings.FastMove = f.CheckBoxFast->isChecked();

  Settings.DetectorDistance = ParseNumber(f.EditDistPSD->text());
  Settings.DetectorSize = ParseNumber(f.EditSizePSD->text());

  // The dialog is read last, so a failure there leaves every main-window value already stored.
  if (FormParam != nullptr) ReadParameters();
}

void ReadParameters() {
  if (FormParam == nullptr) return;
  const Ui::TFormParam& p = FormParam->Controls();
  Settings.NReal = BoundedInt(p.EditNReal, NRealRange);
  int32_t limits[3] = {0, 0, 0};
  // ParseNRecMax returns the count and fills the limits. The count and all three limits are
  // checked before any of them is stored, so one bad limit keeps the old NRecMax and NRecLimit
  // together.
  const int32_t count = ParseNRecMax(p.EditNRecMax->text(), limits[0], limits[1], limits[2]);
  CheckRange(NRecMaxRange, count);
  for (const int32_t limit : limits) CheckRange(NRecLimitRange, limit);
  Settings.NRecMax = count;
  Settings.NRecLimit = {limits[0], limits[1], limits[2]};
  Settings.AnimSteps = BoundedInt(p.EditMaxTime, AnimStepsRange);
  // The step time has no Settings field. It becomes Timer1's interval, which WriteParameters reads
  // back.
  const int32_t stepTime = BoundedInt(p.EditStepTime, StepTimeRange);
  if (Form1 != nullptr) Form1->Timer1().setInterval(stepTime);
  Settings.MaxPoints = BoundedInt(p.EditMaxPoints, MaxPointsRange);
  Settings.SquareXY = p.CheckBoxSquare->isChecked();
  Settings.UseRefraction = p.CheckBoxUseN->isChecked();
  // Structure angles are taken in radians with no bounds check, unlike the counts above.
  Structure1->Alpha = Angle(p.EditAlf1);
  Structure1->Beta = Angle(p.EditBet1);
  Structure1->Gamma = Angle(p.EditGam1);
  Structure2->Alpha = Angle(p.EditAlf2);
  Structure2->Beta = Angle(p.EditBet2);
  Structure2->Gamma = Angle(p.EditGam2);
  Structure1->ManualA = ParseNumber(p.EditAx1->text());
  Structure1->ManualB = ParseNumber(p.EditBx1->text());
  Structure1->ManualC = ParseNumber(p.EditCx1->text());
  Structure2->ManualA = ParseNumber(p.EditAx2->text());
  Structure2->ManualB = ParseNumber(p.EditBx2->text());
  Structure2->ManualC = ParseNumber(p.EditCx2->text());
}

// Only part of the record is written back: angles, normal, scan flags, fast move and strain text.
// Hkl, lambda, the detector values and the other boxes keep whatever text they show.
void WriteSettings() {
  if (Form1 == nullptr) return;
  Ui::TForm1& f = Form1->Controls();
  Show(f.EditOm, Degrees(Settings.OmegaShift));
  Show(f.Edit2t, Degrees(Settings.TwoThetaShift));
  Show(f.EditDeltaOm, Degrees(Settings.OmegaRange));
  // The angles of structure 1's last solution, also when only structure 2 is in use.
  f.LabelOmega->setText(Degrees(Structure1->IncidenceAngle));
  f.Label2t->setText(Degrees(Structure1->ScatteringAngle));
  f.LabelExit->setText(Degrees(Structure1->ExitAngle));
  Show(f.EditFi, Degrees(Settings.Phi));
  Show(f.EditHnorm, QString::number(Settings.Normal[0]));
  Show(f.EditKnorm, QString::number(Settings.Normal[1]));
  Show(f.EditLnorm, QString::number(Settings.Normal[2]));
  f.CheckBoxOm->setChecked(Settings.OmegaScan);
  f.CheckBox2t->setChecked(Settings.TwoThetaScan);
  f.CheckBoxFast->setChecked(Settings.FastMove);
  // Writing back also stops Timer1, as Recompute does.
  Form1->Timer1().stop();
  Show(f.EditRelaxation, QString::fromStdString(Settings.RelaxationText));
  if (FormParam != nullptr) WriteParameters();
}

void WriteParameters() {
  if (FormParam == nullptr) return;
  Ui::TFormParam& p = FormParam->Controls();
  Show(p.EditNReal, QString::number(Settings.NReal));
  Show(p.EditNRecMax, QString::number(Settings.NRecMax));
  Show(p.EditMaxTime, QString::number(Settings.AnimSteps));
  // Without a main window, EditStepTime keeps its current text.
  if (Form1 != nullptr) Show(p.EditStepTime, QString::number(Form1->Timer1().interval()));
  Show(p.EditMaxPoints, QString::number(Settings.MaxPoints));
  p.CheckBoxSquare->setChecked(Settings.SquareXY);
  Show(p.EditAlf1, Degrees(Structure1->Alpha));
  Show(p.EditBet1, Degrees(Structure1->Beta));
  Show(p.EditGam1, Degrees(Structure1->Gamma));
  Show(p.EditAlf2, Degrees(Structure2->Alpha));
  Show(p.EditBet2, Degrees(Structure2->Beta));
  Show(p.EditGam2, Degrees(Structure2->Gamma));
  // Manual lengths go through FormatReal unchanged, while the angles beside them go through
  // Degrees.
  Show(p.EditAx1, FormatReal(Structure1->ManualA));
  Show(p.EditBx1, FormatReal(Structure1->ManualB));
  Show(p.EditCx1, FormatReal(Structure1->ManualC));
  Show(p.EditAx2, FormatReal(Structure2->ManualA));
  Show(p.EditBx2, FormatReal(Structure2->ManualB));
  Show(p.EditCx2, FormatReal(Structure2->ManualC));
}

TViewSwitches ReadViewSwitches() {
  TViewSwitches v;
  // Without a main window, the default-constructed switches are returned.
  if (Form1 == nullptr) return v;
  const Ui::TForm1& f = Form1->Controls();
  v.Crystal = f.CheckBoxCryst->isChecked();
  v.IncidenceSurface = f.CheckBoxIncSurf->isChecked();
  v.Bragg = f.CheckBoxSurface->isChecked();
  v.Laue = f.CheckBoxK0->isChecked();
  v.Full = f.CheckBoxFull->isChecked();
  v.Torus = f.CheckBoxTor->isChecked();
  v.Spheres = f.CheckBoxSpheres->isChecked();
  v.Planes = f.CheckBoxPlanes->isChecked();
  v.Points = f.CheckBoxPoints->isChecked();
  v.Marks = f.CheckBoxMarks->isChecked();
  return v;
}

void Recompute() {
  // Nothing happens unless the window and both structures exist.
  if (Form1 == nullptr || Structure1 == nullptr || Structure2 == nullptr) return;
  TVisStructure& s1 = *Structure1;
  TVisStructure& s2 = *Structure2;
  // Phi is zeroed before the read. If an integer field throws before EditFi is reached, Phi stays
  // 0 rather than keeping its previous value.
  Settings.Phi = 0;
  ReadSettings();
  // The flag is set only once ReadSettings has returned, but before the wavelength check, so it is
  // true even when that check throws.
  Settings.RecomputeDone = true;
  // A wavelength that is not positive would fill the scenes with infinities.
  if (!WavelengthValid(Settings.Lambda))
    throw CommandError(QString::fromStdString(WavelengthMessage(Settings.Lambda)));
  // A structure name without a structure file, or one that breaks the name syntax, still
  // gives a usable default; the status bar says which name or file failed. Each structure's
  // message collects what went wrong since its Setup.
  ComputeStructures(s1, s2, Settings);
  StyleBlackWhite(Form1->Scene(), Settings.BlackWhite);
  QStringList problems;
  // Messages are gathered from both structures whether in use or not; a text the two share is
  // listed once.
  for (const TVisStructure* s : {&s1, &s2}) {
    const QString text = QString::fromStdString(s->Message);
    if (!text.isEmpty() && !problems.contains(text)) problems.append(text);
  }
  // Any command ends a running animation.
  Form1->Timer1().stop();
  Form1->ReportProblems(problems);
  Form1->NodeReader().ShowLayerAngles();
}

// The qualified call reaches the ClearScenes that takes a scene, not this wrapper. It yields false
// when there is no main window.
bool ClearScenes() { return Form1 != nullptr && korvex::ClearScenes(Form1->Scene()); }

// Only structure 1's unit cell is drawn, by its name.
void ShowUnitCell() {
  if (Form1 != nullptr && Structure1 != nullptr)
    korvex::ShowUnitCell(Form1->Scene(), Structure1->StructureName);
}

}  // namespace korvex
