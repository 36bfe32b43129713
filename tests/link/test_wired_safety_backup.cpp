// The safety backup before Import All and the firmware update, through the
// plug-in's menu, periodic task and receive entry: the pedal's whole state is
// saved first, the transfer starts only afterwards, the newest five are kept,
// and a backup that cannot be made asks whether to go on.

#include "LinkFixture.h"

#include "device/TransferTimeouts.h"
#include "library/BackupFile.h"
#include "library/SafetyBackups.h"
#include "protocol/SysexConstants.h"

#include <fstream>
#include <functional>

namespace tolvane::testing {
namespace {

namespace cmd = sysex::command;

// Five earlier safety backups, made on the first five days of January.
std::vector<std::string> FiveEarlierBackups(const std::filesystem::path& data) {
    std::vector<std::string> names;
    const auto folder = SafetyBackupFolder(data);
    std::filesystem::create_directories(folder);
    for (int day = 1; day <= 5; ++day) {
        names.push_back("Safety 2025-01-0" + std::to_string(day) + " 12-00-00.dvb");
        std::ofstream(folder / names.back()) << "old";
    }
    return names;
}

std::vector<std::string> SafetyBackupNames(const std::filesystem::path& data) {
    std::vector<std::string> names;
    for (const auto& entry : ListSafetyBackups(data))
        names.push_back(entry.path.filename().string());
    return names;
}

TEST(WiredSafetyBackup, ImportAllSavesThePedalFirstAndKeepsTheNewestFive) {
    WiredEditorAndPedal source;
    const std::string backupPath = ExportAll(source);
    WiredEditorAndPedal target;
    const auto earlier = FiveEarlierBackups(target.folder.Path());
    const auto before = target.pedal.State().presets;
    target.Connect();
    const std::size_t mark = target.wire.sent.size();
    target.screen.files.push_back(backupPath);
    target.tolvane->HandleMenuCommand(MenuCommand::ImportAllPresets);
    EXPECT_FALSE(target.Wiring().Backup().RestoreActive());
    EXPECT_TRUE(target.Wiring().Safety().Running());
    ASSERT_GT(target.TickUntil([&] { return target.Wiring().Backup().RestoreActive(); }, 1000), 128);
    ASSERT_GT(target.TickUntil([&] { return !target.Wiring().Backup().RestoreActive(); }, 5000), 0);
    EXPECT_EQ(target.pedal.State().presets, source.pedal.State().presets);

    // Every preset was asked for before Begin bulk transfer opened the restore.
    std::size_t begin = mark;
    while (begin < target.wire.sent.size() && Command(target.wire.sent[begin]) != cmd::kBeginBulkTransfer)
        ++begin;
    ASSERT_LT(begin, target.wire.sent.size());
    std::size_t requests = 0;
    for (std::size_t i = mark; i < begin; ++i)
        requests += Command(target.wire.sent[i]) == cmd::kRequestPreset;
    EXPECT_EQ(requests, 128u);
    for (std::size_t i = mark; i < begin; ++i)
        EXPECT_NE(Command(target.wire.sent[i]), cmd::kRestorePreset);

    // The new file holds what the pedal held; the oldest of the five went.
    const auto names = SafetyBackupNames(target.folder.Path());
    ASSERT_EQ(names.size(), 5u);
    EXPECT_EQ(target.Wiring().Safety().LastPath(),
              (SafetyBackupFolder(target.folder.Path()) / names.front()).string());
    EXPECT_EQ(std::vector<std::string>(names.begin() + 1, names.end()),
              std::vector<std::string>(earlier.rbegin(), earlier.rend() - 1));
    const auto saved = ReadBackupFile(target.Wiring().Safety().LastPath());
    ASSERT_TRUE(saved);
    const auto summary = SummariseBackup(*saved);
    ASSERT_TRUE(summary);
    ASSERT_EQ(summary->presetSlots.size(), 128u);
    for (std::size_t k = 0; k < 128; ++k) {
        const auto* dump = saved->data() + k * sysex::kBlockLength + sysex::kOffsetBlockData;
        EXPECT_TRUE(std::equal(dump + 2, dump + 99, before[k].begin() + 2)) << "slot " << k;
    }
    // The safety backup says nothing; the restore says it finished, once.
    EXPECT_EQ(
        std::count(target.screen.calls.begin(), target.screen.calls.end(), "ask Finished successfully!"), 1);
}

// File > Restore Safety Backup: the chosen file goes back to the pedal by
// Import All's path (itself after a safety backup of the state it replaces).
TEST(WiredSafetyBackup, RestoringOnePutsThePedalBack) {
    WiredEditorAndPedal source;
    const std::string backupPath = ExportAll(source);
    WiredEditorAndPedal target;
    for (auto& record : target.pedal.MutableState().presets)
        record[sim::kPresetValuesOffset + 3] ^= 1; // differs from the source
    const auto before = target.pedal.State().presets;
    target.Connect();
    target.screen.files.push_back(backupPath);
    target.tolvane->HandleMenuCommand(MenuCommand::ImportAllPresets);
    target.TickUntil([&] { return target.Wiring().Backup().RestoreActive(); }, 1000);
    ASSERT_GT(target.TickUntil([&] { return !target.Wiring().Backup().RestoreActive(); }, 5000), 0);
    ASSERT_NE(target.pedal.State().presets, before);
    const std::string saved = target.Wiring().Safety().LastPath();

    target.Connect();
    target.Wiring().RestoreFile(saved);
    target.TickUntil([&] { return target.Wiring().Backup().RestoreActive(); }, 1000);
    ASSERT_GT(target.TickUntil([&] { return !target.Wiring().Backup().RestoreActive(); }, 5000), 0);
    EXPECT_EQ(target.pedal.State().presets, before);
    EXPECT_EQ(ListSafetyBackups(target.folder.Path()).size(), 2u);
}

// The pedal stops answering during the safety backup: the user is asked,
// and only Yes starts the restore. No backup is kept of the failed one, and
// none of the earlier ones is deleted.
TEST(WiredSafetyBackup, AFailedBackupAsksWhetherToGoOn) {
    WiredEditorAndPedal source;
    const std::string backupPath = ExportAll(source);
    const std::string question = "ask The safety backup of the pedal could not be made:\n"
                                 "Export All stopped: the pedal did not answer.\n"
                                 "Go on with Import All anyway?";
    for (const AskResult answer : {AskResult::No, AskResult::Cancel, AskResult::Yes}) {
        SCOPED_TRACE(static_cast<int>(answer));
        WiredEditorAndPedal target;
        const auto earlier = FiveEarlierBackups(target.folder.Path());
        target.Connect();
        const std::size_t mark = target.wire.sent.size();
        target.screen.answer = answer == AskResult::Cancel ? AskResult::Ok : answer;
        target.screen.files.push_back(backupPath);
        target.tolvane->HandleMenuCommand(MenuCommand::ImportAllPresets);
        target.Tick(20);
        target.pedal.GetFaults().dropAnswers = 1;
        target.Tick(kAnswerTimeoutTicks + 1);
        EXPECT_TRUE(target.screen.Has(question));
        EXPECT_FALSE(target.Wiring().Safety().Running());
        EXPECT_EQ(SafetyBackupNames(target.folder.Path()),
                  std::vector<std::string>(earlier.rbegin(), earlier.rend()));
        const bool goesOn = answer == AskResult::Yes;
        EXPECT_EQ(target.Wiring().Backup().RestoreActive(), goesOn);
        target.Tick(3);
        EXPECT_EQ(target.SentWith(cmd::kBeginBulkTransfer, mark).empty(), !goesOn);
    }
}

// CANCEL or RECONNECT during the safety backup ends the transfer that asked
// for it, without a question; the message comes with the next idle step.
TEST(WiredSafetyBackup, CancelOrReconnectDuringTheBackupStartsNothing) {
    WiredEditorAndPedal source;
    const std::string backupPath = ExportAll(source);
    const struct {
        const char* what;
        std::function<void(WiredEditorAndPedal&)> end;
        std::string told;
    } cases[] = {
        {"CANCEL", [](WiredEditorAndPedal& t) { t.Wiring().CancelTransfer(); },
         "ask No safety backup was made: Export All cancelled.\nImport All was not started."},
        {"RECONNECT", [](WiredEditorAndPedal& t) { t.tolvane->Reconnect(); },
         "ask No safety backup was made: Export All stopped by RECONNECT.\nImport All was not started."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        WiredEditorAndPedal target;
        target.Connect();
        target.screen.answer = AskResult::Yes; // would go on, if asked
        target.screen.files.push_back(backupPath);
        target.tolvane->HandleMenuCommand(MenuCommand::ImportAllPresets);
        target.Tick(20);
        const std::size_t asked = target.screen.calls.size();
        c.end(target);
        EXPECT_FALSE(target.Wiring().Safety().Running());
        for (std::size_t i = asked; i < target.screen.calls.size(); ++i)
            EXPECT_NE(target.screen.calls[i].rfind("ask ", 0), 0u) << target.screen.calls[i];
        target.tolvane->OnIdle();
        EXPECT_TRUE(target.screen.Has(c.told));
        target.Connect();
        target.Tick(5);
        EXPECT_FALSE(target.Wiring().Backup().RestoreActive());
        EXPECT_TRUE(SafetyBackupNames(target.folder.Path()).empty());
    }
}

// The firmware page opens once the pedal is saved; without the link no
// backup can be made, and the question comes at once.
TEST(WiredSafetyBackup, TheFirmwarePageOpensAfterTheBackupOrWhenTheUserSaysSo) {
    WiredEditorAndPedal side;
    side.Connect();
    side.tolvane->HandleMenuCommand(MenuCommand::FirmwareUpdate);
    EXPECT_FALSE(side.screen.Has("show fwupdatecontrols"));
    ASSERT_GT(side.TickUntil([&] { return side.screen.Has("show fwupdatecontrols"); }, 1000), 128);
    EXPECT_EQ(SafetyBackupNames(side.folder.Path()).size(), 1u);

    WiredEditorAndPedal unplugged;
    unplugged.tolvane->HandleMenuCommand(MenuCommand::FirmwareUpdate);
    EXPECT_TRUE(unplugged.screen.Has("ask The safety backup of the pedal could not be made:\n"
                                     "the pedal is not connected.\nGo on with the firmware update anyway?"));
    EXPECT_FALSE(unplugged.screen.Has("show fwupdatecontrols"));
    unplugged.screen.answer = AskResult::Yes;
    unplugged.tolvane->HandleMenuCommand(MenuCommand::FirmwareUpdate);
    EXPECT_TRUE(unplugged.screen.Has("show fwupdatecontrols"));
}

} // namespace
} // namespace tolvane::testing
