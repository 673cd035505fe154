#include "ui/Korvex1.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QListView>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QScreen>
#include <QShortcut>
#include <QSignalBlocker>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "chart/view/ChartView.h"
#include "chart/view/Commander.h"
#include "geometry/Settings.h"
#include "scenes/DetectorViews.h"
#include "scenes/HklSetting.h"
#include "scenes/RealSpace.h"
#include "scenes/ReciprocalLattice.h"
#include "scenes/SceneReset.h"
#include "ui/Command.h"
#include "ui/FormScale.h"
#include "ui/HelpWindow.h"
#include "ui/Lecture.h"
#include "ui/LecturePlayer.h"
#include "ui/NodeReader.h"
#include "ui/Parsing.h"
#include "ui/Pictures.h"
#include "ui/SettingsTransfer.h"
#include "ui/Slide.h"
#include "ui/TAboutForm.h"
#include "ui/TFormParam.h"
#include "ui_TForm1.h"

namespace korvex {

namespace {

// Where the lecture and the maps were found and how many the window lists: silent unless
// QT_LOGGING_RULES="korvex.files.info=true" (tools/check-package.sh starts the installed program
// so and reads the lines).
Q_LOGGING_CATEGORY(FilesLog, "korvex.files", QtWarningMsg)

QString Absolute(const QString& path) {
  return path.isEmpty() ? QStringLiteral("(none)") : QFileInfo(path).absoluteFilePath();
}

}  // namespace

TForm1* Form1 = nullptr;
TVisStructure* Structure1 = nullptr;
TVisStructure* Structure2 = nullptr;

TForm1::TForm1(QWidget* parent)
    : QWidget(parent),
      ui_(std::make_unique<Ui::TForm1>()),
      charts_(std::make_unique<TChartCatalogue>()),
      scene_{*charts_, pool_, *this, Settings},
      anim_{scene_, *this} {
  ui_->setupUi(this);
  FitForm(*this);
  WidenForWrittenTexts();
  // The start height gives the charts half the width each, square; a smaller screen takes
  // off what does not fit when the window is first shown.
  const int strips =
      ui_->Panel13->minimumHeight() + ui_->Panel1->minimumHeight() + ui_->Panel12->minimumHeight();
  resize(width(), strips + width() / 2 + 1);
  CreateChartViews();
  Form1 = this;
  move(344, 138);
  setWindowIcon(ProgramIcon());
  ui_->ButtonAbout->setIcon(AboutGlyph());
  ui_->ButtonAbout->setIconSize(QSize(18, 18));
  ui_->ComboBoxFig->view()->setMinimumWidth(200);
  ui_->ComboBoxSteps->view()->setMinimumWidth(500);
  ui_->StatusBar->showMessage(QStringLiteral(" Press PgDwn and PgUp to navigate through lecture"));
  timer1_.setInterval(100);
  ui_->Chart1->installEventFilter(this);
  ui_->Chart2->installEventFilter(this);
  // The chart area also changes size without the window: when the strips grow or shrink.
  ui_->PanelCharts->installEventFilter(this);
  FormCreate();
  ConnectHandlers();
  InstallLecturePlayer(*this);
  InstallHelp(*this, *ui_->ButtonAbout);
  // F5 as in slide programs, wherever the focus is; the lecture keys are PgUp, PgDn and Space.
  connect(ui_->ButtonPresenter, &QAbstractButton::clicked, this,
          [this] { RunCommand([this] { ButtonPresenterClick(); }); });
  auto* f5 = new QShortcut(QKeySequence(Qt::Key_F5), this);
  f5->setContext(Qt::ApplicationShortcut);
  connect(f5, &QShortcut::activated, this, [this] {
    if (QApplication::activeModalWidget() == nullptr)
      RunCommand([this] { ButtonPresenterClick(); });
  });
}

TForm1::~TForm1() {
  if (Form1 == this) Form1 = nullptr;
  if (Structure1 == structure1_.get()) Structure1 = nullptr;
  if (Structure2 == structure2_.get()) Structure2 = nullptr;
  // The pool's series belong to the charts, which destroy them.
  pool_.Reset();
}

void TForm1::WidenForWrittenTexts() {
  // Angles and the strain are written back with 15 significant digits, far longer than the
  // start texts the form is fitted to; a typed wavelength has up to five decimals.
  const QStringList numbers{FormatReal(-179.999999999999), FormatReal(-0.0999999999999999)};
  for (QWidget* w : std::initializer_list<QWidget*>{ui_->LabelOmega, ui_->Label2t, ui_->LabelExit,
                                                    ui_->EditRelaxation})
    WidenToFit(*w, numbers);
  WidenToFit(*ui_->EditLambda, {QStringLiteral("0.70932"), QStringLiteral("1.54056")});
}

void TForm1::FormCreate() {
  // Lecture slides: titles into ComboBoxSteps, action strings into the hidden ComboBoxActs.
  // From the current directory, else the copy that ships beside the program's data.
  const QString lectureFile = LocateShipped(QStringLiteral("lecture.txt"));
  LoadLecture(ParseLecture(ReadLectureLines(lectureFile)));
  if (lectureFile.isEmpty())
    ShowStatus(QStringLiteral(
        " No lecture: lecture.txt is neither in the current folder nor beside the program"));

  // The real-space and reciprocal-space charts, and the two structures built for "Si".
  toolbarChart_ = &charts_->Chart2;
  charts_->Chart1.OnBeforeDrawChart = [this](TChart&) { ChartBeforeDraw(); };
  structure1_ = std::make_unique<TVisStructure>();
  structure2_ = std::make_unique<TVisStructure>();
  Structure1 = structure1_.get();
  Structure2 = structure2_.get();

  pool_.Reset();
  Settings.NReal = 2;
  Settings.NRecMax = 20;
  Settings.NRecLimit = {0, 0, 0};
  Settings.AnimSteps = 50;

  ui_->Image1->hide();

  // The toolbar without its depth, move and rotate buttons; the strip closes up behind it.
  commander_->ButtonDepth->hide();
  commander_->ButtonMove->hide();
  commander_->ButtonRotate->hide();
  const int commanderWidth = commander_->RepositionControls();
  const int border = ui_->TeeCommander->x();
  ui_->TeeCommander->resize(commanderWidth, ui_->TeeCommander->height());
  ui_->Panel9->resize(commanderWidth + 2 * border, ui_->Panel9->height());
  ui_->Panel2->move(ui_->Panel9->width(), ui_->Panel2->y());
  ui_->Panel10->move(ui_->Panel2->x() + ui_->Panel2->width(), ui_->Panel10->y());
  ui_->ButtonAbout->move(ui_->Panel10->x() + ui_->Panel10->width() + 5, ui_->ButtonAbout->y());
  ui_->ButtonPresenter->move(ui_->ButtonAbout->x() + ui_->ButtonAbout->width() + 5,
                             ui_->ButtonPresenter->y());

  const QString figures = LocateShipped(QStringLiteral("Fig"));
  LoadFigures(figures.isEmpty() ? QStringLiteral("Fig") : figures);
  qCInfo(FilesLog, "lecture %s: %d slides", qPrintable(Absolute(lectureFile)),
         static_cast<int>(ui_->ComboBoxSteps->count()));
  if (FilesLog().isInfoEnabled()) {
    // The map list starts with the empty entry that shows the chart. A map counts as readable
    // when Qt's GIF reader takes its header (the plugin comes with the Qt GUI library).
    const QComboBox& maps = *ui_->ComboBoxFig;
    int readable = 0;
    for (int i = 1; i < maps.count(); ++i) {
      QImageReader reader(
          FigureFolder() + QLatin1Char('/') + maps.itemText(i) + QStringLiteral(".gif"), "gif");
      if (reader.canRead()) ++readable;
    }
    qCInfo(FilesLog, "maps %s: %d maps, %d readable", qPrintable(Absolute(figures)),
           static_cast<int>(maps.count() - 1), readable);
  }
}

void TForm1::CreateChartViews() {
  const auto place = [](QWidget* host, QWidget* child) {
    auto* layout = new QHBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
  };
  charts_->Chart1.Hint = ui_->Chart1->toolTip().toStdString();
  charts_->Chart2.Hint = ui_->Chart2->toolTip().toStdString();
  view1_ = new TChartView(charts_->Chart1, ui_->Chart1);
  view2_ = new TChartView(charts_->Chart2, ui_->Chart2);
  place(ui_->Chart1, view1_);
  place(ui_->Chart2, view2_);
  view1_->OnDblClick = [this] { ui_->RadioCh1->setChecked(true); };
  view2_->OnDblClick = [this] { ui_->RadioCh2->setChecked(true); };
  const auto glFailed = [this](const QString& message) { ShowStatus(QLatin1Char(' ') + message); };
  connect(view1_, &TChartView::OpenGLFailed, this, glFailed);
  connect(view2_, &TChartView::OpenGLFailed, this, glFailed);

  commander_ = new TTeeCommander(ui_->TeeCommander);
  place(ui_->TeeCommander, commander_);
  chartEditor_ = new TChartEditor(this);
  chartEditor_->SetChart(&charts_->Chart2);
  commander_->SetEditor(chartEditor_);
  commander_->SetPanel(view2_);
  commander_->OnCommander3DClick = [this](TTeeCommander& c) { Commander3DClick(c); };
  commander_->OnSaveFailed = [](const QString& message) { ReportError(message); };
  nodeReader_ = new TNodeReader(*this);
  charts_->Chart2.OnBeforeDrawChart = [this](TChart&) { nodeReader_->CheckSelection(); };
}

void TForm1::Commander3DClick(TTeeCommander& commander) {
  TChartView* view = commander.Panel();
  if (view == nullptr || view->Chart() == nullptr) return;
  const bool down = commander.Button3DDown();
  view->Chart()->SetView3D(down);
  const bool ch1 = ui_->RadioCh1->isChecked();
  if (!down) {
    (ch1 ? charts_->TeeOpenGL1 : charts_->TeeOpenGL2).SetActive(false);
  } else if (ch1 && !charts_->TeeOpenGL1.Active()) {
    charts_->TeeOpenGL1.SetActive(true);
  } else if (!charts_->TeeOpenGL2.Active()) {
    charts_->TeeOpenGL2.SetActive(true);
  }
}

void TForm1::ConnectHandlers() {
  const auto command = [this](QAbstractButton* button, void (TForm1::*handler)()) {
    connect(button, &QAbstractButton::clicked, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  };
  command(ui_->ButtonClear, &TForm1::ButtonClearClick);
  command(ui_->ButtonGaAs, &TForm1::ButtonGaAsClick);
  command(ui_->ButtonSet, &TForm1::ButtonSetClick);
  command(ui_->ButtonReal, &TForm1::ButtonRealClick);
  command(ui_->ButtonRecipr, &TForm1::ButtonReciprClick);
  command(ui_->ButtonRec2D, &TForm1::ButtonRec2DClick);
  command(ui_->ButtonKhSphere, &TForm1::ButtonKhSphereClick);
  command(ui_->ButtonMove, &TForm1::ButtonMoveClick);
  command(ui_->ButtonRotK, &TForm1::ButtonRotKClick);
  command(ui_->ButtonRotRec, &TForm1::ButtonRotRecClick);
  command(ui_->ButtonK0KhTor, &TForm1::ButtonK0KhTorClick);
  command(ui_->ButtonPSD, &TForm1::ButtonPSDClick);
  command(ui_->ButtonAzCone, &TForm1::ButtonAzConeClick);
  connect(ui_->TrackBarFi, &QSlider::valueChanged, this,
          [this] { RunCommand([this] { TrackBarFiChange(); }); });
  command(ui_->ButtonParam, &TForm1::ButtonParamClick);
  connect(ui_->ButtonAbout, &QAbstractButton::clicked, this, [this] { ButtonAboutClick(); });

  // View switches follow every change of state, by the user or by a lecture slide.
  const auto view = [this](QAbstractButton* box, void (TForm1::*handler)()) {
    connect(box, &QAbstractButton::toggled, this,
            [this, handler] { RunCommand([this, handler] { (this->*handler)(); }); });
  };
  view(ui_->CheckBoxGL, &TForm1::CheckBoxGLClick);
  view(ui_->CheckBoxBind, &TForm1::CheckBoxBindClick);
  // The switches that show and hide series.
  const auto shows = [this](QAbstractButton* box, TViewSwitch changed) {
    connect(box, &QAbstractButton::toggled, this,
            [this, changed] { RunCommand([this, changed] { ViewSwitchClick(changed); }); });
  };
  shows(ui_->CheckBoxCryst, TViewSwitch::Crystal);
  shows(ui_->CheckBoxIncSurf, TViewSwitch::IncidenceSurface);
  shows(ui_->CheckBoxSurface, TViewSwitch::Region);
  shows(ui_->CheckBoxK0, TViewSwitch::Region);
  shows(ui_->CheckBoxFull, TViewSwitch::Region);
  shows(ui_->CheckBoxTor, TViewSwitch::Torus);
  shows(ui_->CheckBoxSpheres, TViewSwitch::Spheres);
  shows(ui_->CheckBoxPlanes, TViewSwitch::Planes);
  shows(ui_->CheckBoxPoints, TViewSwitch::Points);
  shows(ui_->CheckBoxMarks, TViewSwitch::Marks);
  shows(ui_->CheckBoxBW, TViewSwitch::Marks);
  connect(ui_->RadioCh1, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RunCommand([this] { RadioCh1Click(); });
  });
  connect(ui_->RadioCh2, &QRadioButton::toggled, this, [this](bool on) {
    if (on) RunCommand([this] { RadioCh2Click(); });
  });
  connect(ui_->CheckBoxStr2, &QAbstractButton::toggled, this, [this](bool on) {
    if (!on) nodeReader_->HideLayerAngles();
  });
  connect(ui_->EditLnorm, &QLineEdit::textChanged, this, [this] { EditLnormChange(); });
  connect(&timer1_, &QTimer::timeout, this, [this] { Timer1Timer(); });
}

void TForm1::FormResize() {
  // Both charts are equal squares side by side, as large as the chart area allows: the side is
  // the smaller of half its width and its height. What is left over is shared out on both
  // sides, so the pair stays centred under the toolbar.
  const QWidget& area = *ui_->PanelCharts;
  const int side = std::max(1, std::min(area.width() / 2, area.height()));
  const int left = std::max(0, (area.width() - 2 * side) / 2);
  const int top = std::max(0, (area.height() - side) / 2);
  ui_->Chart1->setGeometry(left, top, side, side);
  ui_->Image1->setGeometry(ui_->Chart1->geometry());
  ui_->Chart2->setGeometry(left + side, top, side, side);
}

std::vector<QWidget*> TForm1::ControlStrips() const {
  return {ui_->Panel13, ui_->Panel1, ui_->Panel12};
}

void TForm1::FitToScreen(const QRect& available) {
  screenRoom_ = available;
  // At most the screen's free area, less the frame the window system draws round the window.
  const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
  const int room = std::max(available.width() - frame.width(), 1);
  const auto controlsWidth = [this] {
    // The lecture strip's layout follows the window's width; the other two are placed.
    int controls = 0;
    for (const QWidget* strip : {ui_->Panel13, ui_->Panel1})
      for (const QWidget* c : strip->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!c->isWindow() && !c->isHidden()) controls = std::max(controls, c->x() + c->width());
    return controls;
  };
  // On a screen narrower than the control strips (1024 pixels) their panels run on in further
  // rows, as in presenter mode, instead of past the screen's edge. Presenter mode's larger
  // strips are already fitted to the screen.
  if (!controlZoom_.Applied() || narrowStrips_) {
    controlZoom_.Restore();
    narrowStrips_ = false;
    if (controlsWidth() > room) {
      controlZoom_.Apply(*this, ControlStrips(), 1, room);
      narrowStrips_ = true;
    }
  }
  // Never narrower than the control strips, whose controls would otherwise be cut off.
  const QSize fitRoom = (available.size() - frame)
                            .expandedTo(minimumSizeHint())
                            .expandedTo(QSize(controlsWidth(), 0));
  const QSize fitted = size().boundedTo(fitRoom);
  if (fitted != size()) resize(fitted);
  QRect placed(pos(), fitted + frame);
  if (placed.right() > available.right()) placed.moveRight(available.right());
  if (placed.bottom() > available.bottom()) placed.moveBottom(available.bottom());
  if (placed.left() < available.left()) placed.moveLeft(available.left());
  if (placed.top() < available.top()) placed.moveTop(available.top());
  if (placed.topLeft() != pos()) move(placed.topLeft());
}

void TForm1::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  closing_ = false;
  if (!fittedToScreen_ && screen() != nullptr) {
    fittedToScreen_ = true;
    FitToScreen(screen()->availableGeometry());
  }
}

