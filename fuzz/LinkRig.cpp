/*
 * A rig that records a pedal model's answers once and then replays them. For each run it builds a
 * fresh link in reused storage and brings it into a chosen state with recorded answers and menu
 * commands. It then feeds a byte stream in which each F0..F7 run is delivered as a message and
 * tick or idle bytes call the link's timer or idle step. Settles lets the link talk to a live
 * model to see whether it returns to a quiet connected state. Drive records what a model says into
 * a stream that Run can replay. Every message the link sends is checked for SysEx form, and the
 * process aborts on a bad one.
 */
#include "fuzz/LinkRig.h"

#include "core/MessageSender.h"
#include "device/LinkTags.h"
#include "device/Tolvane.h"
#include "device/TransferWiring.h"
#include "fuzz/MemoryFiles.h"
#include "protocol/SysexBuilders.h"
#include "sim/model/FactoryContent.h"
#include "sim/model/PedalModel.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <new>
#include <unistd.h>

namespace tolvane::fuzz {

namespace {

// The IR requested while recording; its answer stream is the IR download's input and the IR part
// of the backup.
constexpr int kIrToDownload = 384; // a factory cabinet: every pedal has one
// The length of the test firmware image written in Record.
constexpr std::size_t kFirmwareImageBytes = 1000;
// Slots the library lacks in the bulk-load state, so that three are loaded.
constexpr int kMissingSlots[] = {3, 64, 127};

// Answers every question with OK and names a file for every file question.
// Keeps whether the firmware page is shown.
class AnsweringSeam final : public IEditorSeam {
public:
    // Set and cleared only by the firmware update group's Show and Hide; Settles reads it.
    bool firmwarePage = false;

    // The editor always reports itself open, so the link also takes the paths that set the
    // editor's texts.
    bool IsEditorOpen() const override { return true; }
    void SetTextByTag(ControlTag, std::string_view) override {}
    void SetTextColourByTag(ControlTag, Colour) override {}
    void SetControlValueByTag(ControlTag, double) override {}
    void ShowGroup(std::string_view group) override {
        if (group == link::kGroupFirmwareUpdate) firmwarePage = true;
    }
    void HideGroup(std::string_view group) override {
        if (group == link::kGroupFirmwareUpdate) firmwarePage = false;
    }
    void EnableGroup(std::string_view) override {}
    void DisableGroup(std::string_view) override {}
    AskResult AskUser(std::string_view, std::string_view, AskButtons) override { return AskResult::Ok; }
    std::string AskForFile(FileAction, const std::string& extension, const std::string&,
                           const std::string&) override {
        // The name is "fuzz." plus the extension; for extension "dvp" it is the preset file that
        // Build stores.
        return "fuzz." + extension;
    }
};

// Checks every message the link sends; hands it to a pedal model when one is attached.
class CheckingSender final : public ISysExSender {
public:
    sim::PedalModel* pedal = nullptr;
    std::vector<Bytes>* log = nullptr;

    bool SendSysEx(const std::uint8_t* bytes, std::size_t size) override {
        // A message needs at least 7 bytes, an F0 first, an F7 last, and every byte between them
        // below 0x80. For example, F0 7F F7 is too short and aborts.
        bool wellFormed = size >= 7 && bytes[0] == 0xF0 && bytes[size - 1] == 0xF7;
        for (std::size_t i = 1; wellFormed && i + 1 < size; ++i)
            wellFormed = bytes[i] < 0x80;
        if (!wellFormed) {
            std::fprintf(stderr, "the link sent a message that breaks the SysEx rules (%zu bytes)\n", size);
            std::abort();
        }
        // The log gets the message before the model does; the model's answers go to its own
        // output, never to this log.
        if (log) log->emplace_back(bytes, bytes + size);
        if (pedal) pedal->Receive({bytes, size});
        // A send is always reported as done.
        return true;
    }
};

// Joins the messages end to end in order, with nothing between them.
Bytes Concat(const std::vector<Bytes>& messages) {
    Bytes out;
    for (const auto& m : messages)
        out.insert(out.end(), m.begin(), m.end());
    return out;
}

} // namespace

// Holds everything the rig keeps between runs, together with the link and its storage.
struct LinkRig::Impl {
    // Recorded once from a pedal model.
    Bytes idReply, checksumList, settings0, currentDump, bootReady;
    std::vector<Bytes> irStream;
    Bytes backup;
    std::optional<Bytes> presetFile;
    std::unique_ptr<sim::PedalState> factory;
    // The preset records cut from each slot's recorded dump; each Build fills the library from
    // them.
    std::array<std::array<std::uint8_t, kPresetRecordBytes>, kPresetSlotCount> pedalPresets{};
    std::string firmwarePath;

