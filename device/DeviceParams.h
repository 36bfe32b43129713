#pragma once
// The pedal's parameters as the plug-in's parameter list.

#include "core/ParamList.h"

namespace tolvane {

// Appends the 138 parameters, in index order, to an empty list, each at its
// default. Indices 65..68, 74, 75, 76 stay uninitialised (range 0..1, value 0,
// no name).
void InitDeviceParams(ParamList& params);

} // namespace tolvane
