/*
 * Holds a chart's settings and tells its observers when they change. The setters of the axes, the
 * 3-D view options and the OpenGL switch store a value only when it differs, then call back into
 * the chart through a back-pointer that the constructor sets. Changes that alter the view go
 * through ViewChanged, which bumps ViewRevision before Changed. Changed sends one notification per
 * drawing cycle: BeginDraw re-arms it, and it stays silent until EndDraw. The chart lists its
 * attached series in drawing order and, separately, the series it owns.
 */
#include "chart/Chart.h"

#include <algorithm>
#include <cmath>

namespace korvex {

namespace {
// Equal values return early, so setting the same value again notifies nobody; a null chart only
// stores the value.
template <class T>
void SetIfChanged(T& field, T value, TChart* chart, void (TChart::*notify)()) {
  if (field == value) return;
  field = value;
  if (chart) (chart->*notify)();
}
}  // namespace

void TChartAxis::SetMinimum(double v) {
  if (Minimum_ == v) return;
  Minimum_ = v;
  if (Chart_) Chart_->ViewChanged();
}
void TChartAxis::SetMaximum(double v) {
  if (Maximum_ == v) return;
  Maximum_ = v;
  if (Chart_) Chart_->ViewChanged();
}
// Each bound is set on its own, so the revision may rise twice, and lo above hi is stored as
// given; AxisRange swaps such bounds.
void TChartAxis::SetMinMax(double lo, double hi) {
  SetMinimum(lo);
  SetMaximum(hi);
}
void TChartAxis::SetAutomatic(bool automatic) {
  if (Automatic_ == automatic) return;
  Automatic_ = automatic;
  if (Chart_) Chart_->ViewChanged();
}

void TView3DOptions::Changed() {
  if (Chart_) Chart_->ViewChanged();
}
void TView3DOptions::SetRotation(int d) {
  if (Rotation_ != d) {
    Rotation_ = d;
    Changed();
  }
}
void TView3DOptions::SetElevation(int d) {
  if (Elevation_ != d) {
    Elevation_ = d;
    Changed();
  }
}
void TView3DOptions::SetTilt(int d) {
  if (Tilt_ != d) {
    Tilt_ = d;
    Changed();
  }
}
void TView3DOptions::SetZoom(int p) {
  // Zoom never drops below 1 percent, so 0 or -5 store 1.
  p = std::max(1, p);
  if (Zoom_ != p) {
    Zoom_ = p;
    Changed();
  }
}
void TView3DOptions::SetPerspective(int p) {
  // 150 becomes 100 and -3 becomes 0, so Orthogonal() holds only for inputs of 0 or below.
  p = std::clamp(p, 0, 100);
  if (Perspective_ != p) {
    Perspective_ = p;
    Changed();
  }
}
void TView3DOptions::SetHorizOffset(int p) {
  if (HorizOffset_ != p) {
    HorizOffset_ = p;
    Changed();
  }
}
void TView3DOptions::SetVertOffset(int p) {
  if (VertOffset_ != p) {
    VertOffset_ = p;
    Changed();
  }
}

void TTeeOpenGL::SetActive(bool active) {
  if (Active_ == active) return;
  Active_ = active;
  // Uses Changed rather than ViewChanged, so toggling OpenGL leaves ViewRevision unchanged.
  if (Chart_) Chart_->Changed();
}

TChart::TChart() {
  // The back-pointers let the sub-objects' setters notify this chart.
  for (auto& a : Axes_) a.Chart_ = this;
  View_.Chart_ = this;
  OpenGL_.Chart_ = this;
  OpenGL_.Light0.Visible = true;
}

TChart::~TChart() {
  // Set first so that changes made while tearing down notify nobody. The loops on owned and
  // attached series end only if deleting a series or calling SetParentChart(nullptr) removes it
  // from its list.
  Destroying_ = true;
  for (IChartObserver* o : std::vector<IChartObserver*>(Observers_)) o->ChartDestroying(*this);
  Observers_.clear();
  // Series owned by this chart die with it; others are only detached.
  while (!Owned_.empty()) delete Owned_.back();
  while (!Series_.empty()) Series_.back()->SetParentChart(nullptr);
}

TChartSeries* TChart::FindSeries(const std::string& name) const {
  // Attached series are searched first, then owned ones; with duplicate names the first match
  // wins, and nullptr means none matched.
  for (TChartSeries* s : Series_)
    if (s->Name() == name) return s;
  for (TChartSeries* s : Owned_)
    if (s->Name() == name) return s;
  return nullptr;
}

void TChart::AxisRange(int axis, double& lo, double& hi) const {
  // Out-of-range indices are clamped, so axis 5 reads the depth axis.
  const TChartAxis& a = Axes_[std::clamp(axis, 0, 2)];
  lo = a.Minimum_;
  hi = a.Maximum_;
  if (a.Automatic_) {
    bool any = false;
    for (const TChartSeries* s : Series_) {
      if (!s->Active()) continue;
      std::array<double, 3> l{}, h{};
      if (!s->DataExtent(l, h)) continue;
      const size_t k = static_cast<size_t>(std::clamp(axis, 0, 2));
      if (!any) {
        lo = l[k];
        hi = h[k];
        any = true;
      } else {
        lo = std::min(lo, l[k]);
        hi = std::max(hi, h[k]);
      }
    }
    // No active series with an extent gives [-1, 1].
    if (!any) {
      lo = -1;
      hi = 1;
    }
  }
  if (!std::isfinite(lo) || !std::isfinite(hi)) {
    lo = -1;
    hi = 1;
  }
  if (lo > hi) std::swap(lo, hi);
  // A zero-width range is padded by half of max(1, |lo|) on each side: 4..4 becomes 2..6, and 0..0
  // becomes -0.5..0.5.
  if (hi - lo < 1e-10 * std::max(1.0, std::fabs(lo))) {
    // An empty range still needs a box around its value.
    const double pad = std::max(1.0, std::fabs(lo));
    lo -= pad * 0.5;
    hi += pad * 0.5;
  }
}

void TChart::SetView3D(bool on) { SetIfChanged(View3D_, on, this, &TChart::ViewChanged); }
void TChart::SetChart3DPercent(int percent) {
  // Clamped before the comparison, so 0 stores 1 and 5000 stores 1000.
  SetIfChanged(Chart3DPercent, std::clamp(percent, 1, 1000), this, &TChart::ViewChanged);
}
void TChart::SetBackColor(TColor c) { SetIfChanged(BackColor_, c, this, &TChart::Changed); }

void TChart::SetLook(const TChartLook& look) {
  if (Look_ == look) return;
  Look_ = look;
  // The renderers keep each series' pieces until its looks change.
  for (TChartSeries* s : Series_) s->StyleChanged();
  Changed();
}

void TChart::AddObserver(IChartObserver* o) {
  // Null pointers and duplicates are ignored.
  if (o && std::find(Observers_.begin(), Observers_.end(), o) == Observers_.end())
    Observers_.push_back(o);
}
void TChart::RemoveObserver(IChartObserver* o) {
  Observers_.erase(std::remove(Observers_.begin(), Observers_.end(), o), Observers_.end());
}

void TChart::Changed() {
  // The observer list is copied so that a callback may add or remove observers.
  if (Drawing_ || Pending_ || Destroying_) return;
  Pending_ = true;
  for (IChartObserver* o : std::vector<IChartObserver*>(Observers_)) o->ChartChanged(*this);
}

void TChart::ViewChanged() {
  ++ViewRevision_;
  Changed();
}

void TChart::BeginDraw() {
  // Clearing Pending_ here lets the first change after EndDraw notify again.
  Pending_ = false;
  Drawing_ = true;
}
void TChart::EndDraw() { Drawing_ = false; }

void TChart::Attach(TChartSeries* s) {
  // Notifies even when the series was already attached.
  if (std::find(Series_.begin(), Series_.end(), s) == Series_.end()) Series_.push_back(s);
  Changed();
}
void TChart::Detach(TChartSeries* s) {
  Series_.erase(std::remove(Series_.begin(), Series_.end(), s), Series_.end());
  Changed();
}
// Only records ownership: no attach, no notification and no duplicate check.
void TChart::Adopt(TChartSeries* s) { Owned_.push_back(s); }
void TChart::Disown(TChartSeries* s) {
  Owned_.erase(std::remove(Owned_.begin(), Owned_.end(), s), Owned_.end());
}

}  // namespace korvex