    // Per run.
    MemoryLibrary library;
    AnsweringSeam seam;
    CheckingSender sender;
    // The link is built in the same storage every run: a fresh object, but
    // on memory that is already mapped, so building it costs a clear rather
    // than page faults (the link holds the screen queue and the transfer
    // buffers inline, over a megabyte).
    struct Arena {
        // Raw storage sized and aligned for one Tolvane, for placement new.
        alignas(Tolvane) std::byte bytes[sizeof(Tolvane)];
    };
    std::unique_ptr<Arena> arena = std::make_unique<Arena>();
    Tolvane* link = nullptr;

    // The parameter table of the last link, for the next one.
    ParamList params;

    // The parameter list is taken back before the destructor runs, so the next link is built with
    // it. The link is destroyed in place and its storage is kept.
    void DropLink() {
        if (!link) return;
        params = link->ReleaseParams();
        link->~Tolvane();
        link = nullptr;
    }

    Impl() { Record(); }

    // Each question goes to a model of the factory state, and only the model's answers to that
    // question are kept; at(0) throws when a question got no answer.
    void Record() {
        factory = std::make_unique<sim::PedalState>(sim::FactoryState());
        sim::PedalModel pedal(*factory);
        std::vector<Bytes> answers;
        pedal.SetOutput([&](std::span<const std::uint8_t> m) { answers.emplace_back(m.begin(), m.end()); });
        auto ask = [&](const auto& message) {
            answers.clear();
            pedal.Receive({message.data(), message.size()});
            return answers;
        };
        idReply = ask(sysex::BuildRequestSettingsBlock(15)).at(0);
        checksumList = ask(sysex::BuildRequestSettingsBlock(3)).at(0);
        settings0 = ask(sysex::BuildRequestSettingsBlock(0)).at(0);
        // The byte at index 8 of the recorded settings answer picks the preset whose dump is
        // recorded as the current one.
        currentDump = ask(sysex::BuildRequestPreset(settings0.at(8))).at(0);
        irStream = ask(sysex::BuildRequestImpulseResponse(kIrToDownload));
        std::vector<Bytes> dumps;
        for (int slot = 0; slot < kPresetSlotCount; ++slot) {
            dumps.push_back(ask(sysex::BuildRequestPreset(static_cast<std::uint8_t>(slot))).at(0));
            // Each slot's record is the kPresetRecordBytes bytes that start at index 8 of its
            // dump.
            std::copy(dumps.back().begin() + 8, dumps.back().begin() + 8 + kPresetRecordBytes,
                      pedalPresets[static_cast<std::size_t>(slot)].begin());
        }
        // The default backup is every slot's dump in slot order, followed by the IR stream's
        // messages.
        backup = Concat(dumps);
        const Bytes ir = Concat(irStream);
        backup.insert(backup.end(), ir.begin(), ir.end());
        const auto ready = sysex::BuildBootLoaderStatus(sysex::status::kBootLoaderReady);
        bootReady.assign(ready.begin(), ready.end());

        // The process id in the name keeps parallel fuzz processes from sharing one file.
        firmwarePath = (std::filesystem::temp_directory_path() /
                        ("tolvane_fuzz_firmware_" + std::to_string(::getpid()) + ".ldr"))
                           .string();
        Bytes image(kFirmwareImageBytes);
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 37 + 11);
        // Removed at exit even though a fuzz target never destroys its rig.
        static const struct RemoveAtExit {
            std::string path;
            ~RemoveAtExit() {
                std::error_code ignored;
                std::filesystem::remove(path, ignored);
            }
        } removeImage{firmwarePath};
        // The stream is a temporary, so the file is closed when this statement ends.
        std::ofstream(firmwarePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(image.data()), static_cast<std::streamsize>(image.size()));
    }

    void Deliver(const Bytes& m) { Deliver(m.data(), m.size()); }
    void Deliver(const std::uint8_t* bytes, std::size_t size) {
        link->ProcessSysEx(SysExMessage{0, static_cast<int>(size), bytes});
    }

