/*
 * Runs the editor's transfer components against an in-process pedal model so tests can drive whole
 * exchanges and inspect every side of them. SendSysEx records each outgoing message and feeds it
 * to the pedal, whose replies wait in inbound until Deliver routes them one at a time through
 * RouteInbound under a RealtimeScope, draining the cache hand-over after each. Tick runs one
 * periodic step and then delivers. Components report back through hook lambdas that write plain
 * fields of the rig, while RecordingSeam records screen calls and returns scripted answers. Each
 * rig owns a TempFolder holding its store and IR files.
 */
#pragma once
// A test bench for the transfer components: the editor side wired as the
// plug-in wires it (receive entry -> router -> component; periodic task steps
// 2, 3, 4 and 7 in their order), connected straight to the pedal model, with a
// recording editor seam, a manual clock and a temporary data folder.

#include "core/EditorSeam.h"
#include "core/MessageSender.h"
#include "core/ParamList.h"
#include "core/RealtimeScope.h"
#include "device/BackupTransfer.h"
#include "device/CacheHandOver.h"
#include "device/DeviceParams.h"
#include "device/FirmwareUpdate.h"
#include "device/IrDisplay.h"
#include "device/IrDownload.h"
#include "device/IrUpload.h"
#include "device/LinkFlags.h"
#include "device/PresetFileTransfer.h"
#include "device/TransferBuffer.h"
#include "library/BackupFile.h"
#include "library/LibraryFiles.h"
#include "library/LibraryStore.h"
#include "library/PresetFile.h"
#include "library/WavIrFiles.h"
#include "protocol/InboundRouter.h"
#include "protocol/ParamTable.h"
#include "protocol/SysexBuilders.h"
#include "sim/model/FactoryContent.h"
#include "sim/model/PedalModel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace tolvane::xfertest {

using Bytes = std::vector<std::uint8_t>;

