/*
 * Holds the constant description of every parameter index, one ParamRow each with its ParamSpec,
 * and turns enum values into display text. The rows are written in index order with small
 * constexpr builders (Int, Unset, Double, Enum) and checked at compile time by RowsAreConsistent.
 * ParamSpecAt returns a row's spec by index; ParamValueText returns an enum value's text, either
 * from the row's list or made by its TextRule through GeneratedText. Non-enum rows, out-of-range
 * indices and out-of-range values give an empty string.
 */
#include "protocol/ParamTable.h"

#include <array>
#include <cstdio>
#include <span>
#include <string>

// Sections
//   1. Value-text lists and the rules for generated texts
//   2. The table, one row per index
//   3. Looking a parameter up

namespace tolvane {

namespace {

// ---- 1. Value texts ---------------------------------------------------------

using TextList = std::span<const char* const>;

// Value texts in value order from 0; an Enum row that uses a list must have a max one less than
// the list's size, which RowsAreConsistent checks.
constexpr const char* kDisabledEnabled[] = {"Disabled", "Enabled"};
constexpr const char* kPatchOffsets[] = {"0-127", "1-128"};
constexpr const char* kPotDisplayModes[] = {"Digits", "Numerical Value (0-127)"};
constexpr const char* kPotEngagement[] = {"All pots engaged", "All pots disengaged"};
constexpr const char* kOffOn[] = {"Off", "On"};
// Three texts for the values 0..2 of TUNER DETUNE.
constexpr const char* kDetunes[] = {"Disabled", "b", "bb"};
constexpr const char* kJackModes[] = {"Pedal", "Switches"};
constexpr const char* kPolarities[] = {"Tip", "Ring"};
// Shared by both pedal Mode rows, whose max is 2.
constexpr const char* kPedalModes[] = {"Control", "Aftertouch", "Bend"};
constexpr const char* kSwitchOperations[] = {"Momentary", "Latching"};
// Seven texts for the four switch Function Mode rows, whose max is 6.
constexpr const char* kSwitchFunctions[] = {"Control",        "Note On/Off",     "Start", "Stop",
                                            "Program Change", "Special Control", "Pedal"};

// Texts that follow a pattern are generated rather than listed.
enum class TextRule {
    // Rule of the Int, Double and Unset rows; ParamValueText returns an empty text for them before
    // any rule is consulted.
    None,
    List,            // the row's list, one text per value
    OmniThenChannel, // 0 "OMNI", k "Channel %d" with k
    TunerHz,         // k "%dHz" with 428 + k
    CustomBanks,     // k "Custom Bank %d" with k + 1, the last "Factory Bank"
    OneBased,        // k "%d" with k + 1: MIDI channels stored minus one
};

// Offset of TextRule::TunerHz: TUNER FREQUENCY runs 0..24, so its texts run 428Hz..452Hz and the
// default 12 reads 440Hz.
constexpr int kTunerLowestHz = 428;

// ---- 2. The table -----------------------------------------------------------

struct ParamRow {
    // Must equal the row's position in kRows; RowsAreConsistent rejects a mismatch, so inserting
    // or dropping a row fails the build.
    int index;
    ParamSpec spec; // name nullptr: never initialised
    // Selects how ParamValueText makes text: from texts for List, through GeneratedText for the
    // generated rules.
    TextRule rule;
    // Empty unless rule is List.
    TextList texts;
};

// Plain numeric row: kind Int, the given range and default, an optional label text, and no value
// texts.
constexpr ParamRow Int(int index, const char* name, int min, int max, int def, const char* label = "") {
    return {index, {name, ParamValueKind::Int, min, max, def, label}, TextRule::None, {}};
}
// Unused index: null name, kind None, range 0..1, default 0.
constexpr ParamRow Unset(int index) {
    return {index, {nullptr, ParamValueKind::None, 0, 1, 0, ""}, TextRule::None, {}};
}
// Row with an empty name, kind Double, range 0..max and default 0.
constexpr ParamRow Double(int index, int max) {
    return {index, {"", ParamValueKind::Double, 0, max, 0, ""}, TextRule::None, {}};
}
// Enum with a text list; min is fixed at 0, so values run 0..max.
constexpr ParamRow Enum(int index, const char* name, int max, int def, TextList texts) {
    return {index, {name, ParamValueKind::Enum, 0, max, def, ""}, TextRule::List, texts};
}
// Enum whose texts come from a rule, with an empty list.
constexpr ParamRow Enum(int index, const char* name, int max, int def, TextRule rule) {
    return {index, {name, ParamValueKind::Enum, 0, max, def, ""}, rule, {}};
}

// clang-format off
constexpr std::array<ParamRow, kNumParams> kRows = {{
    //  idx  name                           min  max  def  label
    Int(  0, "Level",                         0, 127,  64),
    Int(  1, "Gain",                          0, 127,  64),
    Int(  2, "Buzz",                          0, 127,  64),
    Int(  3, "Punch",                         0, 127,  64),
    Int(  4, "Crunch",                        0, 127,  64),
    Int(  5, "Drive",                         0, 127,  64),
    Int(  6, "Low",                           0, 127,  64),
    Int(  7, "High",                          0, 127,  64),
    Int(  8, "Reverb",                        0, 127,   0),
    Int(  9, "Gate",                          0, 127,   0),
    Int( 10, "Dynamics",                      0, 127,  64),
    Int( 11, "Punch Freq",                    0, 127,  64),
    Int( 12, "Mid",                           0, 127,  64),
    Int( 13, "Mid Shift",                     0, 127,  64),
    Int( 14, "IR",                            0, 127,   0),
    Int( 15, "AnalogSim",                     0, 127,  64),
    Int( 16, "Reverb Room Size",              0, 127,  64, "[Room...Arena]"),
    Int( 17, "Reverb Decay Time",             0, 127,  64),
    Int( 18, "Reverb Diffusion",              0, 127, 100),
    Int( 19, "Reverb Extension Factor",       2,   5,   2, "[2...5 semitones]"),
    Int( 20, "Reverb Fbk. Delay Size",        0, 127,  64),
    Int( 21, "Reverb Fbk. Filter",            0, 127, 127, "[500...5000Hz]"),
    Int( 22, "Reverb Fbk. Damper Factor",     0, 127,   0),
    Int( 23, "Reverb LP Filter",              0, 127, 127, "[500...5000Hz]"),
    Int( 24, "Reverb HP Filter",              0, 127,   0, "[20...2000Hz]"),
    Int( 25, "Compressor Ratio",              0, 127,   0, "[1:1...16:1]"),
    Int( 26, "Compressor Output Gain",        0, 127,  64, "[-30dB...18dB]"),
    Int( 27, "Compressor Attack",             0, 127,  64, "[0ms...100ms]"),
    Int( 28, "Compressor Release",            0, 127,  64, "[50ms...5000ms]"),
    Int( 29, "Expander Ratio",                0, 127,   0, "[1:1...1:16]"),
    Int( 30, "Expander Output Gain",          0, 127,  64, "[-30dB...18dB]"),
    Int( 31, "Expander Attack",               0, 127,  64, "[0.5ms...100ms]"),
    Int( 32, "Expander Release",              0, 127,  64, "[50ms...5000ms]"),
    Int( 33, "Soft Clipping",                 0, 127, 127),
    Int( 34, "AnalogSim Gain",                0, 127, 127, "[0...1x]"),
    Int( 35, "Anti-aliasing Filter",          0, 127, 127),
    Int( 36, "Clean Input Level",             0, 127, 127),
    Int( 37, "Compressor Ratio",              0, 127,   0, "[1:1...16:1]"),
    Int( 38, "Gate Attack",                   0, 127,   0),
    Int( 39, "Gate Release",                  0, 127,  64),
    Int( 40, "IR Mode",                       0,   1,   0),
    Int( 41, "IR Mode",                       0,   1,   0),
    Int( 42, "User IR Gain",                  0, 127,  64),
    Int( 43, "User IR Gain",                  0, 127,  64),
    Int( 44, "Buzz Q",                        0, 127,  64),
    Int( 45, "Punch Q",                       0, 127,  64),
    Int( 46, "Crunch Q",                      0, 127,  64),
    Int( 47, "Mid Q",                         0, 127,  64),
    Int( 48, "Low Q",                         0, 127,  64),
    Int( 49, "High Q",                        0, 127,  64),
    Int( 50, "Auto Gain",                     0,   1,   1, "On/Off"),
    Int( 51, "Lookahead",                     0,   1,   0, "On/Off"),
    Int( 52, "Tuner",                         0,   2,   0, "Off/Mute/Bypass"),
    Int( 53, "User IR7 Preset MSB",           0, 127,   0),
    Int( 54, "User IR7 Preset",               0, 127,   0),
    Int( 55, "User IR8 Preset MSB",           0, 127,   0),
    Int( 56, "User IR8 Preset",               0, 127,   0),
    Int( 57, "Reverb Mode",                   0,   4,   0, "[Room, Hall, Arena, Spring, Plate]"),
    Int( 58, "Reverb Modulation Depth",       0, 127,   0),
    Int( 59, "Reverb Modulation Rate",        0, 127,   0, "[0...5Hz]"),
    Int( 60, "AutoFiler Level",               0,   1,   0),
    Int( 61, "AutoFiler Level",               0, 127,  64),
    Int( 62, "AF. Attack",                    0, 127,  64),
    Int( 63, "AF. Release",                   0, 127,  64),
    Int( 64, "Preset Level",                  0, 127,  32),
    Unset(65), Unset(66), Unset(67), Unset(68),
    Int( 69, "Compression",                  64, 127,  64),
    Int( 70, "Scroll",                        0, 109, 109),
    Double(71, 19),
    Double(72, 9),
    Int( 73, "IR",                            0, 127,   0),
    Unset(74), Unset(75), Unset(76),
    //   idx  name                          max  def  texts
    Enum( 77, "Custom IR Bank",               8,   0, TextRule::CustomBanks),
    Double(78, 16),
    Double(79, 16),
    Enum( 80, "DEFINE MIDI MAPPING",          1,   0, kDisabledEnabled),
    Enum( 81, "MIDI THRU MODE",               1,   0, kDisabledEnabled),
    Enum( 82, "PATCH OFFSET",                 1,   0, kPatchOffsets),
    Enum( 83, "MIDI CC MODE",                 1,   0, kDisabledEnabled),
    Enum( 84, "MIDI CC CHANNEL",             16,   0, TextRule::OmniThenChannel),
    Enum( 85, "EDIT POT DISPLAY MODE",        1,   0, kPotDisplayModes),
    Enum( 86, "DISENGAGE ALL POTS",           1,   0, kPotEngagement),
    Enum( 87, "TUNER FREQUENCY",             24,  12, TextRule::TunerHz),
    Enum( 88, "PRESET PROTECTION WRITER",     1,   0, kOffOn),
    Enum( 89, "TUNER DETUNE",                 2,   0, kDetunes),
    //  idx  name                           min  max  def
    Int( 90, "",                              0, 127,   0),
    Int( 91, "",                              0, 127,   1),
    Int( 92, "",                              0, 127,   2),
    Int( 93, "",                              0, 127,   3),
    Int( 94, "",                              0, 127,   4),
    Int( 95, "",                              0, 127,   5),
    Int( 96, "",                              0, 127,   6),
    Int( 97, "",                              0, 127,   7),
    Int( 98, "Controller Program",            0, 127,   0),
    Int( 99, "Dunvale Program",               0, 127,   0),
    //   idx  name                          max  def  texts
    Enum(100, "JACK2 Mode",                   1,   0, kJackModes),
    Enum(101, "JACK2 Mode",                   1,   0, kPolarities),
    Enum(102, "JACK 1 Mode",                  1,   0, kJackModes),
    Enum(103, "JACK 1 Polarity",              1,   0, kPolarities),
    Enum(104, "PEDAL2 Midi Channel",         15,   0, TextRule::OneBased),
    Enum(105, "PEDAL2 Mode",                  2,   0, kPedalModes),
    Int( 106, "PEDAL2 Controller",            0, 127,   0),
    Int( 107, "PEDAL2 Out Minimum",           0, 127,   0),
    Int( 108, "PEDAL2 Out Maximum",           0, 127,   0),
    Int( 109, "PEDAL2 Calibration Low End",   0, 127,   0),
    Int( 110, "PEDAL2 Calibration High End",  0, 127,   0),
    Enum(111, "SWITCHA2 Midi Channel",       15,   0, TextRule::OneBased),
    Enum(112, "SWITCHA2 Operation",           1,   0, kSwitchOperations),
    Enum(113, "SWITCHA2 Function Mode",       6,   0, kSwitchFunctions),
    Int( 114, "SWITCHA2 Controller",          0, 127,   0),
    Enum(115, "SWITCHB2 Midi Channel",       15,   0, TextRule::OneBased),
    Enum(116, "SWITCHB2 Operation",           1,   0, kSwitchOperations),
    Enum(117, "SWITCHB2 Function Mode",       6,   0, kSwitchFunctions),
    Int( 118, "SWITCHB2 Controller",          0, 127,   0),
    Int( 119, "SWITCH2 Special Ctrl Lower",   0, 127,   0),
    Int( 120, "SWITCH2 Special Ctrl Upper",   0, 127,   0),
    Enum(121, "PEDAL1 Midi Channel",         15,   0, TextRule::OneBased),
    Enum(122, "PEDAL1 Mode",                  2,   0, kPedalModes),
    Int( 123, "PEDAL1 Controller",            0, 127,   0),
    Int( 124, "PEDAL1 Out Minimum",           0, 127,   0),
    Int( 125, "PEDAL1 Out Maximum",           0, 127,   0),
    Int( 126, "PEDAL1 Calibration Low End",   0, 127,   0),
    Int( 127, "PEDAL1 Calibration High End",  0, 127,   0),
    Enum(128, "SWITCHA1 Midi Channel",       15,   0, TextRule::OneBased),
    Enum(129, "SWITCHA1 Operation",           1,   0, kSwitchOperations),
    Enum(130, "SWITCHA1 Function Mode",       6,   0, kSwitchFunctions),
    Int( 131, "SWITCHA1 Controller",          0, 127,   0),
    Enum(132, "SWITCHB1 Midi Channel",       15,   0, TextRule::OneBased),
    Enum(133, "SWITCHB1 Operation",           1,   0, kSwitchOperations),
    Enum(134, "SWITCHB1 Function Mode",       6,   0, kSwitchFunctions),
    Int( 135, "SWITCHB1 Controller",          0, 127,   0),
    Int( 136, "SWITCH1 Special Ctrl Lower",   0, 127,   0),
    Int( 137, "SWITCH1 Special Ctrl Upper",   0, 127,   0),
}};
// clang-format on

// Every row sits at its own index, and every listed enum has one text per value.
constexpr bool RowsAreConsistent() {
    // Evaluated at compile time through the static_assert below; leaving out Unset(74), for
    // example, would put row 75 at position 74 and fail the index check.
    for (int i = 0; i < kNumParams; ++i) {
        const ParamRow& row = kRows[static_cast<std::size_t>(i)];
        if (row.index != i) return false;
        // Example: SWITCHA1 Function Mode has max 6 and kSwitchFunctions holds 7 texts, so it
        // passes.
        if (row.rule == TextRule::List && static_cast<int>(row.texts.size()) != row.spec.max + 1)
            return false;
    }
    return true;
}
// A failed check stops the build instead of misreading a row at run time.
static_assert(RowsAreConsistent());

// ---- 3. Looking up -----------------------------------------------------------

std::string GeneratedText(TextRule rule, int value, int max) {
    // Large enough for every text generated below; snprintf truncates rather than writing past the
    // buffer.
    char text[32];
    switch (rule) {
    case TextRule::OmniThenChannel:
        // MIDI CC CHANNEL: 0 reads OMNI, 1..16 read Channel 1..Channel 16.
        if (value == 0) return "OMNI";
        std::snprintf(text, sizeof text, "Channel %d", value);
        return text;
    case TextRule::TunerHz:
        // Example: value 12 gives 428 + 12, written 440Hz.
        std::snprintf(text, sizeof text, "%dHz", kTunerLowestHz + value);
        return text;
    case TextRule::CustomBanks:
        // Only the last value, max, is the factory bank: for Custom IR Bank max is 8, so 0..7 read
        // Custom Bank 1..Custom Bank 8 and 8 reads Factory Bank.
        if (value == max) return "Factory Bank";
        std::snprintf(text, sizeof text, "Custom Bank %d", value + 1);
        return text;
    case TextRule::OneBased:
        // A stored channel 0 reads 1 and 15 reads 16.
        std::snprintf(text, sizeof text, "%d", value + 1);
        return text;
    // List rows are answered from their list before this function is called, and None rows never
    // reach it; both fall out to the empty text.
    case TextRule::None:
    case TextRule::List:
        break;
    }
    return {};
}

} // namespace

// Direct lookup with no range check, so the caller must pass 0..kNumParams - 1; an Unset row
// yields a spec whose name is null.
const ParamSpec& ParamSpecAt(int index) {
    return kRows[static_cast<std::size_t>(index)].spec;
}

std::string ParamValueText(int index, int value) {
    // Out-of-range indices give an empty text, unlike ParamSpecAt.
    if (index < 0 || index >= kNumParams) return {};
    const ParamRow& row = kRows[static_cast<std::size_t>(index)];
    // Only Enum rows have texts, and their min is 0, so value must lie in 0..max; anything else
    // gives the empty text.
    if (row.spec.kind != ParamValueKind::Enum || value < 0 || value > row.spec.max) return {};
    // The index lies inside the list because value is at most max and the static_assert ties the
    // list size to max + 1.
    if (row.rule == TextRule::List) return row.texts[static_cast<std::size_t>(value)];
    // Of the generated rules, only CustomBanks uses max, to recognise the last value.
    return GeneratedText(row.rule, value, row.spec.max);
}

} // namespace tolvane