    // Each run starts from the pedal's presets. In the bulk-load state three slots are removed
    // from the library, so the connection has three presets to load.
    void Build(LinkState state) {
        DropLink();
        seam.firmwarePage = false;
        library.presets = {};
        for (int slot = 0; slot < kPresetSlotCount; ++slot)
            library.presets[static_cast<std::size_t>(slot)] = pedalPresets[static_cast<std::size_t>(slot)];
        if (state == LinkState::BulkLoad)
            for (int slot : kMissingSlots)
                library.presets[static_cast<std::size_t>(slot)].reset();
        // Built in place in the arena with the parameter list left by the last link.
        link = new (arena->bytes) Tolvane(sender, seam, library, std::move(params));
        // Teardown waits for nothing, so DropLink does not slow the runs.
        link->SetTeardownWait(std::chrono::milliseconds(0));
        TransferFiles files;
        files.irFiles = std::make_shared<MemoryIrFiles>();
        auto presetFiles = std::make_shared<MemoryPresetFiles>();
        if (presetFile) presetFiles->files["fuzz.dvp"] = *presetFile;
        files.presetFiles = presetFiles;
        // Whatever the path, the current backup bytes are returned; they are read at each call, so
        // SetBackupFile takes effect at once.
        files.readBackup = [this](const std::string&) { return std::optional<Bytes>(backup); };
        // The restore reads no file whose size it was not told.
        files.fileSize = [this](const std::string&) { return std::optional<std::uintmax_t>(backup.size()); };
        files.writeBackup = [](const std::string&, std::span<const std::uint8_t>) { return true; };
        link->SetTransferFiles(std::move(files));
    }

    // Replays, in order, the four recorded answers a connecting link receives.
    void Connect() {
        Deliver(idReply);
        Deliver(checksumList);
        Deliver(settings0);
        Deliver(currentDump);
    }

    // Brings the fresh link into state.
    void Prelude(LinkState state) {
        switch (state) {
        case LinkState::Connecting:
            break;
        case LinkState::Connected:
            Connect();
            break;
        case LinkState::BulkLoad:
            // Only the identification and the checksum list are delivered; the rest of the
            // connection is left to the stream.
            Deliver(idReply);
            Deliver(checksumList);
            break;
        case LinkState::Export:
            Connect();
            link->HandleMenuCommand(MenuCommand::ExportAllPresets);
            break;
        case LinkState::Restore:
            Connect();
            link->HandleMenuCommand(MenuCommand::ImportAllPresets);
            break;
        case LinkState::IrDownload:
            Connect();
            // The first message of the recorded IR stream is delivered, so the download is in
            // progress when the stream starts.
            Deliver(irStream.at(0));
            break;
        case LinkState::BootLoader:
            // The firmware page is opened, the image is loaded, and the boot loader's ready status
            // is delivered.
            Connect();
            link->HandleMenuCommand(MenuCommand::FirmwareUpdate);
            link->LoadFirmware(firmwarePath);
            Deliver(bootReady);
            break;
        }
    }

    // The copy of the message being delivered (the transport's 512 bytes at most).
    std::array<std::uint8_t, 512> message{};

    // A byte outside a message is an action: a tick calls OnDeviceTimer, an idle calls OnIdle, and
    // any other byte is skipped. An F0 starts a message that runs through the next F7 or to the
    // end of the stream. For example, tick, F0 01 F7 gives one timer step, then a three-byte
    // message.
    void Feed(std::span<const std::uint8_t> stream) {
        std::size_t i = 0;
        while (i < stream.size()) {
            const std::uint8_t b = stream[i];
            if (b != 0xF0) {
                if (b == kActionTick) link->OnDeviceTimer();
                if (b == kActionIdle) link->OnIdle();
                ++i;
                continue;
            }
            std::size_t end = i + 1;
            while (end < stream.size() && stream[end] != 0xF7)
                ++end;
            // The +1 keeps the F7; the min stops an unterminated message at the stream's end.
            end = std::min(end + 1, stream.size());
            // The transport hands over a copy of at most 512 bytes.
            const std::size_t size = std::min<std::size_t>(end - i, message.size());
            std::copy_n(stream.begin() + static_cast<long>(i), size, message.begin());
            Deliver(message.data(), size);
            i = end;
        }
    }
};

LinkRig::LinkRig() : impl_(std::make_unique<Impl>()) {}
LinkRig::~LinkRig() {
    impl_->DropLink();
}

void LinkRig::Run(LinkState state, std::span<const std::uint8_t> stream) {
    // No model is attached, so the link's sends are checked and logged but nothing answers them.
    impl_->sender.pedal = nullptr;
    impl_->Build(state);
    impl_->Prelude(state);
    impl_->Feed(stream);
}

