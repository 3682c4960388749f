// SceneBounds.h — the world-space box around everything the viewport draws.
#pragma once

#include "Bounds.h"

// Exact: polyhedra by their world-space vertices, balls by centre and radius.
Bounds VisibleSceneBounds();