void TForm1::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  FormResize();
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui_->PanelCharts && event->type() == QEvent::Resize) FormResize();
  if (event->type() == QEvent::MouseButtonDblClick) {
    if (watched == ui_->Chart1) ui_->RadioCh1->setChecked(true);
    if (watched == ui_->Chart2) ui_->RadioCh2->setChecked(true);
  }
  return QWidget::eventFilter(watched, event);
}

// Every drawing command has one shape: Recompute reads the controls, the scene builders draw,
// and WriteSettings then shows the record (angles, normal, scan boxes, strain) once;
// RecomputeAndDraw runs it with the builder of the command.

void TForm1::ButtonClearClick() {
  const bool reset = ClearScenes();
  Recompute();
  // The axis ranges follow the block and the wavelength just read.
  if (reset) SetSceneRanges(scene_);
  WriteSettings();
}

void TForm1::ButtonGaAsClick() {
  Recompute();
  ShowUnitCell();
  WriteSettings();
}

void TForm1::ForEachInUse(const std::function<void(TVisStructure&)>& draw) {
  for (TVisStructure* s : {structure1_.get(), structure2_.get()})
    if (s->InUse) draw(*s);
}

void TForm1::RecomputeAndDraw(const std::function<void(TVisStructure&)>& draw) {
  Recompute();
  ForEachInUse(draw);
  WriteSettings();
}

