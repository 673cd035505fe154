// Which nodes of the reciprocal lattice a structure can reach in its current geometry and
// wavelength: the Bragg (reflection) and Laue (transmission) node tests and the nodes on the
// Ewald sphere of the current incident wave. The lattice scenes filter their nodes with them,
// the detector views and the node readout ask them about single nodes.
#pragma once

#include "geometry/Vector.h"

namespace korvex {

class TVisStructure;

// Whether the node Q (frame components) can be excited in the reflection case: some incident
// wave K0 in the plane of incidence with |K0| = |K0 + Q| = K enters the crystal (K0z <= 0)
// while K0 + Q leaves through the same surface. A grazing exit is accepted within 1e-10, as
// the wave-vector solver accepts it. False outside the limiting sphere and for qz < 0.
bool IsBraggAccessible(const TVisStructure& structure, double qx, double qy, double qz);
// The two incident waves K0 of the plane of incidence with |K0| = |K0 + Q| = K that the Bragg
// node test weighs (they may coincide), K0z signed as the Laue condition gives it; 0 when the
// plane of incidence holds none. out must hold two vectors.
int BraggPlaneWaves(const TVisStructure& structure, const TVector& q, TVector out[2]);

// Whether Q can be excited in the transmission case by an incident wave in the x-z plane that
// enters through the top surface, with the diffracted wave leaving downward.
bool IsLaueAccessible(const TVisStructure& structure, double qx, double qy, double qz);

// Whether Q lies on the Ewald sphere of the current incident wave K0:
// | |Q + K0|^2 - K^2 | < (0.1 K)^2.
bool IsMultiBeamNode(const TVisStructure& structure, double qx, double qy, double qz);

}  // namespace korvex
