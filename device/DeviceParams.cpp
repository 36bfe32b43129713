/*
 * Builds the pedal's parameter list from the parameter table: one parameter is appended for each
 * table index, and each is set up according to its kind.
 */
#include "device/DeviceParams.h"

#include "protocol/ParamTable.h"

namespace tolvane {

namespace {

void InitFromSpec(Param& param, int index) {
    const ParamSpec& spec = ParamSpecAt(index);
    switch (spec.kind) {
    case ParamValueKind::Int:
        param.InitInt(spec.name, spec.defaultValue, spec.min, spec.max, spec.label);
        break;
    case ParamValueKind::Double:
        param.InitDouble(spec.name, spec.defaultValue, spec.min, spec.max, 1.0, spec.label);
        break;
    case ParamValueKind::Enum:
        // Texts are added one by one after the enumeration initialiser.
        param.InitEnum(spec.name, spec.defaultValue, spec.max + 1, spec.label);
        for (int v = 0; v <= spec.max; ++v)
            param.AddDisplayText(v, ParamValueText(index, v).c_str());
        break;
    // Kind None leaves the parameter as Add created it.
    case ParamValueKind::None:
        break;
    }
}

} // namespace

void InitDeviceParams(ParamList& params) {
    for (int index = 0; index < kNumParams; ++index)
        InitFromSpec(*params.Add(), index);
}

} // namespace tolvane
