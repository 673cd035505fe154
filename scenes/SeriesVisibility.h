// Which series the view switches of the main window show or hide. Each switch rules a few
// series of its own and sets only those when it changes. "Tor" and the region switches share
// two surfaces (SurfUp and SurfK00): of the two, the switch changed last decides.
#pragma once

#include <cstdint>
#include <vector>

#include "chart/Catalogue.h"
#include "scenes/SeriesPool.h"

namespace korvex {

// The states of the view switches.
struct TViewSwitches {
  bool Crystal = false;           // "Crystal": the crystal surface
  bool IncidenceSurface = false;  // "Incident": the plane of incidence
  bool Bragg = false;             // "Bragg": the accessible Bragg region
  bool Laue = false;              // "Laue": the accessible Laue region
  bool Full = false;              // "Full": both regions for all azimuths
  bool Torus = false;             // "Tor"
  bool Spheres = false;           // the classical spheres, their circles and the region box
  bool Planes = false;            // the lattice planes in real space
  bool Points = false;            // the reciprocal nodes
  bool Marks = false;             // their hkl labels
};

// The switch that changed; Region stands for "Bragg", "Laue" and "Full", which rule together.
enum class TViewSwitch : uint8_t {
  Crystal,
  IncidenceSurface,
  Region,
  Torus,
  Spheres,
  Planes,
  Points,
  Marks
};

// The series a switch rules: fixed series of the catalogue, two ranges of the pool, and the
// marks of the reciprocal nodes.
enum class TRuledSeries : uint8_t {
  SurfResPlane,
  Surf,  // Crystal
  SurfIncRes,
  SurfInc,  // IncidenceSurface
  SurfUp,
  SurfDwn,
  SurfKh0,
  SurfK00,
  LaueKh,
  BraggFull,
  Tor1,
  Tor2,  // Region, Torus
  SphereSmall,
  SphereBig,
  Circle1,
  Circle2,
  Circle3,
  Circle4,
  RegionSurfaces,  // Spheres
  PlaneSurfaces,   // Planes
  PointRes,        // Points
  PointResMarks,   // Marks
};

struct TSeriesShown {
  TRuledSeries Series;
  bool Shown;
};

// What the switch changed sets, given the states of all switches.
std::vector<TSeriesShown> SeriesShownBy(TViewSwitch changed, const TViewSwitches& switches);

// Shows or hides the series as listed; a pool range shows or hides every live series in it.
void ShowSeries(TChartCatalogue& charts, const TSeriesPool& pool,
                const std::vector<TSeriesShown>& shown);

}  // namespace korvex