void TForm1::ButtonSetClick() {
  RecomputeAndDraw([this](TVisStructure& s) { SetHkl(scene_, s); });
  ReportReach();
}

void TForm1::ButtonRealClick() {
  RecomputeAndDraw([this](TVisStructure& s) { ShowRealSpace(scene_, s); });
}

void TForm1::ButtonReciprClick() {
  RecomputeAndDraw([this](TVisStructure& s) { ShowReciprocal3D(scene_, s); });
  ReportReach();
}

void TForm1::ButtonRec2DClick() {
  RecomputeAndDraw([this](TVisStructure& s) { ShowReciprocal2D(scene_, s); });
}

void TForm1::ButtonKhSphereClick() {
  RecomputeAndDraw([this](TVisStructure& s) {
    SetHkl(scene_, s);
    DrawKhSphere(scene_, s, true);
  });
  ReportReach();
}

TVisStructure* TForm1::FirstInUse() const {
  if (structure1_->InUse) return structure1_.get();
  if (structure2_->InUse) return structure2_.get();
  return nullptr;
}

// The two animations of one structure recompute themselves (RunRecompute).
void TForm1::ButtonMoveClick() {
  if (TVisStructure* s = FirstInUse()) {
    AnimateMove(anim_, *s);
    WriteSettings();
  }
}

