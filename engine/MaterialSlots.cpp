/*
 * Storage for the record loop's materials; while B or C is 0, its material key is skipped.
 */
#include "MaterialSlots.h"

tsxMATERIAL MaterialA = 0;
tsxMATERIAL MaterialB = 0;
tsxMATERIAL MaterialC = 0;