// A fresh folder under the system's temporary folder, removed at the end.
class TempFolder {
public:
    TempFolder() {
        // The process id plus a counter shared by all instances keep folders of different rigs and
        // of concurrent test processes apart; remove_all first clears a folder left by an earlier
        // run with the same id.
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tolvane_xfer_" + std::to_string(::getpid()) + "_" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& Path() const { return path_; }
    // Gives the full path, as a string, of a name inside the folder.
    std::string File(const std::string& name) const { return (path_ / name).string(); }

private:
    std::filesystem::path path_;
};

inline void WriteFile(const std::filesystem::path& path, const Bytes& bytes) {
    // Parent folders are made first, so a test can place a file in "User IRs" before the cache has
    // created it; write failures are not reported.
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    // A missing or unreadable file yields an empty vector.
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Records what the link asks of the screen; answers questions from scripts.
class RecordingSeam : public IEditorSeam {
public:
    // IsEditorOpen returns this, so a test can set it false.
    bool open = true;
    std::map<ControlTag, std::string> texts;
    std::map<ControlTag, double> values;
    std::map<ControlTag, Colour> colours;
    std::vector<std::string> groups;        // "show x", "hide x", "enable x", "disable x", in order
    std::vector<std::string> asked;         // every AskUser text
    std::vector<AskButtons> askedButtons;   // the buttons each of them offered
    std::deque<AskResult> answers;          // Ok when empty
    std::deque<std::string> files;          // "" when empty
    std::vector<std::string> fileQuestions; // "open wav dir|name"

    bool IsEditorOpen() const override { return open; }
    // The editor works on the user-interface thread: what it does is not the clock's.
    void SetTextByTag(ControlTag tag, std::string_view text) override {
        const OffClock screen;
        texts[tag] = std::string(text);
    }
    void SetTextColourByTag(ControlTag tag, Colour colour) override {
        const OffClock screen;
        colours[tag] = colour;
    }
    void SetControlValueByTag(ControlTag tag, double v) override {
        const OffClock screen;
        values[tag] = v;
    }
    void ShowGroup(std::string_view g) override {
        const OffClock screen;
        groups.push_back("show " + std::string(g));
    }
    void HideGroup(std::string_view g) override {
        const OffClock screen;
        groups.push_back("hide " + std::string(g));
    }
    void EnableGroup(std::string_view g) override {
        const OffClock screen;
        groups.push_back("enable " + std::string(g));
    }
    void DisableGroup(std::string_view g) override {
        const OffClock screen;
        groups.push_back("disable " + std::string(g));
    }
    AskResult AskUser(std::string_view text, std::string_view, AskButtons buttons) override {
        const OffClock screen;
        asked.emplace_back(text);
        askedButtons.push_back(buttons);
        // Scripted answers are used once each, oldest first; once they run out every question is
        // answered Ok.
        if (answers.empty()) return AskResult::Ok;
        const AskResult a = answers.front();
        answers.pop_front();
        return a;
    }
    std::string AskForFile(FileAction action, const std::string& ext, const std::string& dir,
                           const std::string& name) override {
        const OffClock screen;
        // Recorded as "open " or "save ", the extension, a space, the folder, "|" and the proposed
        // name.
        fileQuestions.push_back(std::string(action == FileAction::Open ? "open " : "save ") + ext + " " +
                                dir + "|" + name);
        if (files.empty()) return "";
        std::string f = files.front();
        files.pop_front();
        return f;
    }
};

class TransferRig : public ISysExSender, public IInboundHandler {
public:
    explicit TransferRig(sim::PedalState pedalState = sim::FactoryState())
        : pedal(std::move(pedalState)), files(store),
          upload(*this, seam, files, transfer, link, samples, UploadHooks()),
          firmware(*this, seam, transfer, link), download(*this, seam, files, DownloadHooks()),
          display(seam, files, params, samples, DisplayHooks()),
          backup(*this, seam, link, bulkStartPending, folder.Path().string(), BackupFileHooks()),
          presetFile(seam, presetStore, files, params, link, upload, PresetHooks()) {
        // Parameters are registered before any hook reads them through Param.
        InitDeviceParams(params);
        // The components reach the IR cache as the plug-in wires them: through
        // the mirror and the queue the clock hands its writes to.
        files.SetDiskIrFiles(std::make_shared<WavIrFiles>(folder.Path()));
        // Only an IR record the cache failed to keep is passed on, through RecordNotKept; other
        // write results are dropped.
        files.SetResultSink([this](const CacheWriteResult& result) {
            if (result.kind == CacheWrite::IrRecord && !result.written) download.RecordNotKept();
        });
        pedal.SetOutput(
            [this](std::span<const std::uint8_t> m) { inbound.emplace_back(m.begin(), m.end()); });
        // Connected makes Deliver route as connected and lets Tick reach the upload step.
        link.connected = true;
        link.applyFlag = false;
    }

    // ---- wire ----
    bool SendSysEx(const std::uint8_t* bytes, std::size_t size) override {
        // The MIDI output and the pedal beyond it are not the clock's work.
        const OffClock midiOut;
        // The message is recorded before the pedal sees it, so sent keeps the sending order even
        // when the pedal answers at once; the send always reports success.
        sent.emplace_back(bytes, bytes + size);
        pedal.Receive(std::span(bytes, size));
        return true;
    }
    // The user-interface thread's part around each message: the cache is
    // read again (tests put files there behind its back), and what the clock
    // handed over is written.
    void Deliver() {
        // Reloading once before the loop picks up files a test wrote since the last delivery.
        files.Reload();
        while (!inbound.empty()) {
            // The front is moved out and popped before routing, because handlers may send and so
            // append new replies, which this same loop then delivers.
            const Bytes m = std::move(inbound.front());
            inbound.pop_front();
            received.push_back(m);
            {
                const RealtimeScope clock; // the receive entry runs on the clock
                // The link state and whether a firmware update runs are read afresh for each
                // message.
                RouteInbound(m.data(), m.size(), link.connected, firmware.Running(), *this);
            }
            // Draining after each message puts a write handed over by one message into the cache
            // before the next is routed.
            files.Drain();
        }
    }
    // One 100 ms tick of the periodic task (the transfer steps), then the
    // answers that came back are handed to the receive entry.
    void Tick() {
        // All four Watch steps run on every tick, whatever else is active.
        firmware.Watch();
        backup.Watch();
        upload.Watch();
        download.Watch();
        // Firmware takes the tick first; only when OnTick returns false does one of restore,
        // export or, when connected, upload run, in that order of preference.
        if (!firmware.OnTick()) {
            if (backup.RestoreActive())
                backup.OnRestoreTick();
            else if (backup.ExportActive())
                backup.OnExportTick();
            else if (link.connected)
                upload.OnTick();
        }
        // The pedal's clock moves 100 ms after the steps, and its replies are delivered in the
        // same tick, so 30 calls make three seconds.
        pedal.Advance(100);
        Deliver();
    }
    void Ticks(int n) {
        for (int i = 0; i < n; ++i)
            Tick();
    }
    // Sent messages with the given target and command byte.
    std::vector<Bytes> SentWith(std::uint8_t command) const {
        // Only byte 5 is compared with the command; messages of five bytes or fewer are skipped.
        std::vector<Bytes> out;
        for (const auto& m : sent)
            if (m.size() > 5 && m[5] == command) out.push_back(m);
        return out;
    }
    // SetParam takes the plain value and Param reads it back as an integer.
    void SetParam(int index, int plain) { params.GetParam(index)->SetValue(plain); }
    int Param(int index) const { return params.GetParam(index)->Int(); }

    // ---- receive entry ----
    void OnPresetDump(const sysex::SysexBlockView& block) override {
        backup.OnExportMessage(block.Message());
    }
    void OnSettingsBlock(const sysex::SysexBlockView&, bool) override {}
    void OnIrNameBlock(const sysex::SysexBlockView& block) override { download.OnNameBlock(block); }
    void OnNameMessage(std::string_view) override {}
    void OnIrStream(const sysex::StreamMessageView& stream) override {
        // The backup sees each stream message first; one it takes never reaches the download and
        // leaves lastReception as it was.
        if (!backup.OnExportMessage(stream.message)) lastReception = download.OnStreamMessage(stream);
    }
    void OnParameterChanged(int, int) override {}
    void OnApplicationStatus(std::uint8_t code) override {
        {
            const OffClock bookkeeping;
            statuses.push_back(code);
        }
        // Backup, then upload, may claim the status; an error status neither claims is shown as
        // "ERROR!" with an Ok button, so it lands in seam.asked.
        if (backup.OnStatus(code) || upload.OnStatus(code)) return;
        if (code == sysex::status::kError) seam.AskUser("ERROR!", "", AskButtons::Ok);
    }
    void OnBootLoaderStatus(std::uint8_t code) override { firmware.OnBootLoaderStatus(code); }

    // Fields are built in declaration order, not in the constructor list's order: folder comes
    // first because store and backup take its path, store before files, and all shared state
    // before the components from upload on, which keep references to it. Reordering them would
    // hand components unbuilt objects.
    TempFolder folder;
    sim::PedalModel pedal;
    RecordingSeam seam;
    LinkFlags link;
    std::atomic<bool> bulkStartPending{false};
    ParamList params;
    TransferBuffer transfer;
    IrSampleBuffer samples{};
    LibraryStore store{folder.Path()};
    CacheHandOver files;
    PresetFileStore presetStore;

    int storePresets = 0;
    int refreshes = 0;
    int irEditTarget = 0;
    int currentPreset = 0;
    std::string presetName = "Crunch Lead";
    std::map<int, std::string> userIrNames;
    std::map<int, std::string> slotViewRows;
    std::vector<int> factoryNamesReread;
    std::vector<std::string> pendingMessages;
    std::vector<std::uint8_t> statuses;
    // Stays Ignored until the download handles its first stream message.
    IrReception lastReception = IrReception::Ignored;

    std::vector<Bytes> sent;
    std::vector<Bytes> received;
    std::deque<Bytes> inbound;

    IrUpload upload;
    FirmwareUpdate firmware;
    IrDownload download;
    IrDisplay display;
    BackupTransfer backup;
    PresetFileTransfer presetFile;

private:
    // Store preset as the plug-in builds it: the current values and name.
    void SendStorePreset() {
        const OffClock stand_in; // the plug-in's own Store preset allocates nothing
        ++storePresets;
        // The record starts zeroed with its first byte set to 1, so unused bytes go out as zero.
        std::array<std::uint8_t, sysex::kBlockDataSize> record{};
        record[0] = 1;
        const std::string name = ir::PadName(presetName);
        std::copy(name.begin(), name.end(), record.begin() + sim::kPresetNameOffset);
        for (int i = 0; i < kNumPresetParams; ++i)
            record[sim::kPresetValuesOffset + i] = static_cast<std::uint8_t>(Param(i) & 0x7F);
        // The preset number is narrowed to one byte.
        const auto m = sysex::BuildStorePreset(static_cast<std::uint8_t>(currentPreset), record);
        SendSysEx(m.data(), m.size());
    }
    IrUploadHooks UploadHooks() {
        IrUploadHooks h;
        h.irEditTarget = [this] { return irEditTarget; };
        h.userIrNameChanged = [this](int slot, const std::string& n) {
            const OffClock bookkeeping;
            userIrNames[slot] = n;
        };
        h.refreshIrDisplay = [this] { ++refreshes; };
        h.sendStorePreset = [this] { SendStorePreset(); };
        // Runs PresetFileTransfer::LoadSecondIr directly inside the hook call.
        h.loadSecondIr = [this] {
            // Queued to the user-interface thread by the plug-in.
            const OffClock uiStep;
            presetFile.LoadSecondIr();
        };
        return h;
    }
    IrDownloadHooks DownloadHooks() {
        IrDownloadHooks h;
        h.setSlotViewRow = [this](int row, std::string_view t) {
            const OffClock bookkeeping;
            slotViewRows[row] = std::string(t);
        };
        h.userIrName = [this](int slot) {
            const OffClock bookkeeping;
            // Slots without a recorded name read "?", the text the name tests expect before blocks
            // arrive.
            return userIrNames.count(slot) ? userIrNames[slot] : std::string("?");
        };
        // The selected slot comes from the upload component, so download and upload share one
        // selection.
        h.selectedSlot = [this] { return upload.SelectedSlot(); };
        h.factoryIrWritten = [this](int k) {
            const OffClock bookkeeping;
            factoryNamesReread.push_back(k);
        };
        h.refreshIrDisplay = [this] { ++refreshes; };
        h.positionBOn = [this] { return Param(kParamIrMode8) != 0; };
        // Slot B combines two parameters as MSB * 128 + LSB; MSB 0 and LSB 7 give slot 7.
        h.irSlotB = [this] { return Param(kParamUserIr8PresetMsb) * 128 + Param(kParamUserIr8Preset); };
        return h;
    }
    IrDisplayHooks DisplayHooks() {
        IrDisplayHooks h;
        // Slot A combines the position 7 parameters the same way.
        h.irSlotA = [this] { return Param(kParamUserIr7PresetMsb) * 128 + Param(kParamUserIr7Preset); };
        h.irSlotB = [this] { return Param(kParamUserIr8PresetMsb) * 128 + Param(kParamUserIr8Preset); };
        return h;
    }
    BackupHooks BackupFileHooks() {
        BackupHooks h;
        h.readFile = [](const std::string& p) { return ReadBackupFile(p); };
        h.fileSize = [](const std::string& p) { return FileSize(p); };
        h.writeFile = [](const std::string& p, std::span<const std::uint8_t> b) {
            return WriteBackupFile(p, b);
        };
        // Clearing the cache only records "<cache cleared>" in pendingMessages.
        h.clearCacheAndRelabel = [this] {
            const OffClock bookkeeping;
            pendingMessages.push_back("<cache cleared>");
        };
        return h;
    }
    PresetFileHooks PresetHooks() {
        PresetFileHooks h;
        h.presetNameText = [this] { return presetName; };
        // Position 7 reads the text under tag 69 and any other position tag 70; a tag never set
        // reads as an empty string and is added to the map.
        h.irPositionName = [this](int position) { return seam.texts[position == 7 ? 69 : 70]; };
        h.currentPreset = [this] { return currentPreset; };
        // Every applied file value checks that applyFlag is set and editTracking is off, so a
        // value applied outside that state fails the running test.
        h.applyFileValue = [this](int i, int v) {
            EXPECT_TRUE(link.applyFlag);
            EXPECT_FALSE(link.editTracking);
            SetParam(i, v);
        };
        // Names set for IR positions are dropped.
        h.setIrPositionName = [](int, const std::string&) {};
        h.setPendingMessage = [this](const std::string& t) {
            const OffClock bookkeeping;
            pendingMessages.push_back(t);
        };
        h.sendStorePreset = [this] { SendStorePreset(); };
        return h;
    }
};

} // namespace tolvane::xfertest
