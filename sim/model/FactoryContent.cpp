/*
 * Builds the pedal's factory contents from fixed tables and seeded arithmetic, so every call
 * yields the same bytes. Presets start from the parameter defaults and take amp and ambience
 * voicing rows, impulse responses are synthesised from seeded noise, and settings come from
 * parameter defaults. FactoryState assembles all of it; the separate builders let a factory reset
 * renew only part of the state.
 */
#include "sim/model/FactoryContent.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <string>

#include "protocol/DeviceTables.h"
#include "protocol/ParamTable.h"

// Index
//   1. Names
//   2. Impulse responses (deterministic synthetic cabinets)
//   3. Presets
//   4. Settings and the whole state

namespace tolvane::sim {

namespace {

// ---- 1. Names ---------------------------------------------------------------

// One flavour per amp voicing, one style per run of ten slots: 10 x 13
// combinations, so all 128 names differ.
constexpr std::array<const char*, kNumAmpVoicings> kAmpFlavours = {
    "Blond", "Liverpool", "British", "Cali",       "Boutique",
    "Tweed", "Top Boost", "Plexi",   "Cali Metal", "Velvet"};
// The flavour is slot % kNumAmpVoicings and the style slot / kNumAmpVoicings; with ten voicings
// slot 23 is "Cali Crunch", and thirteen styles cover slots 0 to 129.
constexpr std::array<const char*, 13> kStyles = {"Clean", "Chime",  "Crunch", "Lead",  "Rhythm",
                                                 "Blues", "Jangle", "Stack",  "Drive", "Solo",
                                                 "Glass", "Grit",   "Edge"};

constexpr std::array<const char*, kNumFactoryUserIrs> kUserIrNames = {
    "Greenback 4x12 SM57", "Alnico Blue 1x12",  "Jensen 2x10 Ribbon", "Vintage 30 4x12",
    "Open Back 2x12 Room", "Tweed 1x15 Condsr", "Oval 8x10 Bright",   "Silver Bell 2x12",
    "Celestion 1x10 Tiny", "Fane 4x12 Dark",    "Closed 1x12 Tight",  "Studio 2x12 Blend"};

// The factory cabinets, named as the editor lists its IR selector.
constexpr std::array<const char*, kNumFactoryIrs> kCabinetNames = {"VELUMO",    "BLONDE 2x12",  "TWEED 4x10",
                                                                   "CALI 1x12", "CALI 4x12",    "BLUE 2x12",
                                                                   "BRIT 2x12", "BOUTIQUE 4x12"};

// name padded with blanks to 32 characters at offset.
void WriteName(std::span<std::uint8_t> bytes, std::size_t offset, const std::string& name) {
    // Longer names are cut at 32 characters and shorter ones padded with blanks; no NUL is
    // written.
    auto field = bytes.subspan(offset, sysex::kNameChars);
    for (std::size_t i = 0; i < field.size(); ++i)
        field[i] = static_cast<std::uint8_t>(i < name.size() ? name[i] : ' ');
}

void PutWord(IrData& record, std::size_t offset, int word) {
    // A 16-bit word, low byte first; a negative word keeps its two's-complement bytes, so -1
    // writes 0xFF 0xFF.
    record[offset] = static_cast<std::uint8_t>(word & 0xFF);
    record[offset + 1] = static_cast<std::uint8_t>((word >> 8) & 0xFF);
}

// ---- 2. Impulse responses -----------------------------------------------------

// A fixed linear congruential generator: the same noise on every run.
class Noise {
public:
    explicit Noise(std::uint32_t seed) : state_(seed) {}
    double Next() {
        state_ = state_ * 1664525u + 1013904223u;
        // Takes the top 24 bits of the state, scales them into [0, 1) and maps that onto [-1, 1).
        return static_cast<double>(state_ >> 8) / static_cast<double>(1u << 24) * 2.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// A decaying burst coloured by two resonances: looks and sums like a cabinet.
IrData SyntheticIr(int seed, const std::string& name) {
    std::array<double, kIrSampleCount> samples{};
    // Each seed gets its own noise sequence; user IRs use seeds counting from 0 and cabinets from
    // 100, so no two records share one.
    Noise noise(0x5EED0000u + static_cast<std::uint32_t>(seed));
    // Worked for seed 100, the first cabinet: 100 % 7 = 2 gives decay 0.0054, 100 % 5 = 0 gives f1
    // 0.02 and 100 % 3 = 1 gives f2 0.12.
    const double decay = 0.004 + 0.0007 * (seed % 7);
    const double f1 = 0.02 + 0.004 * (seed % 5);
    const double f2 = 0.11 + 0.01 * (seed % 3);
    double smooth = 0.0;
    for (int i = 0; i < static_cast<int>(kIrSampleCount); ++i) {
        smooth = 0.7 * smooth + 0.3 * noise.Next();
        const double env = std::exp(-decay * i);
        samples[static_cast<std::size_t>(i)] =
            env * (0.5 * std::sin(f1 * i) + 0.25 * std::sin(f2 * i) + 0.35 * smooth);
    }
    samples[0] = 0.9;

    double energy = 0.0;
    for (double s : samples)
        energy += s * s;
    // Chosen so that sqrt(energy) times root two times the gain comes to 1.2, unless that would
    // need a gain above 1.0.
    const double gain = std::min(1.0, 1.2 / (std::sqrt(energy) * std::sqrt(2.0)));
    IrData record{};
    // Header: word 0 holds 1 and word 2 the gain in units of 1/32768; the samples follow as 16-bit
    // words scaled by 32767.
    PutWord(record, 0, 1);
    PutWord(record, 2, static_cast<int>(gain * 32768.0));
    WriteName(record, kIrNameOffset, name);
    for (std::size_t i = 0; i < kIrSampleCount; ++i)
        PutWord(record, kIrSamplesOffset + 2 * i, static_cast<int>(samples[i] * 32767.0));
    return record;
}

// ---- 3. Presets -----------------------------------------------------------------

constexpr int kSelectorAtPosition7 = 112; // IR selector value that shows position 7
constexpr int kReverbModeForVoicing[kNumAmbienceVoicings] = {0, 1, 3, 4, 1};

std::uint8_t DefaultValue(int index) {
    return static_cast<std::uint8_t>(ParamSpecAt(index).defaultValue);
}

// Every preset parameter at its table default; all other bytes, the name fields included, start at
// zero.
PresetRecord DefaultRecord() {
    PresetRecord record{};
    for (int i = 0; i < kNumPresetParams; ++i)
        record[kPresetValuesOffset + static_cast<std::size_t>(i)] = DefaultValue(i);
    return record;
}

void SetValue(PresetRecord& record, int index, int value) {
    // Keeps the low seven bits, so any value fits a SysEx data byte.
    record[kPresetValuesOffset + static_cast<std::size_t>(index)] = static_cast<std::uint8_t>(value & 0x7F);
}

PresetRecord FactoryPreset(int slot, const PresetRecord& defaults) {
    PresetRecord record = defaults;
    const int amp = slot % kNumAmpVoicings;
    const int ambience = slot % kNumAmbienceVoicings;
    WriteName(record, kPresetNameOffset,
              std::string(kAmpFlavours[static_cast<std::size_t>(amp)]) + " " +
                  kStyles[static_cast<std::size_t>(slot / kNumAmpVoicings)]);

    const AmpVoicingRow& ampRow = AmpVoicingTable[static_cast<std::size_t>(amp)];
    for (int col = 0; col < kNumAmpVoicingColumns; ++col) {
        const int param = kAmpVoicingParams[static_cast<std::size_t>(col)];
        const int value = ampRow[static_cast<std::size_t>(col)];
        // The compression column is not written as its own parameter: it raises Dynamics to at
        // least 64. Other columns are written only when their parameter is a preset parameter.
        if (col == kAmpColCompression)
            SetValue(record, kParamDynamics, std::max(value, 64)); // the compression macro drives Dynamics
        else if (IsPresetParam(param))
            SetValue(record, param, value);
    }
    const AmbienceVoicingRow& ambRow = ReverbVoicingTable[static_cast<std::size_t>(ambience)];
    for (int col = 0; col < kNumAmbienceVoicingColumns; ++col)
        SetValue(record, kAmbienceVoicingParams[static_cast<std::size_t>(col)],
                 ambRow[static_cast<std::size_t>(col)]);
    SetValue(record, kParamReverbMode, kReverbModeForVoicing[ambience]);
    // Reverb runs 16 to 63: slot 9 gives 16 + 63 % 48 = 31. The IR selector steps 16, 32, ... 112
    // with slot % 7, so slot 9 gives 48; slots with a user IR at position 7 overwrite it below.
    SetValue(record, kParamReverb, 16 + (slot * 7) % 48);
    SetValue(record, kParamIr, 16 * (1 + slot % 7));

    // Every fourth preset puts a user IR at position 7, every eighth one at 8 too.
    if (slot % 4 == 3) {
        // Slots 3, 7, 11, ... get user IR (slot / 4) % count; slot 7 also gets the next at
        // position 8, so it has IRs 1 and 2, and with twelve user IRs slot 47 has 11 and,
        // wrapping, 0.
        const int ir7 = (slot / 4) % kNumFactoryUserIrs;
        SetValue(record, kParamIrMode7, 1);
        SetValue(record, kParamUserIr7PresetMsb, ir7 >> 7);
        SetValue(record, kParamUserIr7Preset, ir7 & 0x7F);
        SetValue(record, kParamIr, kSelectorAtPosition7);
        WriteName(record, kPresetIr7NameOffset, kUserIrNames[static_cast<std::size_t>(ir7)]);
        if (slot % 8 == 7) {
            const int ir8 = (ir7 + 1) % kNumFactoryUserIrs;
            SetValue(record, kParamIrMode8, 1);
            SetValue(record, kParamUserIr8PresetMsb, ir8 >> 7);
            SetValue(record, kParamUserIr8Preset, ir8 & 0x7F);
            WriteName(record, kPresetIr8NameOffset, kUserIrNames[static_cast<std::size_t>(ir8)]);
        }
    }
    return record;
}

} // namespace

std::array<PresetRecord, kNumPresetSlots> FactoryPresets() {
    const PresetRecord defaults = DefaultRecord();
    std::array<PresetRecord, kNumPresetSlots> presets{};
    for (int slot = 0; slot < kNumPresetSlots; ++slot)
        presets[static_cast<std::size_t>(slot)] = FactoryPreset(slot, defaults);
    return presets;
}

std::array<IrData, kNumUserIrSlots> FactoryUserIrs() {
    // Only the first kNumFactoryUserIrs slots get a record; the rest stay all zero.
    std::array<IrData, kNumUserIrSlots> irs{};
    for (int i = 0; i < kNumFactoryUserIrs; ++i)
        irs[static_cast<std::size_t>(i)] = SyntheticIr(i, kUserIrNames[static_cast<std::size_t>(i)]);
    return irs;
}

std::array<IrData, kNumFactoryIrs> FactoryCabinets() {
    std::array<IrData, kNumFactoryIrs> irs{};
    for (int k = 0; k < kNumFactoryIrs; ++k)
        irs[static_cast<std::size_t>(k)] = SyntheticIr(100 + k, kCabinetNames[static_cast<std::size_t>(k)]);
    return irs;
}

// ---- 4. Settings and the whole state ---------------------------------------------

void ResetSettings(PedalState& state) {
    const auto value = DefaultValue;

    // Byte 0 of the global block stays zero here: SendSettingsBlock writes the current preset
    // there on the way out.
    state.globalSettings = {};
    // Global parameters fill bytes 1 onwards in parameter order; bytes 11 to 13 are then set from
    // three further parameters.
    for (int p = kFirstGlobalParam; p <= kLastGlobalParam; ++p)
        state.globalSettings[static_cast<std::size_t>(1 + p - kFirstGlobalParam)] = value(p);
    state.globalSettings[11] = value(kParamSoftClipping);
    state.globalSettings[12] = value(kParamAnalogSimGain);
    state.globalSettings[13] = value(kParamAntiAliasingFilter);

    state.midiCcNumbers = {};
    // Only the first kMidiCcBlockUsed bytes hold CC numbers, taken from consecutive parameters;
    // the rest of the block stays zero.
    for (std::size_t i = 0; i < kMidiCcBlockUsed; ++i)
        state.midiCcNumbers[i] = value(kFirstKnobCcParam + static_cast<int>(i));

    state.programMap = {};
    for (std::size_t n = 0; n < kProgramMapEntries; ++n)
        state.programMap[n] = static_cast<std::uint8_t>(n);
}

PedalState FactoryState() {
    PedalState state;
    state.presets = FactoryPresets();
    state.currentPreset = 0;
    state.editBuffer = state.presets[0];
    ResetSettings(state);
    state.userIrs = FactoryUserIrs();
    state.factoryIrs = FactoryCabinets();
    state.serial = kFactorySerial;
    return state;
}

} // namespace tolvane::sim
