// The three captured materials. The material page's Get buttons write them
// and the record loop reads them; they live in the engine so that the engine
// needs nothing from the panel. Empty (0) at load; the plug-in never
// releases a captured material.
#pragma once

#include "TsxApi43.h"

extern tsxMATERIAL MaterialA; // painted on every particle when recording starts
extern tsxMATERIAL MaterialB; // taken at the end of every life
extern tsxMATERIAL MaterialC; // taken at every birth
