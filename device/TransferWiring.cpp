// Sections
//   1. Construction and the plug-in's call points
//   2. The IR slot view's rows
//   3. The components' hooks

#include "device/TransferWiring.h"

#include "device/Tolvane.h"
#include "protocol/ParamTable.h"

#include <algorithm>
#include <cstring>

namespace tolvane {

namespace {

// A slot's bank is slot / kSlotsPerBank and its row is slot % kSlotsPerBank; for example, slot 70
// is bank 2, row 6.
constexpr int kSlotsPerBank = TransferWiring::kSlotViewRows;
// The pedal's factory impulse responses, 384 .. 391.
constexpr int kFactoryCabinets = 8;
// These texts are shown to the user by Refused through AskUser; SlotWriteRefusal returns them to
// the slot writes instead.
constexpr const char* kNotConnected = "The pedal is not connected.\nNothing was sent.";
constexpr const char* kBackupRunning = "Export All or Import All is still running.\nNothing was started.";
constexpr const char* kPedalBusy = "The pedal is busy with another transfer.\nNothing was written.";
constexpr const char* kPresetsLoading =
    "The presets are still being read from the pedal.\nNothing was written.";
constexpr const char* kSlotsBeingWritten = "Presets are still being written.\nNothing was started.";

// Trailing blanks and everything from a NUL on removed; seen in place.
std::string_view FieldView(const char* field, std::size_t size) {
    // strnlen stops at size, so a field that fills its whole size with no NUL ends at its size;
    // for example, "Cab A  " followed by a NUL and more bytes gives "Cab A".
    std::string_view text(field, strnlen(field, size));
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

// An owned copy of the trimmed view, for callers that keep the text after the field changes.
std::string FieldText(const char* field, std::size_t size) {
    return std::string(FieldView(field, size));
}

} // namespace

// ---- 1. Construction and call points ------------------------------------------------

TransferWiring::TransferWiring(Tolvane& plugin, TransferFiles files)
    : plugin_(plugin), files_(std::move(files)),
      upload_(plugin.sender_, plugin.Screen(), *files_.irFiles, transfer_, plugin.SharedFlags(),
              plugin.irSamples_, UploadHooks()),
      firmware_(plugin.sender_, plugin.Screen(), transfer_, plugin.SharedFlags()),
      download_(plugin.sender_, plugin.Screen(), *files_.irFiles, DownloadHooks()),
      display_(plugin.Screen(), *files_.irFiles, plugin.Params(), plugin.irSamples_, DisplayHooks()),
      backup_(plugin.sender_, plugin.Screen(), plugin.SharedFlags(), plugin.BulkStartPendingFlag(),
              files_.dataFolder, BackupFileHooks()),
      safety_(plugin.Screen(), backup_, plugin.SharedFlags(), SafetyHooks()),
      sets_(plugin.Screen(), backup_, files_.dataFolder, SetHooks()),
      presetFile_(plugin.Screen(), *files_.presetFiles, *files_.irFiles, plugin.Params(),
                  plugin.SharedFlags(), upload_, PresetHooks()),
      slots_(plugin.sender_, plugin.Screen(), plugin.SharedFlags(), SlotHooks()) {
    // Each AddAction returns an id that RunOnUi later takes; the first int the action receives is
    // the value given to RunOnUi. The ids are set here, before FillCallPoints, so no call point
    // can queue an id still at -1.
    finishSlotsAction_ = plugin.ScreenQueue().AddAction([this](int, int) { slots_.Finish(); });
    refreshAction_ =
        plugin.ScreenQueue().AddAction([this](int irValue, int) { display_.RefreshIrDisplay(irValue); });
    loadSecondIrAction_ = plugin.ScreenQueue().AddAction([this](int, int) { presetFile_.LoadSecondIr(); });
    // VerifyRestore builds its report as text; an empty report means there is nothing to tell the
    // user.
    verifyRestoreAction_ = plugin.ScreenQueue().AddAction([this](int, int) {
        const std::string report = backup_.VerifyRestore();
        if (!report.empty()) plugin_.SetPendingMessage(report);
    });
    showBankAction_ = plugin.ScreenQueue().AddAction([this](int bank, int) { download_.ShowBank(bank); });
    // The cached files are deleted first and the presets are then labelled from the slot files, so
    // the labels come from what is left.
    clearCacheAction_ = plugin.ScreenQueue().AddAction([this](int, int) {
        plugin_.cache_.DeleteCachedFiles();
        plugin_.LabelPresetsFromSlotFiles();
    });
    // The components are all built by now, so every call point's lambda reaches a live member.
    FillCallPoints();
    // The cabinets' names are those of the factory IRs already in the cache.
    for (int k = 0; k < kFactoryCabinets; ++k)
        FactoryIrWritten(k);
}

// Each call point is a lambda that captures this and forwards to one component or to the plug-in;
// the periodic task, the receive entry and the menu call them.
void TransferWiring::FillCallPoints() {
    TransferCallPoints& t = plugin_.Transfers();
    // Periodic task, in the order of its steps.
    t.firmwareUpdateRunning = [this] { return firmware_.Running(); };
    t.sendNextFirmwareBlock = [this] { firmware_.OnTick(); };
    t.restoreRunning = [this] { return backup_.RestoreActive(); };
    t.restoreMaySend = [this] { return backup_.RestoreMaySend(); };
    t.sendNextRestoreMessage = [this] { backup_.OnRestoreTick(); };
    t.exportRunning = [this] { return backup_.ExportActive(); };
    // The export abandons itself when the link is not connected; the periodic
    // task holds it back while the presets of a connection are being read.
    t.exportStep = [this](bool) { backup_.OnExportTick(); };
    t.irUploadStep = [this] { upload_.OnTick(); };
    t.requestIr = [this](int number) { download_.RequestIr(number); };
    // Every component's Watch runs on each call, in this fixed order, whether or not that
    // component has a transfer running.
    t.watchTransfers = [this] {
        firmware_.Watch();
        backup_.Watch();
        upload_.Watch();
        download_.Watch();
        slots_.Watch();
    };
    t.presetLoaded = [this](int slot, std::span<const std::uint8_t> record) {
        backup_.OnPresetReloaded(slot, record);
    };
    // The load ends on the clock: the check (which builds text) is queued.
    t.presetsLoaded = [this] { plugin_.ScreenQueue().RunOnUi(verifyRestoreAction_); };
    // All five components are cancelled with the same reason for the link's end.
    t.resetTransfers = [this](link::LinkEnd why) {
        firmware_.Cancel(why);
        backup_.Cancel(why);
        upload_.Cancel(why);
        download_.Cancel(why);
        slots_.Cancel(why);
    };

    // Receive side. While an export runs, the answer to its request is kept
    // byte for byte; every other dump or stream is taken as it is without an
    // export (the screen follows the pedal's preset).
    t.exportPresetDump = [this](const sysex::SysexBlockView& block) {
        // OnExportMessage returns true when the running export took the message; only a message it
        // refused goes to the normal dump handling.
        if (!backup_.OnExportMessage(block.Message())) plugin_.NormalPresetDump(block);
    };
    // slots_ decides, and its result goes back to the receive entry unchanged.
    t.slotWriteDump = [this](const sysex::SysexBlockView& block) { return slots_.OnPresetDump(block); };
    t.irStream = [this](const sysex::StreamMessageView& stream) {
        if (!backup_.OnExportMessage(stream.message)) download_.OnStreamMessage(stream);
    };
    t.irNameBlock = [this](const sysex::SysexBlockView& block) { download_.OnNameBlock(block); };
    // The block statuses belong to a running restore; the IR statuses to the upload.
    t.transferStatus = [this](std::uint8_t code) {
        // The backup sees the code first; the upload gets it only when the backup did not claim
        // it.
        if (!backup_.OnStatus(code)) upload_.OnStatus(code);
    };
    t.bootLoaderStatus = [this](std::uint8_t code) { firmware_.OnBootLoaderStatus(code); };

    // The IR value reaches the queued refresh as its first int.
    t.refreshIrDisplay = [this](int irValue) { plugin_.ScreenQueue().RunOnUi(refreshAction_, irValue); };
    t.showIrBank = [this](int bank) { plugin_.ScreenQueue().RunOnUi(showBankAction_, bank); };
    t.slotViewName = [this](int slot) { return SlotViewName(slot); };

    // Import All and Export All need the pedal: without the link they would
    // wait for it. They share one buffer, so one runs at a time. The firmware
    // page opens regardless, since a pedal held in its boot loader answers no
    // identification and is reached only there.
    t.menuCommand = [this](MenuCommand command) {
        // Only the two backup commands are checked against Refused; a firmware update is let
        // through even without a connection.
        const bool backup =
            command == MenuCommand::ImportAllPresets || command == MenuCommand::ExportAllPresets;
        if (backup && Refused()) return;
        switch (command) {
        case MenuCommand::FirmwareUpdate:
            // The page takes the link over: the pedal is saved before it opens.
            if (!firmware_.Active()) safety_.Before("the firmware update", [this] { firmware_.OpenPage(); });
            break;
        case MenuCommand::ImportAllPresets:
            backup_.ImportAll();
            break;
        case MenuCommand::ExportAllPresets:
            backup_.ExportAll();
            break;
        default:
            break;
        }
    };
}

// ---- 2. IR slot view --------------------------------------------------------------------

void TransferWiring::SetSlotViewRow(int row, std::string_view text) {
    // A row outside 0..kSlotViewRows-1 is dropped without notice.
    if (row < 0 || row >= kSlotViewRows) return;
    RowText entry;
    entry.set = true;
    // At most size-1 characters are copied, so the last byte keeps its zero from the initializer
    // and the row always ends in a NUL; longer text is cut.
    text.copy(entry.text, sizeof entry.text - 1);
    // The row is replaced whole and then the editor's listener, if one is set, is told which row
    // changed.
    rows_[static_cast<std::size_t>(row)].Store(entry);
    if (plugin_.Display().irSlotViewChanged) plugin_.Display().irSlotViewChanged(row);
}

std::optional<std::string> TransferWiring::PedalIrName(int slot) const {
    // Slots outside 0..287, and slots whose name has not yet arrived, give nullopt.
    if (slot < 0 || slot >= kShownUserIrSlots) return std::nullopt;
    const RowText entry = pedalNames_[static_cast<std::size_t>(slot)].Load();
    if (!entry.set) return std::nullopt;
    return std::string(FieldView(entry.text, sizeof entry.text));
}

void TransferWiring::RenameUserIr(int slot, const ir::RecordBytes& record, const std::string& name) {
    // The padded name overwrites the record's name field from kNameOffset; every other byte of the
    // record is kept as it was.
    const std::string padded = ir::PadName(name);
    ir::RecordBytes renamed = record;
    std::copy(padded.begin(), padded.end(), renamed.begin() + ir::kNameOffset);
    // renaming_ is true only during the synchronous store and send, so irEditTarget answers 0 and
    // the record is not tied to position 7 or 8.
    renaming_ = true;
    upload_.SetSelectedSlot(slot);
    upload_.StoreAndSendRecord(renamed, slot);
    renaming_ = false;
    // Written or not, the rows show what the cache now holds.
    ShowUserIrName(slot);
}

void TransferWiring::ShowUserIrName(int slot) {
    const NameText held = plugin_.cache_.UserIrName(slot);
    const std::string shown = FieldText(held.data(), held.size());
    // The slot view row follows only when the slot lies in the bank being shown; for example, slot
    // 70 with bank 2 shown updates row 6.
    if (slot / kSlotsPerBank == Param(kParamCustomIrBank)) SetSlotViewRow(slot % kSlotsPerBank, shown);
    const bool open = plugin_.Screen().IsEditorOpen();
    // A position follows only when its IR mode is non-zero and its user IR number equals slot.
    // which selects the stored name (0 for position 7, 1 for position 8). The editor's text
    // control is set only while the editor is open.
    auto follow = [&](int modeIndex, int highIndex, int lowIndex, int which, ControlTag tag) {
        if (Param(modeIndex) == 0 || UserIrNumber(highIndex, lowIndex) != slot) return;
        plugin_.SetIrNameText(which, shown);
        if (open) plugin_.Screen().SetTextByTag(tag, shown);
    };
    follow(kParamIrMode7, kParamUserIr7PresetMsb, kParamUserIr7Preset, 0, link::kTagIrName7);
    follow(kParamIrMode8, kParamUserIr8PresetMsb, kParamUserIr8Preset, 1, link::kTagIrName8);
}

// The allocating form of SlotViewTextOf, for the user-interface thread.
std::string TransferWiring::SlotViewName(int slot) {
    return std::string(SlotViewTextOf(slot).View());
}

SlotViewText TransferWiring::SlotViewTextOf(int slot) {
    SlotViewText shown;
    // The row's text is used only when the slot is in the bank shown and its row has been set; a
    // negative slot skips the rows and goes straight to the cache.
    if (slot >= 0 && slot / kSlotsPerBank == Param(kParamCustomIrBank)) {
        const RowText row = rows_[static_cast<std::size_t>(slot % kSlotsPerBank)].Load();
        if (row.set) {
            // SlotViewText and RowText hold text buffers of the same size, so the whole row is
            // copied, including its ending NUL.
            std::memcpy(shown.text, row.text, sizeof shown.text);
            return shown;
        }
    }
    const NameText name = plugin_.cache_.UserIrName(slot);
    // The cache's name fills the start of the buffer; the bytes after it stay zero.
    std::memcpy(shown.text, name.data(), name.size());
    return shown;
}

std::vector<int> TransferWiring::OtherPresetsUsing(int slot) {
    std::vector<int> shown;
    for (const int preset : files_.irFiles->PresetsUsingUserIr(slot))
        if (preset != plugin_.CurrentPreset()) shown.push_back(plugin_.PatchOffset() + preset);
    return shown;
}

// ---- 3. Hooks ------------------------------------------------------------------------------

int TransferWiring::Param(int index) const {
    return plugin_.ParamInt(index);
}

int TransferWiring::UserIrNumber(int highIndex, int lowIndex) const {
    // Two seven-bit parameters form the number; for example, high 2 and low 5 give 2 * 128 + 5 =
    // 261.
    return Param(highIndex) * 128 + Param(lowIndex);
}

void TransferWiring::Refresh() {
    // The IR parameter's value at this moment is what the queued refresh receives.
    plugin_.ScreenQueue().RunOnUi(refreshAction_, Param(kParamIr));
}

void TransferWiring::FactoryIrWritten(int factoryIndex) {
    // Read from the cache's mirror: a download calls this on the clock.
    NameText name;
    // When the cache holds no name for that factory record, nothing is changed.
    if (!plugin_.cache_.RecordName(ir::kFirstFactoryNumber + factoryIndex, name)) return;
    // Entry 0 of the factory names is the flat response; the cabinets follow.
    plugin_.SetFactoryIrName(factoryIndex + 1, FieldView(name.data(), name.size()));
}

IrUploadHooks TransferWiring::UploadHooks() {
    IrUploadHooks h;
    // The checks run in order. A rename gives 0, target A gives 7, target B gives 8, and otherwise
    // 0.
    h.irEditTarget = [this] {
        if (renaming_.load()) return 0;
        if (plugin_.irEditTargetA_.load()) return 7;
        return plugin_.irEditTargetB_.load() ? 8 : 0;
    };
    h.userIrNameChanged = [this](int slot, const std::string& name) {
        // The cache file already holds the name; the slot view and the IR
        // name kept for Store preset follow it.
        if (slot / kSlotsPerBank == Param(kParamCustomIrBank)) SetSlotViewRow(slot % kSlotsPerBank, name);
        // When target A is not set, the name goes to index 1 (position 8), even if target B is not
        // set either.
        plugin_.SetIrNameText(plugin_.irEditTargetA_.load() ? 0 : 1, name);
    };
    h.refreshIrDisplay = [this] { Refresh(); };
    h.sendStorePreset = [this] { plugin_.StorePreset(); };
    h.loadSecondIr = [this] { plugin_.ScreenQueue().RunOnUi(loadSecondIrAction_); };
    // Position 7 passes true; any other position passes false.
    h.pointPositionAt = [this](int position, int slot) { plugin_.TargetUserIrSlot(position == 7, slot); };
    h.otherPresetsUsing = [this](int slot) { return OtherPresetsUsing(slot); };
    // The plug-in's preview call point may be empty; then there is no preview and nullopt is
    // returned.
    h.previewWav = [this](const std::string& path, int slot, int irPosition) -> std::optional<WavLoad> {
        const auto& preview = plugin_.Transfers().previewIrFile;
        if (!preview) return std::nullopt;
        return preview(path, slot, irPosition);
    };
    return h;
}

IrDownloadHooks TransferWiring::DownloadHooks() {
    IrDownloadHooks h;
    h.setSlotViewRow = [this](int row, std::string_view text) { SetSlotViewRow(row, text); };
    h.shownBank = [this] { return Param(kParamCustomIrBank); };
    // Copied the same way as a slot view row. The count is raised only after the name is stored,
    // so a reader that sees a higher count finds the name already in place.
    h.pedalIrName = [this](int slot, std::string_view text) {
        if (slot < 0 || slot >= kShownUserIrSlots) return;
        RowText entry;
        entry.set = true;
        text.copy(entry.text, sizeof entry.text - 1);
        pedalNames_[static_cast<std::size_t>(slot)].Store(entry);
        pedalNamesArrived_.fetch_add(1);
    };
    h.userIrName = [this](int slot) { return FromNameText(plugin_.cache_.UserIrName(slot)); };
    h.selectedSlot = [this] { return upload_.SelectedSlot(); };
    h.factoryIrWritten = [this](int k) { FactoryIrWritten(k); };
    h.refreshIrDisplay = [this] { Refresh(); };
    // Position B counts as on whenever the IR mode 8 parameter is non-zero.
    h.positionBOn = [this] { return Param(kParamIrMode8) != 0; };
    h.irSlotB = [this] { return UserIrNumber(kParamUserIr8PresetMsb, kParamUserIr8Preset); };
    return h;
}

IrDisplayHooks TransferWiring::DisplayHooks() {
    IrDisplayHooks h;
    h.irSlotA = [this] { return UserIrNumber(kParamUserIr7PresetMsb, kParamUserIr7Preset); };
    h.irSlotB = [this] { return UserIrNumber(kParamUserIr8PresetMsb, kParamUserIr8Preset); };
    h.samplesChanged = [this] {
        if (plugin_.Display().irSamplesChanged) plugin_.Display().irSamplesChanged();
    };
    return h;
}

BackupHooks TransferWiring::BackupFileHooks() {
    BackupHooks h;
    // The backup file functions are passed on exactly as the builder supplied them.
    h.readFile = files_.readBackup;
    h.writeFile = files_.writeBackup;
    h.fileSize = files_.fileSize;
    // The end of a restore: the caches no longer match the pedal, so the next
    // connection loads every preset again. A restore ends on the clock (the
    // pedal's last status) or on the user-interface thread; the files are
    // deleted on the latter.
    h.clearCacheAndRelabel = [this] { plugin_.ScreenQueue().RunOnUi(clearCacheAction_); };
    // A restore starts only through the safety backup; start runs as its continuation.
    h.beforeRestore = [this](const char* what, std::function<void()> start) {
        safety_.Before(what, std::move(start));
    };
    h.tellLater = [this](const std::string& text) { plugin_.SetPendingMessage(text); };
    return h;
}

SafetyBackupHooks TransferWiring::SafetyHooks() {
    SafetyBackupHooks h;
    h.newPath = files_.newSafetyBackupPath;
    h.prune = files_.pruneSafetyBackups;
    h.tellLater = [this](const std::string& text) { plugin_.SetPendingMessage(text); };
    return h;
}

bool TransferWiring::Refused() {
    // The first match wins. Not connected comes first, then a backup or safety backup running,
    // then slot writes. For example, a connected pedal with an export and slot writes both running
    // gives kBackupRunning.
    const char* refusal = !plugin_.Connected() ? kNotConnected
                          : backup_.ExportActive() || backup_.RestoreActive() || safety_.Running()
                              ? kBackupRunning
                          : slots_.Running() ? kSlotsBeingWritten
                                             : nullptr;
    // The user gets a single OK question with an empty second text; the answer is not looked at.
    if (refusal) plugin_.Screen().AskUser(refusal, "", AskButtons::Ok);
    return refusal != nullptr;
}

void TransferWiring::RestoreFile(const std::string& path) {
    // Refused both checks and tells the user, so nothing more is needed on refusal.
    if (!Refused()) backup_.ImportFile(path);
}

SetTransferHooks TransferWiring::SetHooks() {
    SetTransferHooks h;
    h.readFile = files_.readBackup;
    h.fileSize = files_.fileSize;
    h.cachedRecord = files_.cachedPreset;
    h.patchOffset = [this] { return plugin_.PatchOffset(); };
    h.tellLater = [this](const std::string& text) { plugin_.SetPendingMessage(text); };
    return h;
}

void TransferWiring::ExportSet(const std::vector<int>& slots) {
    // The same refusals as Import All.
    if (!Refused()) sets_.ExportSet(slots);
}

void TransferWiring::ImportSet(int firstSlot) {
    // The same refusals as Import All.
    if (!Refused()) sets_.ImportSet(firstSlot);
}

void TransferWiring::CancelTransfer() {
    // Only backup_ is cancelled; other transfers keep running.
    backup_.CancelByUser();
}

PresetFileHooks TransferWiring::PresetHooks() {
    PresetFileHooks h;
    h.presetNameText = [this] {
        // Loaded whole, then trimmed of trailing blanks and anything after a NUL.
        const NameText name = plugin_.presetName_.Load();
        return FieldText(name.data(), name.size());
    };
    h.irPositionName = [this](int position) {
        // Position 7 reads index 0; any other position reads index 1.
        const NameText name = plugin_.irNameText_[position == 7 ? 0 : 1].Load();
        return FieldText(name.data(), name.size());
    };
    h.currentPreset = [this] { return plugin_.CurrentPreset(); };
    h.applyFileValue = [this](int index, int value) {
        // The device value cache is written before the value is applied, so it already holds the
        // file's value while ApplyValue runs.
        plugin_.deviceValueCache_[static_cast<std::size_t>(index)] = value;
        plugin_.ApplyValue(index, value);
    };
    h.setIrPositionName = [this](int position, const std::string& name) {
        plugin_.SetIrNameText(position == 7 ? 0 : 1, name);
    };
    h.presetNameChanged = [this](const std::string& name) { plugin_.SetPresetNameText(name); };
    h.setPendingMessage = [this](const std::string& text) { plugin_.SetPendingMessage(text); };
    h.sendStorePreset = [this] { plugin_.StorePreset(); };
    h.comparing = [this] { return plugin_.Comparing(); };
    h.endCompare = [this] { plugin_.SetComparing(false); };
    return h;
}

const char* TransferWiring::SlotWriteRefusal() const {
    // The checks run in order: a backup first, then the pedal being busy with firmware or an IR
    // upload, then a bulk load. Only when none holds is nullptr returned and the write allowed.
    if (backup_.ExportActive() || backup_.RestoreActive() || safety_.Running()) return kBackupRunning;
    if (firmware_.Active() || upload_.Active()) return kPedalBusy;
    if (plugin_.BulkLoadRunning()) return kPresetsLoading;
    return nullptr;
}

SlotWriteHooks TransferWiring::SlotHooks() {
    SlotWriteHooks h;
    h.cachedRecord = [this](int slot) { return plugin_.CachedPresetRecord(slot); };
    // Slot writes ask each time, so the answer reflects the state at that moment.
    h.busy = [this] { return SlotWriteRefusal(); };
    h.readBack = [this](int slot, const PresetRecord& record, ChecksumPair checksum) {
        plugin_.SlotReadBack(slot, record, checksum);
    };
    h.dumpsOwed = [this] { return plugin_.DumpsOwed(); };
    h.currentPreset = [this] { return plugin_.CurrentPreset(); };
    h.patchOffset = [this] { return plugin_.PatchOffset(); };
    h.requestPreset = [this](int slot) { plugin_.RequestPresetShown(slot); };
    h.message = [this](const std::string& text) { plugin_.SetPendingMessage(text); };
    // The end of a slot write is queued, so slots_.Finish runs on the user-interface thread even
    // when the last answer arrives on the clock.
    h.finishOnUi = [this] { plugin_.ScreenQueue().RunOnUi(finishSlotsAction_); };
    return h;
}

} // namespace tolvane
