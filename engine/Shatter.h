// Shatter — breaks the selected polyhedron into one slab per face and lets
// the slabs fly as particles of the live preview until Stop; then the slabs
// go and the object is back, selected.
#pragma once

// The body of the main panel's DecimateClick. Does nothing unless a
// polyhedron is selected. Errors of FaceToSolid propagate: the slabs built so
// far stay in the pool, no preview runs, the selection stays visible.
void ShatterSelection();
