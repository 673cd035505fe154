// The four animations of the reciprocal-space chart ("Move", "Rot.K", "Rot.R", "Boublik") and
// the frame loop they share.
//
// The frame loop is the program's only animation clock: Timer1 raises the tick counter of the
// animation context, the loop draws a frame whenever the counter has changed and pumps the
// window's messages between frames, so the whole window stays live and any command can run
// nested inside the loop. Switching Timer1 off ends the running animation after the current pass:
// every recompute does it (so a command clicked meanwhile ends the animation), and so do the scene
// reset and the lecture keys.
#pragma once

#include <cstdint>
#include <functional>

#include "scenes/SceneContext.h"

namespace korvex {

class TVisStructure;

// What the animations ask of the window: its timer, its message pump and the recompute cycle.
// Implemented by the main window; scenes never include a window header.
class IAnimationHost {
 public:
  virtual ~IAnimationHost() = default;
  // The recompute cycle of every drawing command (it switches Timer1 off).
  virtual void RunRecompute() = 0;
  virtual void StartTimer() = 0;
  virtual void StopTimer() = 0;
  virtual bool TimerEnabled() const = 0;
  // The one-shot message pump: handles the pending window messages and returns (while Timer1
  // runs it may wait for the next message, which is at latest the next tick).
  virtual void PumpOnce() = 0;
  // True once the window has been asked to close: no animation runs any more, so the command
  // that started one, and the program, can end.
  virtual bool Closing() const { return false; }
};

struct TAnimationContext {
  TSceneContext& Scene;
  IAnimationHost& Host;
  // The frame loop's clock: the ticks of Timer1 since the running loop started.
  int32_t Ticks = 0;
};

// The scan of "Move": which of K0 and Kh turn, and whether the frames run without the timer.
struct TScan {
  bool Omega = false;     // the omega box
  bool TwoTheta = false;  // the 2theta box; with Omega an omega/N-theta scan
  bool Fast = false;      // "fast"
};

// How a frame loop ends.
struct TFrameLoopRule {
  int32_t Steps = 50;      // A
  bool PastSteps = false;  // end when t > A ("Rot.R") instead of t >= A
  bool Fast = false;       // no timer: every pass is the next tick and nothing is pumped
};

// The shared frame loop. Sets anim.Ticks to 0 and, unless fast, switches Timer1 on; then,
// while Timer1 is on (fast: until the end), draws frame(t) whenever the counter t has changed,
// pumps the messages and, once t reaches the rule's end, switches Timer1 off and returns.
// alive, checked on every pass, ends the loop early when it turns false, and so does a window
// that is closing. Returns the number of frames drawn.
int32_t RunFrameLoop(TAnimationContext& anim, const TFrameLoopRule& rule,
                     const std::function<void(int32_t t)>& frame,
                     const std::function<bool()>& alive = {});

// The tick of Timer1: anim.Ticks + 1.
void AnimationTick(TAnimationContext& anim);

// Ends the running animation (and a completed "Move"'s running timer): Timer1 off.
void StopAnimation(IAnimationHost& host);

// "Move": K0 and Kh through an omega, 2theta or omega/N-theta scan, symmetric about the
// reflection position, with the path of the scattering vector traced in Chart2 (eleven points
// a frame in detector view). Nothing with neither scan box ticked; no loop when the
// ReciprocalLines range already holds 100 series. The scan is that of the settings' boxes as
// the recompute read them.
void AnimateMove(TAnimationContext& anim, TVisStructure& structure);
// The same scan with its boxes given: they stand in the settings from the recompute on, so the
// drawings (the Q arrow left out of an omega/2theta scan) follow them too.
void AnimateMove(TAnimationContext& anim, TVisStructure& structure, const TScan& scan);

// "Rot.K": K0 and Kh turned once about H; the centres -K0 of the Ewald spheres traced in blue
// with red points. Ends before its loop at the series limit, as "Move" does.
void AnimateRotK(TAnimationContext& anim, TVisStructure& structure);

// "Rot.R": the reciprocal lattice turned about the surface normal by 90/A degrees a frame, A + 1
// frames; leaves Settings.Phi at 0.
void AnimateRotRec(TAnimationContext& anim, TVisStructure& structure);

// "Boublik": K0 swung from (-K, 0, 0) by 180/A degrees a frame in the plane of incidence,
// leaving the Ewald sphere of each incident wave in SeriesSphereKh.
void AnimateBoublik(TAnimationContext& anim, TVisStructure& structure);

// A new trace series of Chart2 at the end of the ReciprocalLines range, pointer hidden, with
// the given line width and colour; nullptr, with the counter left at 99, when the range
// already holds 100 series.
TPoint3DSeries* AddTraceSeries(TSceneContext& scene, int32_t width, TColor colour);
// The line width of the scan traces: 1 in detector view, else half the pool's line width.
int32_t ScanTraceWidth(const TSceneContext& scene);
// The series the trace being drawn goes to: the one at the current end of the ReciprocalLines
// range (read anew for every point), nullptr when the range is empty.
TPoint3DSeries* CurrentTrace(TSceneContext& scene);

}  // namespace korvex