void TForm1::ButtonRotKClick() {
  if (TVisStructure* s = FirstInUse()) {
    AnimateRotK(anim_, *s);
    WriteSettings();
  }
}

void TForm1::ButtonRotRecClick() {
  RecomputeAndDraw([this](TVisStructure& s) { AnimateRotRec(anim_, s); });
}

void TForm1::ButtonK0KhTorClick() {
  RecomputeAndDraw([this](TVisStructure& s) {
    SetHkl(scene_, s);
    AnimateBoublik(anim_, s);
  });
  ReportReach();
}

void TForm1::ButtonPSDClick() {
  Recompute();
  ShowPsd(anim_, *structure1_);
  WriteSettings();
}

void TForm1::ButtonAzConeClick() {
  if (structure1_->InUse) {
    ShowAzimuthCone(anim_, *structure1_, 180.0);
  } else if (structure2_->InUse) {
    ShowAzimuthCone(anim_, *structure2_, 60.0);
  } else {
    return;
  }
  WriteSettings();
  // The fast scans pumped no messages: the input that came meanwhile is handled now, with the
  // scan boxes shown off again.
  PumpOnce();
}

void TForm1::StopAnimation() { korvex::StopAnimation(*this); }

void TForm1::TrackBarFiChange() {
  const QSlider& bar = *ui_->TrackBarFi;
  Settings.Phi = double(bar.value()) / (bar.maximum() - bar.minimum()) * 2 * Pi;
  WriteSettings();  // the angle reaches EditFi, which the recompute reads
  Recompute();
  charts_->SeriesPointRes->Clear();
  ForEachInUse([this](TVisStructure& s) { SetHkl(scene_, s); });
  WriteSettings();
  ReportReach();
  // A change that arrives while the charts repaint draws at once but does not pump again, so
  // a fast drag cannot stack one pump inside the other.
  static bool pumping = false;
  if (pumping) return;
  pumping = true;
  struct TDone {
    ~TDone() { pumping = false; }
  } done;
  PumpMessages();
}

