// Compare: hearing the stored preset against the edit without losing the
// edit. Switching on plays the stored values on the pedal (a Set parameter
// for each value that differs), switching off plays the kept edit again.

#include "device/Tolvane.h"

namespace tolvane {

std::array<int, kNumPresetParams> Tolvane::EditValues() const {
    if (comparing_.load()) return compareEdit_;
    std::array<int, kNumPresetParams> values{};
    for (int i = 0; i < kNumPresetParams; ++i)
        values[static_cast<std::size_t>(i)] = ParamInt(i);
    return values;
}

bool Tolvane::SetComparing(bool on) {
    if (on == comparing_.load()) return true;
    if (!on) {
        comparing_.store(false);
        PlayPresetValues(compareEdit_);
        return true;
    }
    if (!Connected() || !flags_.presetModified.load()) return false;
    compareEdit_ = EditValues();
    std::array<int, kNumPresetParams> stored{};
    for (int i = 0; i < kNumPresetParams; ++i)
        stored[static_cast<std::size_t>(i)] = storedPresetValues_[static_cast<std::size_t>(i)].load();
    comparing_.store(true);
    PlayPresetValues(stored);
    return true;
}

void Tolvane::PlayPresetValues(const std::array<int, kNumPresetParams>& values) {
    // Each change goes the way a turned knob goes: the pedal hears it, the
    // controls and read-outs follow.
    for (int i = 0; i < kNumPresetParams; ++i) {
        const int v = values[static_cast<std::size_t>(i)];
        if (ParamInt(i) == v) continue;
        if (const Param* p = GetParam(i)) SetAndQueue(i, p->NormalFromValue(v));
    }
}

} // namespace tolvane
