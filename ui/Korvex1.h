// The main window: two square 3-D charts side by side (real space left, reciprocal space
// right), the toolbar strip above them, the control strip and the lecture strip below.
#pragma once

#include <QRect>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

#include "chart/Catalogue.h"
#include "geometry/VisStructure.h"
#include "scenes/Animations.h"
#include "scenes/SceneContext.h"
#include "scenes/SeriesPool.h"
#include "scenes/SeriesVisibility.h"
#include "ui/FormScale.h"

namespace Ui {
class TForm1;
}

namespace korvex {

class TChartView;
class TTeeCommander;
class TChartEditor;
class TNodeReader;

class TForm1 : public QWidget, public ISceneHost, public IAnimationHost {
  Q_OBJECT

 public:
  // Creation (FormCreate): reads the lecture file and the figure list of the current
  // directory, empties the series pool and sets the start values of the settings record.
  explicit TForm1(QWidget* parent = nullptr);
  ~TForm1() override;

  Ui::TForm1& Controls() { return *ui_; }
  QTimer& Timer1() { return timer1_; }
  TChartCatalogue& Charts() { return *charts_; }
  TSeriesPool& Pool() { return pool_; }
  TSceneContext& Scene() { return scene_; }
  TAnimationContext& Animation() { return anim_; }
  // The chart the toolbar and the chart editor act on ("Ch1" or "Ch2").
  TChart& ToolbarChart() { return *toolbarChart_; }
  TChartView& ChartView1() { return *view1_; }
  TChartView& ChartView2() { return *view2_; }
  TTeeCommander& Commander() { return *commander_; }
  // Clicks, hovering and double clicks on the nodes of the reciprocal chart.
  TNodeReader& NodeReader() { return *nodeReader_; }

  // Keeps both charts equal squares side by side, centred in the chart area: the side is the
  // smaller of half the area's width and its height.
  void FormResize();
  // Makes the window no larger than available (a screen's free area, in screen coordinates)
  // and moves it inside; a window that fits keeps its size. It stays as wide as its control
  // strips, so on a screen narrower than those it reaches past the right edge. Run when the
  // window is first shown.
  void FitToScreen(const QRect& available);

  // Drawing commands.
  void ButtonClearClick();
  void ButtonGaAsClick();
  void ButtonSetClick();       // "Set hkl"
  void ButtonRealClick();      // "Real"
  void ButtonReciprClick();    // "Recipr"
  void ButtonRec2DClick();     // "Rec.2D"
  void ButtonKhSphereClick();  // "KhSph"
  void ButtonMoveClick();      // "Move"
  void ButtonRotKClick();      // "Rot.K"
  void ButtonRotRecClick();    // "Rot.R"
  void ButtonK0KhTorClick();   // "Boublik"
  void ButtonPSDClick();       // "PSD"
  void ButtonAzConeClick();    // "C"
  // Ends the running animation (Timer1 off); the lecture keys use it.
  void StopAnimation();
  // The crystal turned about its normal by the track bar's angle: EditFi shows it in degrees,
  // the reflection setting is drawn again and the charts repaint while the thumb is dragged.
  void TrackBarFiChange();

  // View switches.
  void CheckBoxGLClick();
  void CheckBoxBindClick();
  // A switch that shows or hides series ("B/W" also runs the one of "Marks").
  void ViewSwitchClick(TViewSwitch changed);
  void RadioCh1Click();
  void RadioCh2Click();
  void ButtonAboutClick();
  void ButtonParamClick();
  void Timer1Timer();
  // The wheel zooms the chart under the cursor (pos in screen coordinates, delta a multiple
  // of 120): 1 % of the bottom axis's range a notch on each side of all three axes, the depth
  // axis 1.255 times less; a forward turn widens the ranges.
  void FormMouseWheel(QPoint pos, int delta);

  // Guard of the normal: EditLnorm never holds a zero. Any text that reads as zero ("0", "00",
  // "-0", " 0"), typed, set by a slide or written back, becomes "1" at once.
  void EditLnormChange();