void TForm1::CheckBoxGLClick() {
  const bool on = ui_->CheckBoxGL->isChecked();
  charts_->TeeOpenGL1.SetActive(on);
  charts_->TeeOpenGL2.SetActive(on);
}

void TForm1::CheckBoxBindClick() { Settings.BindCharts = ui_->CheckBoxBind->isChecked(); }

void TForm1::ViewSwitchClick(TViewSwitch changed) {
  ShowSeries(*charts_, pool_, SeriesShownBy(changed, ReadViewSwitches()));
}

void TForm1::RadioCh1Click() {
  toolbarChart_ = &charts_->Chart1;
  commander_->SetPanel(view1_);
  chartEditor_->SetChart(&charts_->Chart1);
}

void TForm1::RadioCh2Click() {
  toolbarChart_ = &charts_->Chart2;
  commander_->SetPanel(view2_);
  chartEditor_->SetChart(&charts_->Chart2);
}

namespace {

bool SameTitle(const TChartTitle& a, const TChartTitle& b) {
  return a.Visible == b.Visible && a.Text == b.Text && a.CustomPosition == b.CustomPosition &&
         a.Left == b.Left && a.Top == b.Top && a.AlignLeft == b.AlignLeft &&
         a.Font.Name == b.Font.Name && a.Font.Height == b.Font.Height &&
         a.Font.Bold == b.Font.Bold && a.Font.Color == b.Font.Color;
}

// One credit line at (left, top) in red of size 10, hidden in presenter mode. The chart is
// told only when the line differs: the left chart's before-draw must not make the right chart
// draw once more.
void PlaceCredit(TChart& chart, bool foot, const char* text, int left, int top, bool visible) {
  const TChart& shown = chart;
  const TChartTitle& now = foot ? shown.Foot() : shown.SubFoot();
  TChartTitle want = now;
  want.Visible = visible;
  want.CustomPosition = true;
  want.Left = left;
  want.Top = top;
  want.Text = text;
  want.Font.SetSize(10);
  want.Font.Color = clRed;
  if (!SameTitle(want, now)) (foot ? chart.Foot() : chart.SubFoot()) = want;
}

}  // namespace

