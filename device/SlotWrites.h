#pragma once
// Whole preset records written into chosen slots and read back: the
// librarian's paste, swap, move and rename. What a slot is read back with is
// what the cache keeps, written as intended or not. Every record goes out as a Store
// preset into its slot; once all are sent, each slot is asked for again with
// Request preset and the answer is compared with what was written (the name,
// the 65 values and the two IR names: what the pedal keeps). The answers are
// the transfer's own; none of them is applied as the current preset. When
// the pedal's current preset was among the slots it is asked for once more
// afterwards, as a normal preset, so that the screen shows what it now holds.
//
// Each user action keeps the records its slots held before (from the cache),
// and Undo writes them back the same way: one step per action.
//
// Entry points and who calls them:
//   Write, Undo     user-interface thread: the librarian's actions. Refused,
//                   with a message, while not connected or while something
//                   else talks to the pedal.
//   OnPresetDump    inbound thread, for every Preset dump while connected:
//                   true when it is an answer this transfer waits for.
//   Watch           periodic task, every tick: three seconds without every
//                   answer end the write, naming the slots that gave none.
//   Finish          user-interface thread: queued there (FinishOnUi) by the
//                   last answer, or called by Watch and Cancel.
//   Cancel          user-interface thread: RECONNECT or the ports going away.

#include "core/EditorSeam.h"
#include "core/MessageSender.h"
#include "device/LinkFlags.h"
#include "device/LinkLibrary.h"
#include "device/LinkTags.h"
#include "protocol/SysexViews.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvane {

using PresetRecord = std::array<std::uint8_t, kPresetRecordBytes>;

struct SlotRecord {
    int slot = 0;
    PresetRecord record{};
};

// Offsets within a preset record of what the pedal keeps of it.
namespace record {
inline constexpr std::size_t kStoreMarker = 0;
inline constexpr std::size_t kName = 2;
inline constexpr std::size_t kNameChars = 32;
inline constexpr std::size_t kValues = 34;
inline constexpr std::size_t kValueCount = 65;
inline constexpr std::size_t kIrNames = 192;
// The record as Store preset carries it: the kept bytes of source, the
// marker set and everything the pedal does not read zero.
PresetRecord ForStore(const PresetRecord& source);
// Whether the pedal holds what was written: the kept bytes agree.
bool KeptBytesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
// The 32 name characters, trailing blanks removed.
std::string Name(const PresetRecord& r);
PresetRecord WithName(const PresetRecord& r, const std::string& name);
} // namespace record

struct SlotWriteHooks {
    // The cached record of a slot; nullopt when the cache has none.
    std::function<std::optional<PresetRecord>(int slot)> cachedRecord;
    // Why nothing may be written now (another transfer, the bulk load);
    // nullptr when the pedal is free.
    std::function<const char*()> busy;
    // A slot was read back (as written or not): the pedal's record and its
    // block checksum go to the cache and the list shows it, so that both
    // show what the pedal holds.
    std::function<void(int slot, const PresetRecord& record, ChecksumPair checksum)> readBack;
    std::function<int()> currentPreset;
    std::function<int()> patchOffset;
    // Request preset, answered as a normal preset (the current one again).
    std::function<void(int slot)> requestPreset;
    // A message for the user, shown by the idle step.
    std::function<void(const std::string& text)> message;
    // Preset dumps the pedal owes for messages sent before the write: the
    // first that many dumps are not the write's.
    std::function<int()> dumpsOwed;
    // Runs Finish on the user-interface thread (asked on the inbound thread).
    std::function<void()> finishOnUi;
};

class SlotWrites {
public:
    SlotWrites(ISysExSender& sender, IEditorSeam& editor, LinkFlags& link, SlotWriteHooks hooks);

    // Writes the records (each slot at most once) as one user action, kept
    // for Undo. False when refused (the user is told) or given nothing.
    bool Write(const std::vector<SlotRecord>& writes);
    // Writes back what the slots of the last action held; false when there
    // is nothing to undo or it is refused.
    bool Undo();
    bool CanUndo() const { return !undo_.empty(); }
    // When the last undoable action was made, on the clock of the edit
    // history (core/EditHistory.h); 0 when there is none.
    std::uint64_t UndoStamp() const { return undo_.empty() ? 0 : undo_.back().stamp; }
    bool Running() const { return phase_.load() != Phase::Idle; }

    bool OnPresetDump(const sysex::SysexBlockView& block);
    void Watch();
    void Finish();
    void Cancel(link::LinkEnd why = link::LinkEnd::Reconnect);

private:
    enum class Phase : std::uint8_t { Idle, Waiting, Finishing };
    // The state of one slot in the running write. An answer that differs or
    // is damaged may be a dump sent before the write (the answer to a Select
    // preset just before it): the slot waits on for its own answer, and the
    // difference counts only when none that agrees comes in time.
    enum SlotState : std::uint8_t {
        kNone,
        kWaiting,
        kTaking, // the clock is taking an answer
        kVerified,
        kDiffers, // waiting on
        kDamaged, // waiting on
        kDiffersFinal,
        kDamagedFinal,
        kNoAnswer,
    };
    struct UndoStep {
        std::uint64_t stamp = 0;
        std::vector<SlotRecord> earlier;
    };

    bool Start(const std::vector<SlotRecord>& writes);
    std::string Report() const;

    ISysExSender& sender_;
    IEditorSeam& editor_;
    LinkFlags& link_;
    SlotWriteHooks hooks_;

    std::atomic<Phase> phase_{Phase::Idle};
    // Written by Start before the phase turns to Waiting; read by the clock.
    std::array<PresetRecord, kPresetSlotCount> expected_{};
    std::array<std::atomic<std::uint8_t>, kPresetSlotCount> state_{};
    // The answers, written by the clock before a slot's final state.
    std::array<PresetRecord, kPresetSlotCount> received_{};
    std::array<ChecksumPair, kPresetSlotCount> checksums_{};
    std::atomic<int> outstanding_{0};
    std::atomic<int> notOurs_{0}; // dumps still owed from before the write
    std::atomic<int> waitTicks_{0};
    std::vector<int> slots_; // user-interface thread: the slots of the running write
    std::vector<UndoStep> undo_;
};

} // namespace tolvane
