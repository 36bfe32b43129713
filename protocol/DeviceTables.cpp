/*
 * Builds the fixed lookup data of the device link: the pedal's parameter number for each preset
 * parameter index and the search back, the comparison that marks a preset modified, the amp and
 * ambience voicing rows with the parameter each column sets, the button pictures, the default
 * factory IR names and the identity program map. ParamIndexForDeviceNumber searches the same table
 * MakeDeviceAddressTable fills, so both directions stay in step.
 */
#include "protocol/DeviceTables.h"

#include <algorithm>
#include <numeric>

namespace tolvane {

namespace {

// Entries 0..15 hold 0..15, 16..63 hold index + 4, then 64..66 hold 16..18.
constexpr std::array<std::uint8_t, kDeviceAddressTableSize> MakeDeviceAddressTable() {
    std::array<std::uint8_t, kDeviceAddressTableSize> table{};
    for (int i = 0; i < kDeviceAddressTableSize; ++i) {
        int number = i;
        if (i >= 16 && i <= 63) number = i + 4;
        // Example: index 64 gives 16 and 66 gives 18; index 63 gives 67, the highest number in the
        // table.
        if (i >= 64) number = i - 48;
        table[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(number);
    }
    return table;
}

// The largest number the table holds (index 63 + 4); ParamIndexForDeviceNumber rejects anything
// above it before searching.
constexpr int kHighestDeviceNumber = 67;

} // namespace

const std::array<std::uint8_t, kDeviceAddressTableSize> DeviceAddressTable = MakeDeviceAddressTable();

int ParamIndexForDeviceNumber(int deviceNumber) {
    if (deviceNumber < 0 || deviceNumber > kHighestDeviceNumber) return -1;
    // Linear search over the first kNumPresetParams entries only, returning the first match: 20
    // gives 16, 16 gives 64, and 19, which no index produces, gives -1.
    for (int index = 0; index < kNumPresetParams; ++index) {
        if (DeviceAddressTable[static_cast<std::size_t>(index)] == deviceNumber) return index;
    }
    return -1;
}

bool PresetDiffers(const DeviceValueCache& device, const StoredPresetValues& stored) {
    // Stops at the first differing index; each atomic is loaded on its own, so with a concurrent
    // writer the answer reflects no single moment of either cache.
    for (int i = 0; i < kNumPresetParams; ++i)
        if (device[static_cast<std::size_t>(i)].load() != stored[static_cast<std::size_t>(i)].load())
            return true;
    return false;
}

// Entry k is the parameter that column k of AmpVoicingTable sets, so its order must follow
// AmpVoicingColumn.
const std::array<int, kNumAmpVoicingColumns> kAmpVoicingParams = {
    kParamGain,    kParamBuzz,      kParamPunch, kParamCrunch,      kParamBuzzQ,       kParamPunchQ,
    kParamCrunchQ, kParamPunchFreq, kParamDrive, kParamCompression, kParamPresetLevel,
};

const std::array<int, kNumAmbienceVoicingColumns> kAmbienceVoicingParams = {
    kParamReverbRoomSize,       kParamReverbDiffusion, kParamReverbExtensionFactor,
    kParamReverbFbkDelaySize,   kParamReverbFbkFilter, kParamReverbFbkDamperFactor,
    kParamReverbLpFilter,       kParamReverbHpFilter,  kParamReverbModulationDepth,
    kParamReverbModulationRate,
};

// clang-format off
const std::array<AmpVoicingRow, kNumAmpVoicings> AmpVoicingTable = {{
    // Gain Buzz Punch Crunch BuzzQ PunchQ CrunchQ PunchFreq Drive Compr. PresetLevel
    {  65,  29,  17,  112,   64,   10,   64,   58,   26,   88,   32 }, // amp-blond
    {  27,  47,  17,  126,   64,  127,   64,   82,    7,   84,  127 }, // amp-liverpool
    {  97,  53,  49,  105,   64,   64,   64,   54,   15,   64,   32 }, // amp-british
    {  64,  64,  64,   64,   64,   64,   64,   54,   64,   64,   32 }, // amp-caliclassic
    {  91,  45,  98,   91,   64,   64,   64,   94,   63,   64,   32 }, // amp-boutiquea
    {  61,  29,  33,   94,   64,   64,   64,   69,   30,   94,   32 }, // amp-tweed
    {  98,  47,  88,   96,   64,   64,   64,   41,  111,   64,   32 }, // amp-topboost
    {  98,  51,  48,  100,   64,   64,   64,   54,   30,   64,   32 }, // amp-plexi
    {  91,  45,  64,   91,   64,   64,   64,   54,   64,   64,   32 }, // amp-calimetal
    {  80,   0, 114,   80,   64,   47,   64,   66,  100,   64,   32 }, // amp-boutiqueb
}};

// The numbers in the heading are the ParamTable indices of the parameters the columns set, in the
// order of kAmbienceVoicingParams; row order matches kAmbienceVoicingPictures.
const std::array<AmbienceVoicingRow, kNumAmbienceVoicings> ReverbVoicingTable = {{
    // 16   18   19   20   21   22   23   24   58   59
    {  47,  20,   3,  49, 127,  93, 127,  15,   0,   0 }, // radio-room
    {  64,   8,   2,  64, 127,  64,  64,  20,   4, 127 }, // radio-hall
    { 109, 100,   2,  71, 127,  73,  26,  23,  26,   0 }, // radio-spring
    {  86, 120,   2, 127, 127,  45, 127,  42,   4, 127 }, // radio-plate
    {  74,  84,   4,  52,   0,   0, 127,   0,  67,  60 }, // radio-chorus
}};
// clang-format on

const std::array<const char*, kNumAmpVoicings> kAmpVoicingPictures = {
    "amp-blond", "amp-liverpool", "amp-british", "amp-caliclassic", "amp-boutiquea",
    "amp-tweed", "amp-topboost",  "amp-plexi",   "amp-calimetal",   "amp-boutiqueb",
};

const std::array<const char*, kNumAmbienceVoicings> kAmbienceVoicingPictures = {
    "radio-room", "radio-hall", "radio-spring", "radio-plate", "radio-chorus",
};

// Returned by value, so a caller can overwrite entries 1..8 with cached names without changing the
// defaults.
FactoryIrNames DefaultFactoryIrNames() {
    return {"FLAT RESPONSE", "VELUMO",    "BLONDE 2x12", "TWEED 4x10",   "CALI 1x12",
            "CALI 4x12",     "BLUE 2x12", "BRIT 2x12",   "BOUTIQUE 4x12"};
}

ProgramMap IdentityProgramMap() {
    ProgramMap map{};
    // Fills entries 0..127 with 0..127, so program n selects preset n.
    std::iota(map.begin(), map.end(), 0);
    return map;
}

} // namespace tolvane