void TForm1::ChartBeforeDraw() {
  for (TChart* chart : {&charts_->Chart1, &charts_->Chart2}) {
    const QWidget& area = chart == &charts_->Chart1 ? *ui_->Chart1 : *ui_->Chart2;
    const bool credits = !PresenterMode();
    PlaceCredit(*chart, true, CreditLine1, 1, area.height() - 22, credits);
    PlaceCredit(*chart, false, CreditLine2, area.width() - 115, area.height() - 22, credits);
  }
  if (nodeReader_ != nullptr && nodeReader_->AnglePanel().isVisible())
    nodeReader_->PlaceLayerPanel();
  if (Settings.BindCharts) {
    charts_->Chart2.View3DOptions().SetElevation(charts_->Chart1.View3DOptions().Elevation());
    charts_->Chart2.View3DOptions().SetRotation(charts_->Chart1.View3DOptions().Rotation());
  }
}

void TForm1::ButtonAboutClick() {
  if (AboutForm != nullptr) RunModal(*AboutForm);
}

void TForm1::ButtonParamClick() {
  if (FormParam == nullptr) return;
  // A field that cannot be read is reported, and the dialog opens all the same so that it
  // can be corrected (it then shows the last values read).
  try {
    ReadParameters();
  } catch (const CommandError& e) {
    ReportError(QString::fromUtf8(e.what()));
  }
  RunModal(*FormParam);
}