  // Presenter mode: both charts drawn in the presenter look (larger texts, thicker lines,
  // nodes never too small, see-through planes, a palette for colour-blind viewers and
  // projectors, no credit lines) and the controls' fonts 1.6 times larger. It changes no
  // setting and no computed value. The button "Presenter" and F5 switch what is shown; a slide
  // with the command "Presenter" shows it on, and the next slide without it goes back to the
  // user's choice.
  bool PresenterMode() const { return userPresenter_ || slidePresenter_; }
  void ButtonPresenterClick();
  void SetSlidePresenter(bool on);
  // A slide with the command "FaceOn" turns both charts to look straight at the plane of
  // incidence, the real-space chart from closer; one with "CloseUp" brings the reciprocal
  // chart closer, to the beams and the nodes near the origin. The next slide without them
  // gives back the views the user had before.
  void SetSlideView(bool faceOn, bool closeUp);

  // One line of the status bar.
  void ShowStatus(const QString& text);
  QString StatusText() const;
  // Problems of the last recompute that did not stop it (a structure name without a structure
  // file, a strain that gives no lattice); an empty list clears an earlier report.
  void ReportProblems(const QStringList& problems);
  // After a command that solved the current reflection: says in the status bar why it cannot
  // be reached for each structure in use; a reachable one clears an earlier such report.
  void ReportReach();

  // ISceneHost and IAnimationHost
  void StopTimer() override;
  void RunRecompute() override;
  void StartTimer() override;
  bool TimerEnabled() const override;
  void PumpOnce() override;
  // Set by the close request (and cleared when the window is shown again): the running slide,
  // its chain and any animation end, and no new animation starts.
  bool Closing() const override { return closing_; }
  void ResetPhiTrackBar() override;
  int32_t MainWindowWidth() const override;
  bool PlanesShown() const override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormCreate();
  void ConnectHandlers();
  // The strips of controls above and below the charts.
  std::vector<QWidget*> ControlStrips() const;

  // The first structure in use (structure 1 before structure 2), nullptr when none is.
  TVisStructure* FirstInUse() const;
  // Runs draw for each structure in use, structure 1 first.
  void ForEachInUse(const std::function<void(TVisStructure&)>& draw);
  // A drawing command: recomputes from the controls, runs draw for each structure in use and
  // writes the settings back.
  void RecomputeAndDraw(const std::function<void(TVisStructure&)>& draw);
  void ChartBeforeDraw();
  // Widens the controls whose later texts are longer than their start texts.
  void WidenForWrittenTexts();
  void CreateChartViews();
  void Commander3DClick(TTeeCommander& commander);
  // Brings charts, controls and the button in line with PresenterMode().
  void ApplyPresenter();

  std::unique_ptr<Ui::TForm1> ui_;
  QTimer timer1_;
  std::unique_ptr<TChartCatalogue> charts_;
  TSeriesPool pool_;
  TSceneContext scene_;
  TAnimationContext anim_;
  std::unique_ptr<TVisStructure> structure1_;
  std::unique_ptr<TVisStructure> structure2_;
  TChart* toolbarChart_ = nullptr;
  TChartView* view1_ = nullptr;
  TChartView* view2_ = nullptr;
  TTeeCommander* commander_ = nullptr;
  TChartEditor* chartEditor_ = nullptr;
  TNodeReader* nodeReader_ = nullptr;
  bool userPresenter_ = false;
  bool slidePresenter_ = false;
  // The charts' rotation, elevation and zoom before a "FaceOn" or "CloseUp" slide changed
  // them, while it holds.
  bool slideViewHeld_ = false;
  // The screen's free area the window was last fitted to; presenter mode keeps within it.
  QRect screenRoom_;
  int savedRotation_[2] = {0, 0}, savedElevation_[2] = {0, 0}, savedZoom_[2] = {100, 100};
  static constexpr int FaceOnZoom = 150;  // percent, the real-space chart's
  bool shownPresenter_ = false;
  TControlZoom controlZoom_;
  // The strips run on in further rows because the screen is narrower than they are.
  bool narrowStrips_ = false;
  // Window width over the width it had before presenter mode widened it.
  double presenterWidening_ = 1;
  QString reportedProblem_;
  QString reportedReach_;
  bool fittedToScreen_ = false;
  bool closing_ = false;
};

// The main window; set while it exists.
extern TForm1* Form1;
// The substrate (blue) and the layer (green), built for "Si" with the main window.
extern TVisStructure* Structure1;
extern TVisStructure* Structure2;

// The two lines drawn at the foot of both charts.
inline constexpr const char* CreditLine1 = "Korvex: real and reciprocal space";
inline constexpr const char* CreditLine2 = "v.1.11";

}  // namespace korvex
