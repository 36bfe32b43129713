/*
 * Runs Export Set and Import Set on top of BackupTransfer and the set format. Export asks for a
 * file, has BackupTransfer export the chosen slots with MakeSet as the builder, and reports the
 * result through ExportDone. Import asks for a file, reads and parses it in ReadSet, and checks
 * that the presets fit from firstSlot on. It then places the IRs with PlaceIrs, using IrUse and
 * the user's answers, confirms the overwrite and hands the placed set to Restore. lastSetPath_ is
 * shared by both, so each file dialog opens in the folder used last.
 */
#include "device/SetTransfer.h"

#include "device/FileNames.h"
#include "device/LinkTags.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace tolvane {
namespace {

constexpr const char* kNothingSelected = "No preset is selected.\nNothing was exported.";
constexpr const char* kExportCancelled = "Export Set cancelled.\nNo file was written.";
constexpr const char* kNotOpened = "This set file cannot be opened.\nNothing was imported.";
constexpr const char* kDefaultSetName = "Set";

} // namespace

SetTransfer::SetTransfer(IEditorSeam& editor, BackupTransfer& backup, std::string dataFolder,
                         SetTransferHooks hooks)
    : editor_(editor), backup_(backup), dataFolder_(std::move(dataFolder)), hooks_(std::move(hooks)) {}

void SetTransfer::ExportSet(const std::vector<int>& slots) {
    // An empty selection is reported, and no file is asked for.
    if (slots.empty()) {
        editor_.AskUser(kNothingSelected, "", AskButtons::Ok);
        return;
    }
    const std::string directory =
        lastSetPath_.empty() ? dataFolder_ : std::filesystem::path(lastSetPath_).parent_path().string();
    const std::string chosen = editor_.AskForFile(FileAction::Save, "dvs", directory, kDefaultSetName);
    // An empty path means the user cancelled the file dialog.
    if (chosen.empty()) return;
    // The stored path gets the dvs extension and is also the file the export writes.
    lastSetPath_ = WithExtension(chosen, "dvs");
    backup_.ExportSlots(
        slots, lastSetPath_,
        [](std::vector<std::uint8_t> answers, std::string& why) { return sets::MakeSet(answers, why); },
        [this](const ExportOutcome& outcome) { ExportDone(outcome); });
}

void SetTransfer::ExportDone(const ExportOutcome& outcome) {
    if (outcome.cancelled) {
        // Told after the CANCEL press has been handled.
        if (hooks_.tellLater) hooks_.tellLater(kExportCancelled);
        return;
    }
    // A written file reports the shared finished text; anything else reports the reason the export
    // gives.
    editor_.AskUser(outcome.written ? link::kTextFinished : outcome.why, "", AskButtons::Ok);
}

std::optional<sets::ParsedSet> SetTransfer::ReadSet(const std::string& path) {
    const auto size = hooks_.fileSize ? hooks_.fileSize(path) : std::nullopt;
    // A file known to be too large is refused before it is read. When the size is unknown, the
    // file is not read at all and the user sees kNotOpened.
    if (size && *size > sets::kLargestSet) {
        editor_.AskUser(sets::SetErrorText(sets::SetError::TooLarge), "", AskButtons::Ok);
        return std::nullopt;
    }
    const auto content = size && hooks_.readFile ? hooks_.readFile(path) : std::nullopt;
    if (!content) {
        editor_.AskUser(kNotOpened, "", AskButtons::Ok);
        return std::nullopt;
    }
    auto parsed = sets::ParseSet(*content);
    if (parsed.error != sets::SetError::None) {
        editor_.AskUser(sets::SetErrorText(parsed.error), "", AskButtons::Ok);
        return std::nullopt;
    }
    return std::move(parsed.set);
}

std::array<std::vector<int>, backup::kUserIrSlots> SetTransfer::IrUse(int first, int count) const {
    std::array<std::vector<int>, backup::kUserIrSlots> usedBy;
    if (!hooks_.cachedRecord) return usedBy;
    for (int slot = 0; slot < backup::kPresetCount; ++slot) {
        // The presets the set replaces no longer play their IRs.
        if (slot >= first && slot < first + count) continue;
        const auto record = hooks_.cachedRecord(slot);
        if (!record) continue;
        for (const auto ir : sets::RecordIrSlots(*record))
            if (ir) usedBy[static_cast<std::size_t>(*ir)].push_back(slot);
    }
    // A preset playing one IR at both positions is named once.
    for (auto& presets : usedBy)
        presets.erase(std::unique(presets.begin(), presets.end()), presets.end());
    return usedBy;
}

std::string SetTransfer::Numbers(const std::vector<int>& slots) const {
    const int offset = hooks_.patchOffset ? hooks_.patchOffset() : 0;
    std::string text;
    for (const int slot : slots) {
        char number[8];
        // At least two digits, with the offset added: an offset of 1 and slots {4, 12} read "05,
        // 13".
        std::snprintf(number, sizeof number, "%02d", offset + slot);
        text += (text.empty() ? "" : ", ") + std::string(number);
    }
    return text;
}

void SetTransfer::ImportSet(int firstSlot) {
    const std::string directory =
        lastSetPath_.empty() ? dataFolder_ : std::filesystem::path(lastSetPath_).parent_path().string();
    const std::string path = editor_.AskForFile(FileAction::Open, "dvs", directory, "");
    if (path.empty()) return;
    // The path is remembered even when the file then fails to load.
    lastSetPath_ = path;
    const auto set = ReadSet(path);
    if (!set) return;
    const int count = static_cast<int>(set->records.size());
    // In the message a negative firstSlot is shown as slot 0.
    if (firstSlot < 0 || firstSlot + count > backup::kPresetCount) {
        char text[160];
        std::snprintf(
            text, sizeof text,
            "The set holds %d presets; from preset %s on there is room for %d.\nNothing was imported.", count,
            Numbers({std::max(firstSlot, 0)}).c_str(), backup::kPresetCount - std::max(firstSlot, 0));
        editor_.AskUser(text, "", AskButtons::Ok);
        return;
    }
    const auto irSlots = sets::PlaceIrs(
        set->irStreams.size(), IrUse(firstSlot, count), [this](int slot, const std::vector<int>& presets) {
            const std::string text = "No user IR slot is free for the set's IRs.\nUser IR slot " +
                                     std::to_string(slot) + " is played by preset " + Numbers(presets) +
                                     ".\nOverwrite it?";
            return editor_.AskUser(text, "", AskButtons::YesNo) == AskResult::Yes;
        });
    // nullopt means too many IRs or a refused overwrite; nothing further is shown here.
    if (!irSlots) return;
    const std::string slots =
        count == 1 ? "Preset " + Numbers({firstSlot})
                   : "Presets " + Numbers({firstSlot}) + " to " + Numbers({firstSlot + count - 1});
    const std::string question = slots + " will be overwritten by the set.\nAre you sure to continue?";
    // Only Cancel stops here; any other answer goes on.
    if (editor_.AskUser(question, "", AskButtons::OkCancel) == AskResult::Cancel) return;
    auto content = sets::PlaceSet(*set, firstSlot, *irSlots);
    // The placed bytes are split into messages for Restore; if PlaceSet or the split fails, the
    // import ends silently.
    auto messages = content ? backup::SplitMessages(*content) : std::nullopt;
    if (!messages) return;
    backup_.Restore(std::move(*content), std::move(*messages), "Import Set");
}

} // namespace tolvane