void TForm1::Timer1Timer() { AnimationTick(anim_); }

void TForm1::FormMouseWheel(QPoint pos, int delta) {
  // Each chart's own rectangle on the screen; the right chart is tested with the left one's
  // width (both are equally wide after every resize).
  const int width1 = ui_->Chart1->width();
  const auto zoom = [pos, delta](const QWidget& area, int width, TChart& chart) {
    const QPoint topLeft = area.mapToGlobal(QPoint(0, 0));
    const bool hit = pos.x() > topLeft.x() && pos.x() < topLeft.x() + width &&
                     pos.y() > topLeft.y() && pos.y() < topLeft.y() + area.height();
    if (!hit || delta == 0) return;
    const double step =
        (chart.BottomAxis().Maximum() - chart.BottomAxis().Minimum()) * 0.01 * (delta > 0 ? 1 : -1);
    const auto widen = [](TChartAxis& axis, double by) {
      axis.SetMinMax(axis.Minimum() - by, axis.Maximum() + by);
    };
    widen(chart.BottomAxis(), step);
    widen(chart.LeftAxis(), step);
    widen(chart.DepthAxis(), 0.7968127490039841 * step);
  };
  zoom(*ui_->Chart1, width1, charts_->Chart1);
  zoom(*ui_->Chart2, width1, charts_->Chart2);
}

void TForm1::wheelEvent(QWheelEvent* event) {
  FormMouseWheel(event->globalPosition().toPoint(), event->angleDelta().y());
  event->ignore();
}

void TForm1::closeEvent(QCloseEvent* event) {
  // A running animation's loop, the slide that started it and the slides chained to it must
  // not outlive the window: the close request arrives inside their message pump, and the
  // program can end only once they have returned.
  closing_ = true;
  StopAnimation();
  QWidget::closeEvent(event);
}

void TForm1::EditLnormChange() {
  if (ReadsAsZero(ui_->EditLnorm->text())) ui_->EditLnorm->setText(QStringLiteral("1"));
}

void TForm1::ShowStatus(const QString& text) { ui_->StatusBar->showMessage(text); }

QString TForm1::StatusText() const { return ui_->StatusBar->currentMessage(); }

void TForm1::ReportProblems(const QStringList& problems) {
  if (problems.isEmpty()) {
    if (!reportedProblem_.isEmpty() && StatusText() == reportedProblem_)
      ShowStatus(QStringLiteral(" "));
    reportedProblem_.clear();
    return;
  }
  reportedProblem_ = QLatin1Char(' ') + problems.join(QStringLiteral("; "));
  ShowStatus(reportedProblem_);
}

void TForm1::StopTimer() { timer1_.stop(); }

void TForm1::RunRecompute() { Recompute(); }

void TForm1::StartTimer() {
  if (!closing_) timer1_.start();
}

bool TForm1::TimerEnabled() const { return timer1_.isActive(); }

void TForm1::PumpOnce() { PumpMessages(timer1_.isActive()); }

void TForm1::ResetPhiTrackBar() {
  const QSignalBlocker quiet(ui_->TrackBarFi);
  ui_->TrackBarFi->setValue(0);
}

// The scenes size their lines by the window's width; the width presenter mode added is not
// counted, so the mode changes no line width that a scene computes.
int32_t TForm1::MainWindowWidth() const {
  return shownPresenter_ ? static_cast<int32_t>(std::lround(width() / presenterWidening_))
                         : width();
}

void TForm1::ButtonPresenterClick() {
  // F5 and the button switch what is shown, whether the user or a slide switched it on.
  userPresenter_ = !PresenterMode();
  slidePresenter_ = false;
  ApplyPresenter();
}

