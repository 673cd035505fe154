// The reciprocal lattice in the reciprocal-space chart: the nodes Q = h a* + k b* + l c*
// inside the limiting sphere |Q| <= 2K, sized by their reflection strength and labelled with
// their indices, thinned by the node filters ("Bragg", "Laue", "DivAb", "1/8", the box of
// "NRecMax") and coloured red on the Ewald sphere ("Nbem"); the scenes "Recipr" and "Rec.2D".
// The node tests they filter with are those of geometry/Reachability.h.
//
// Node bubbles: radius 2 w Settings.NodeRadius with w the reflection strength (0.4 without
// "Hi", 0 for a forbidden reflection), label IndexLabel of the signed indices, " " when w is
// below 0.01. Each node is added once: the sign variants of a zero index and the second add of
// a multi-beam node that also passes the filters coincide and are left out. SeriesPointRes is
// not cleared here.
#pragma once

#include "geometry/Vector.h"
#include "scenes/AccessibleRegions.h"
#include "scenes/ReciprocalAxes.h"
#include "scenes/SceneContext.h"

namespace korvex {

class TVisStructure;

// The lattice of |MaxIndex| (only non-negative indices for a negative range) with reciprocal
// axes, the node filters and, with "Nbem", the Kh sphere, the red multi-beam nodes and their
// arrows (Kh and Q in Chart2, Kh and Q in Chart1). Reads K0 as SolveWaveVectors left it.
void DrawRecNodes3D(TSceneContext& scene, TVisStructure& structure);

// The nodes in the plane of incidence through the origin (|Q . N| < 1e-10), with the union of
// the "Bragg"/"Laue" filters; no octant, box or multi-beam rule.
void DrawRecNodes2D(TSceneContext& scene, TVisStructure& structure);

// "Recipr" for one structure: spheres, H of Settings.Hkl and its wave vectors, regions, axes,
// resolution planes and the lattice.
void ShowReciprocal3D(TSceneContext& scene, TVisStructure& structure);

// "Rec.2D" for one structure: spheres, axes, resolution planes and the nodes in the plane of
// incidence.
void ShowReciprocal2D(TSceneContext& scene, TVisStructure& structure);

}  // namespace korvex