// Runs at most ticks steps. Each step advances the link's timer and the model by 100 ms, delivers
// every answer and then idles. It stops as soon as the link is quiet.
bool LinkRig::Settles(int ticks) {
    Impl& r = *impl_;
    sim::PedalModel pedal(*r.factory);
    std::deque<Bytes> answers;
    pedal.SetOutput([&](std::span<const std::uint8_t> m) { answers.emplace_back(m.begin(), m.end()); });
    r.sender.pedal = &pedal;
    Tolvane& link = *r.link;
    TransferWiring& w = *link.Wiring();
    // Quiet means connected, the firmware page closed, and no bulk load, export, restore, firmware
    // update, upload or download running.
    auto settled = [&] {
        return link.Connected() && !r.seam.firmwarePage && !link.BulkLoadRunning() &&
               !w.Backup().ExportActive() && !w.Backup().RestoreActive() && !w.Firmware().Active() &&
               !w.Upload().Active() && !w.Download().Receiving();
    };
    bool done = settled();
    for (int t = 0; t < ticks && !done; ++t) {
        // The page is closed once the firmware update is no longer active, since a shown page
        // alone keeps the link from counting as quiet.
        if (r.seam.firmwarePage && !w.Firmware().Active()) link.CloseFirmwarePage();
        link.OnDeviceTimer();
        pedal.Advance(100);
        while (!answers.empty()) {
            const Bytes m = std::move(answers.front());
            answers.pop_front();
            r.Deliver(m);
        }
        link.OnIdle();
        done = settled();
    }
    // The model is a local, so it is detached before it goes away.
    r.sender.pedal = nullptr;
    return done;
}

void LinkRig::SetBackupFile(std::vector<std::uint8_t> bytes) {
    impl_->backup = std::move(bytes);
}

void LinkRig::SetPresetFile(std::vector<std::uint8_t> bytes) {
    impl_->presetFile = std::move(bytes);
}

void LinkRig::LogSent(std::vector<std::vector<std::uint8_t>>* log) {
    impl_->sender.log = log;
}

void LinkRig::SetFirmwareFile(const std::string& path) {
    impl_->firmwarePath = path;
}

// Plays a state against a live model and returns what the model said, with tick and idle bytes in
// between, as a stream Feed can replay.
std::vector<std::uint8_t> LinkRig::Drive(LinkState state, int ticks,
                                         const std::function<void(Tolvane&)>& action) {
    sim::PedalModel pedal(*impl_->factory);
    std::deque<Bytes> answers;
    // Answers to the prelude are dropped; the prelude already delivered the recorded ones.
    bool recording = false;
    pedal.SetOutput([&](std::span<const std::uint8_t> m) {
        if (recording) answers.emplace_back(m.begin(), m.end());
    });
    impl_->sender.pedal = &pedal;
    impl_->Build(state);
    impl_->Prelude(state);
    // The pedal already answered what the prelude delivered; what it says
    // from here on is the stream.
    recording = true;
    if (action) action(*impl_->link);
    Bytes stream;
    auto pump = [&] {
        while (!answers.empty()) {
            Bytes m = std::move(answers.front());
            answers.pop_front();
            stream.insert(stream.end(), m.begin(), m.end());
            impl_->Deliver(m);
        }
    };
    // In the connected state the model sends knob turns, a preset change and an error before any
    // tick, and these become the start of the stream.
    if (state == LinkState::Connected) {
        for (int k = 0; k < 20; ++k)
            pedal.TurnKnob(k % 38, (k * 13) % 128);
        pedal.ChangePreset(7);
        pedal.SendError();
        pump();
    }
    // The prelude already delivered the IR stream's first message; the rest is queued as if the
    // pedal were sending it.
    if (state == LinkState::IrDownload)
        for (std::size_t k = 1; k < impl_->irStream.size(); ++k)
            answers.push_back(impl_->irStream[k]);
    pump();
    for (int t = 1; t <= ticks; ++t) {
        impl_->link->OnDeviceTimer();
        // The tick byte follows the timer step and comes before the answers it causes, so a replay
        // keeps that order. An idle follows every fifth tick.
        stream.push_back(kActionTick);
        pedal.Advance(100);
        pump();
        if (t % 5 == 0) {
            impl_->link->OnIdle();
            stream.push_back(kActionIdle);
        }
    }
    impl_->sender.pedal = nullptr;
    // The link is destroyed here, so the next Build starts clean.
    impl_->DropLink();
    return stream;
}

} // namespace tolvane::fuzz