void TForm1::SetSlidePresenter(bool on) {
  slidePresenter_ = on;
  ApplyPresenter();
}

void TForm1::SetSlideView(bool faceOn, bool closeUp) {
  const bool on = faceOn || closeUp;
  if (!on && !slideViewHeld_) return;
  TChart* charts[2] = {&charts_->Chart1, &charts_->Chart2};
  for (int i = 0; i < 2; ++i) {
    TView3DOptions& view = charts[i]->View3DOptions();
    if (on && !slideViewHeld_) {
      savedRotation_[i] = view.Rotation();
      savedElevation_[i] = view.Elevation();
      savedZoom_[i] = view.Zoom();
    }
    // The plane of incidence is the frame's x-z plane, the charts' X-Y plane. Its drawing
    // fills the cube of the axes only partly: the real-space chart comes closer.
    view.SetRotation(faceOn ? 0 : savedRotation_[i]);
    view.SetElevation(faceOn ? 0 : savedElevation_[i]);
    int zoom = savedZoom_[i];
    if (faceOn) zoom = i == 0 ? FaceOnZoom : 100;
    if (closeUp && i == 1) zoom = CloseUpZoom;
    view.SetZoom(zoom);
  }
  slideViewHeld_ = on;
}

// A little over 1.6, so that fonts given in points stay 1.6 times as high in whole pixels.
constexpr double PresenterFontFactor = 1.65;
// The charts keep at least this share of the window's height in presenter mode, or this side.
constexpr double PresenterChartShare = 0.6;
constexpr double PresenterChartSide = 600;

void TForm1::ApplyPresenter() {
  const bool on = PresenterMode();
  {
    const QSignalBlocker quiet(ui_->ButtonPresenter);
    ui_->ButtonPresenter->setChecked(on);
  }
  if (on == shownPresenter_) return;
  const TChartLook look = on ? TChartLook::Presenter() : TChartLook{};
  charts_->Chart1.SetLook(look);
  charts_->Chart2.SetLook(look);
  // Presenter mode scales the strips from their one-row layout; a narrow screen's rows follow.
  controlZoom_.Restore();
  narrowStrips_ = false;
  const QRect available =
      screenRoom_.isValid() || screen() == nullptr ? screenRoom_ : screen()->availableGeometry();
  if (on) {
    const int before = width();
    // On a narrow screen the larger strips run on in further rows rather than past the
    // screen's edge, and the window stays on the screen. The controls grow only as far as the
    // charts keep most of the window's height (or 600 pixels): on a 720-line projector two
    // rows of controls 1.65 times as large would leave the charts a third of it, and the
    // audience reads the charts. There the controls grow less, or keep their size.
    const QSize frame = (frameGeometry().size() - size()).expandedTo(QSize(0, 0));
    const int room = available.isValid() ? available.width() - frame.width() : QWIDGETSIZE_MAX;
    const auto settle = [this] {
      if (layout() != nullptr) layout()->activate();
    };
    const int chartsHeight = ui_->PanelCharts->height();
    for (const double factor : {PresenterFontFactor, 1.3}) {
      controlZoom_.Apply(*this, ControlStrips(), factor, std::max(room, 1));
      // The window grows by what the strips took from the charts, as far as the screen allows.
      settle();
      const int taken = chartsHeight - ui_->PanelCharts->height();
      if (taken > 0) resize(width(), height() + taken);
      if (!available.isValid()) break;
      FitToScreen(available);
      settle();
      const QSize area = ui_->PanelCharts->size();
      if (std::min(area.width() / 2, area.height()) >=
          std::min(PresenterChartShare * height(), PresenterChartSide))
        break;
      controlZoom_.Restore();
    }
    if (available.isValid()) FitToScreen(available);
    presenterWidening_ = before > 0 ? double(width()) / before : 1;
  } else {
    presenterWidening_ = 1;
    if (available.isValid()) FitToScreen(available);
  }
  shownPresenter_ = on;
}

bool TForm1::PlanesShown() const { return ui_->CheckBoxPlanes->isChecked(); }

}  // namespace korvex
