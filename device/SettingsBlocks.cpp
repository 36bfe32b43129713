// Settings blocks: global settings (type 0), knob CC numbers (type 1) and the
// program map (type 2), built and received; the settings pages' requests and
// stores; factory resets.

#include "device/LinkTags.h"
#include "device/Tolvane.h"
#include "protocol/ParamTable.h"
#include "protocol/SysexBuilders.h"

namespace tolvane {

namespace {

// Type 0 layout: offset 0 the current preset, 1..10 parameters 80..89,
// 11..13 parameters 33..35.
constexpr std::size_t kGlobalCurrentPreset = 0;
constexpr std::size_t kGlobalFirstSetting = 1;
constexpr std::size_t kGlobalPotDisplayMode = 6; // 85 goes out as 0 or 2
constexpr std::uint8_t kPotDisplayModeOnWire = 2;
constexpr std::size_t kGlobalToneSettings = 11;
constexpr int kNumGlobalSettings = 10;
// Type 1: offsets 0..7 the knob CC numbers; when read, 0..15 set 90..105.
// The controller-jack set-up (100..105) sits at offsets 10..15.
constexpr int kKnobCcFieldsRead = 16;
constexpr std::size_t kJackSetupOffset = 10;
constexpr int kNumJackSetupParams = 6;

} // namespace

void Tolvane::RequestSettingsBlock(int type) {
    Send(sysex::BuildRequestSettingsBlock(static_cast<std::uint8_t>(type)));
}

std::array<std::uint8_t, kPresetRecordBytes> Tolvane::BuildSettingsData(int type) const {
    // Offsets the editor does not write go back as the pedal last sent them.
    std::array<std::uint8_t, kPresetRecordBytes> data = keptBlocks_.Base(type);
    switch (type) {
    case sysex::settings::kGlobal:
        // Offset 0 carries the preset the editor holds as current.
        data[kGlobalCurrentPreset] = static_cast<std::uint8_t>(CurrentPreset());
        for (int i = 0; i < kNumGlobalSettings; ++i)
            data[kGlobalFirstSetting + i] = static_cast<std::uint8_t>(ParamInt(kFirstGlobalParam + i));
        // A stored pot display mode of 1 or more goes out as 2; a value of 0 stays as the loop
        // wrote it.
        if (ParamInt(kParamEditPotDisplayMode) >= 1) data[kGlobalPotDisplayMode] = kPotDisplayModeOnWire;
        data[kGlobalToneSettings + 0] = static_cast<std::uint8_t>(ParamInt(kParamSoftClipping));
        data[kGlobalToneSettings + 1] = static_cast<std::uint8_t>(ParamInt(kParamAnalogSimGain));
        data[kGlobalToneSettings + 2] = static_cast<std::uint8_t>(ParamInt(kParamAntiAliasingFilter));
        break;
    case sysex::settings::kMidiCcNumbers:
        for (int i = 0; i < kNumKnobCcParams; ++i)
            data[i] = static_cast<std::uint8_t>(ParamInt(kFirstKnobCcParam + i));
        // The jack set-up is the pedal's as read, or as changed on the JACKS page.
        if (keptBlocks_.Has(type))
            for (int i = 0; i < kNumJackSetupParams; ++i)
                data[kJackSetupOffset + i] = static_cast<std::uint8_t>(ParamInt(kParamJack2Mode + i));
        break;
    case sysex::settings::kProgramMapping:
        for (int n = 0; n < kProgramMapSize; ++n)
            data[n] = static_cast<std::uint8_t>(programMap_[n] & 0x7F);
        break;
    default:
        break;
    }
    return data;
}

void Tolvane::StoreSettingsBlock(int type) {
    // Sends the whole block rebuilt by BuildSettingsData, including the offsets the editor does
    // not change.
    Send(sysex::BuildStoreSettingsBlock(static_cast<std::uint8_t>(type), BuildSettingsData(type)));
}

// Settings values arrive as plain values of parameters whose minimum is 0.
void Tolvane::ApplySettingValue(int index, int v) {
    const Param* param = GetParam(index);
    // A missing parameter, or one whose maximum is not above 0, is skipped; this also keeps the
    // division from dividing by zero.
    if (!param || param->Max() <= 0) return;
    SetAndQueue(index, v / param->Max());
}

void Tolvane::SettingsBlock(const sysex::SysexBlockView& block) {
    if (block.Index() == sysex::settings::kPresetChecksums) {
        // The checksum list is handed on before this block's own checksum is checked.
        ChecksumList(block);
        return;
    }
    // A block with a bad checksum is neither kept nor applied.
    if (!block.ChecksumValid()) return;
    const auto data = block.Data();
    // Kept before it is applied, so a later store sends back the offsets the editor does not
    // write.
    keptBlocks_.Keep(block.Index(), data);
    switch (block.Index()) {
    case sysex::settings::kGlobal:
        // applyFlag is true only while the global values below are applied.
        flags_.applyFlag.store(true);
        for (int i = 0; i < kNumGlobalSettings; ++i) {
            int v = data[kGlobalFirstSetting + i];
            // Offset 6 is folded to 0 or 1, the reverse of sending 2 for any value of 1 or more.
            if (kGlobalFirstSetting + i == kGlobalPotDisplayMode && v > 0) v = 1;
            ApplySettingValue(kFirstGlobalParam + i, v);
        }
        ApplySettingValue(kParamSoftClipping, data[kGlobalToneSettings + 0]);
        ApplySettingValue(kParamAnalogSimGain, data[kGlobalToneSettings + 1]);
        ApplySettingValue(kParamAntiAliasingFilter, data[kGlobalToneSettings + 2]);
        flags_.applyFlag.store(false);
        // The pedal's current preset follows every global block.
        Send(sysex::BuildBulkTransfer(false));
        // The current preset is requested by the number the block carries at offset 0.
        RequestPreset(data[kGlobalCurrentPreset]);
        break;
    case sysex::settings::kMidiCcNumbers:
        // All 16 fields are read, so jack set-up parameters 100..105 come from offsets 10..15.
        for (int i = 0; i < kKnobCcFieldsRead; ++i)
            ApplySettingValue(kFirstKnobCcParam + i, data[i]);
        break;
    case sysex::settings::kProgramMapping:
        for (int n = 0; n < kProgramMapSize; ++n)
            programMap_[n] = data[n];
        // With the editor open, the program parameter follows the new map at the controller's
        // program, scaled to 0..1 by dividing by 127.
        if (EditorOpen())
            SetAndQueue(kParamDunvaleProgram, programMap_[ParamInt(kParamControllerProgram) & 0x7F] / 127.0);
        break;
    default:
        break;
    }
}

// ---- Pages ---------------------------------------------------------------------------------

void Tolvane::OpenGlobalSettings() {
    // Auto-connect is off while the global settings page is open and back on when it closes.
    flags_.autoConnect.store(false);
    screen_.ShowGroup(link::kGroupGlobalSettings);
    RequestSettingsBlock(sysex::settings::kGlobal);
}

void Tolvane::CloseGlobalSettings() {
    flags_.autoConnect.store(true);
    // Closing the page also relabels the presets from the folder scan.
    LabelPresetsFromFolderScan();
}

void Tolvane::OpenKnobCcPage() {
    screen_.ShowGroup(link::kGroupKnobCc);
    screen_.HideGroup(link::kGroupGlobalSettings);
    // The knob CC page and the jacks page share the type 1 block, so each requests and stores it
    // whole.
    RequestSettingsBlock(sysex::settings::kMidiCcNumbers);
}

void Tolvane::LeaveKnobCcPage() {
    screen_.HideGroup(link::kGroupKnobCc);
    screen_.ShowGroup(link::kGroupGlobalSettings);
    // Leaving the page always stores the block back to the pedal.
    StoreSettingsBlock(sysex::settings::kMidiCcNumbers);
}

void Tolvane::OpenJacksPage() {
    screen_.ShowGroup(link::kGroupJacks);
    screen_.HideGroup(link::kGroupGlobalSettings);
    RequestSettingsBlock(sysex::settings::kMidiCcNumbers);
}

void Tolvane::LeaveJacksPage() {
    screen_.HideGroup(link::kGroupJacks);
    screen_.ShowGroup(link::kGroupGlobalSettings);
    StoreSettingsBlock(sysex::settings::kMidiCcNumbers);
}

void Tolvane::OpenProgramMapPage() {
    screen_.ShowGroup(link::kGroupProgramMap);
    screen_.HideGroup(link::kGroupGlobalSettings);
    RequestSettingsBlock(sysex::settings::kProgramMapping);
}

void Tolvane::LeaveProgramMapPage() {
    screen_.HideGroup(link::kGroupProgramMap);
    screen_.ShowGroup(link::kGroupGlobalSettings);
    StoreSettingsBlock(sysex::settings::kProgramMapping);
}

// ---- Factory reset ---------------------------------------------------------------------------

void Tolvane::FactoryResetButton(int kind) {
    // Any answer but Ok leaves the pedal and the cache untouched.
    if (screen_.AskUser(link::kTextAreYouSure, "", AskButtons::OkCancel) != AskResult::Ok) return;
    if (kind == sysex::reset::kEverything || kind == sysex::reset::kPresets) {
        // For a full or presets reset, the cached preset files are deleted and the labels rebuilt
        // from slot files before the reset is sent.
        cache_.DeleteCachedFiles();
        LabelPresetsFromSlotFiles();
    }
    Send(sysex::BuildFactoryReset(static_cast<std::uint8_t>(kind)));
}

} // namespace tolvane
