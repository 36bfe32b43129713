/*
 * Writes whole preset records into chosen pedal slots and reads each slot back to check that the
 * pedal kept what was sent. Write and Undo go through Start, which refuses or sends every Store
 * and then every Request. OnPresetDump, on the inbound thread, moves each slot through the atomic
 * states in state_. The last agreeing answer, or Watch's timeout, or Cancel moves phase_ from
 * Waiting to Finishing. Finish then closes the slots, hands the read-back records to the cache,
 * reports the failures and returns to Idle.
 */
#include "device/SlotWrites.h"

#include "core/EditHistory.h"
#include "device/TransferTimeouts.h"
#include "protocol/SysexBuilders.h"

#include <algorithm>
#include <cstdio>
#include <thread>

namespace tolvane {

namespace {

constexpr const char* kNotConnected = "The pedal is not connected.\nNothing was written.";
constexpr const char* kWriteRunning = "Presets are still being written.\nNothing was started.";

} // namespace

// ---- The record --------------------------------------------------------------------------

namespace record {

// Starting from a zeroed record is what zeroes every byte the pedal does not read. Name and values
// lie side by side (2 + 32 = 34), so one copy covers bytes 2 to 98.
PresetRecord ForStore(const PresetRecord& source) {
    PresetRecord out{};
    out[kStoreMarker] = 1;
    std::copy_n(source.begin() + kName, kNameChars + kValueCount, out.begin() + kName);
    std::copy(source.begin() + kIrNames, source.end(), out.begin() + kIrNames);
    // SysEx data bytes carry only seven bits, so each value's top bit is cleared.
    for (std::size_t i = 0; i < kValueCount; ++i)
        out[kValues + i] &= 0x7F;
    return out;
}

bool KeptBytesEqual(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    // A span shorter than a whole record never counts as equal.
    if (a.size() < kPresetRecordBytes || b.size() < kPresetRecordBytes) return false;
    const auto same = [&](std::size_t from, std::size_t to) {
        return std::equal(a.begin() + from, a.begin() + to, b.begin() + from);
    };
    // Only the kept ranges are compared. The marker at byte 0, byte 1 and bytes 99 to 191 may
    // differ freely.
    return same(kName, kValues + kValueCount) && same(kIrNames, kPresetRecordBytes);
}

std::string Name(const PresetRecord& r) {
    std::string name(r.begin() + kName, r.begin() + kName + kNameChars);
    // The name ends at the first NUL and then at its trailing blanks, so "Lead" padded with spaces
    // gives "Lead".
    if (const auto nul = name.find('\0'); nul != std::string::npos) name.resize(nul);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    return name;
}

PresetRecord WithName(const PresetRecord& r, const std::string& name) {
    PresetRecord out = r;
    for (std::size_t i = 0; i < kNameChars; ++i)
        out[kName + i] = i < name.size() ? static_cast<std::uint8_t>(name[i] & 0x7F) : ' ';
    return out;
}

} // namespace record

// ---- The write -----------------------------------------------------------------------------

SlotWrites::SlotWrites(ISysExSender& sender, IEditorSeam& editor, LinkFlags& link, SlotWriteHooks hooks)
    : sender_(sender), editor_(editor), link_(link), hooks_(std::move(hooks)) {}

bool SlotWrites::Write(const std::vector<SlotRecord>& writes) {
    UndoStep step;
    for (const SlotRecord& w : writes) {
        // The earlier records are read before Start, while the cache still holds what the slots
        // had.
        const auto earlier = hooks_.cachedRecord ? hooks_.cachedRecord(w.slot) : std::nullopt;
        // A slot the cache does not hold cannot be put back: the action is
        // written all the same, without an undo step.
        if (!earlier) {
            // One missing slot drops the whole step, so an undo never restores only part of an
            // action.
            step.earlier.clear();
            break;
        }
        step.earlier.push_back({w.slot, *earlier});
    }
    // The step is kept only when the write actually starts, so a refused write leaves the undo
    // list unchanged.
    if (!Start(writes)) return false;
    if (!step.earlier.empty()) {
        step.stamp = NextHistoryStamp();
        undo_.push_back(std::move(step));
    }
    return true;
}

bool SlotWrites::Undo() {
    if (undo_.empty()) return false;
    // A refused undo keeps its step, so it can be tried again.
    if (!Start(undo_.back().earlier)) return false;
    undo_.pop_back();
    return true;
}

bool SlotWrites::Start(const std::vector<SlotRecord>& writes) {
    if (writes.empty()) return false;
    const char* refusal = nullptr;
    if (!link_.connected.load())
        refusal = kNotConnected;
    else if (Running())
        refusal = kWriteRunning;
    else if (hooks_.busy)
        refusal = hooks_.busy();
    if (refusal) {
        editor_.AskUser(refusal, "", AskButtons::Ok);
        return false;
    }
    slots_.clear();
    for (const SlotRecord& w : writes) {
        // Out-of-range slots and repeats are skipped, and the first occurrence wins. Slots 3, 3, 7
        // give slots_ {3, 7} and outstanding_ 2.
        if (w.slot < 0 || w.slot >= kPresetSlotCount ||
            std::find(slots_.begin(), slots_.end(), w.slot) != slots_.end())
            continue;
        const auto s = static_cast<std::size_t>(w.slot);
        expected_[s] = record::ForStore(w.record);
        state_[s].store(kWaiting);
        slots_.push_back(w.slot);
    }
    outstanding_.store(static_cast<int>(slots_.size()));
    // This snapshots how many dumps arriving now belong to requests made before this write.
    notOurs_.store(hooks_.dumpsOwed ? hooks_.dumpsOwed() : 0);
    waitTicks_.store(0);
    // The phase turns last, after expected_ and state_ are filled, because the inbound thread
    // checks the phase first.
    phase_.store(Phase::Waiting);
    // Every store first, then every request: the pedal answers the requests
    // in one go, so the whole write waits for the link once.
    for (const int slot : slots_) {
        const auto m = sysex::BuildStorePreset(static_cast<std::uint8_t>(slot),
                                               expected_[static_cast<std::size_t>(slot)]);
        sender_.SendSysEx(m.data(), m.size());
    }
    for (const int slot : slots_) {
        const auto m = sysex::BuildRequestPreset(static_cast<std::uint8_t>(slot));
        sender_.SendSysEx(m.data(), m.size());
    }
    return true;
}

bool SlotWrites::OnPresetDump(const sysex::SysexBlockView& block) {
    // Returning false lets the dump keep its ordinary meaning outside a running write.
    if (phase_.load() != Phase::Waiting) return false;
    const int slot = block.Index();
    if (slot >= kPresetSlotCount) return false;
    const auto s = static_cast<std::size_t>(slot);
    std::uint8_t open = state_[s].load();
    // Differs and Damaged still count as awaited, so a later agreeing answer can replace them.
    const bool awaited = open == kWaiting || open == kDiffers || open == kDamaged;
    // Answers to what was sent before the write come first: they keep their
    // ordinary meaning. One that agrees with what was written is the
    // write's answer all the same (an owed answer may have been lost).
    if (!awaited || !block.ChecksumValid() || !record::KeptBytesEqual(block.Data(), expected_[s]))
        for (int owed = notOurs_.load(); owed > 0;)
            if (notOurs_.compare_exchange_weak(owed, owed - 1)) return false;
    // The switch to kTaking claims the slot, which makes Finish wait until the answer is stored.
    if (!awaited || !state_[s].compare_exchange_strong(open, kTaking)) return false;
    // A bad checksum copies nothing, so received_ keeps no damaged data.
    std::uint8_t outcome = kDamaged;
    if (block.ChecksumValid()) {
        const auto data = block.Data();
        std::copy(data.begin(), data.end(), received_[s].begin());
        const auto message = block.Message();
        checksums_[s] = {message[sysex::kOffsetBlockChecksumHigh], message[sysex::kOffsetBlockChecksumLow]};
        outcome = record::KeptBytesEqual(data, expected_[s]) ? kVerified : kDiffers;
    }
    state_[s].store(outcome);
    // A mismatch does not count down outstanding_, so the slot keeps waiting for its own answer.
    if (outcome != kVerified) return true;
    // Each verified answer restarts the timeout.
    waitTicks_.store(0);
    // fetch_sub returns the old count, so 1 means this was the last verified slot. The
    // compare-exchange lets only one of this and Cancel start finishing.
    if (outstanding_.fetch_sub(1) == 1) {
        Phase expected = Phase::Waiting;
        if (phase_.compare_exchange_strong(expected, Phase::Finishing) && hooks_.finishOnUi)
            hooks_.finishOnUi();
    }
    return true;
}

void SlotWrites::Watch() {
    if (phase_.load() != Phase::Waiting) return;
    // fetch_add returns the old count, so adding 1 gives the ticks waited including this one.
    if (waitTicks_.fetch_add(1) + 1 < kAnswerTimeoutTicks) return;
    Cancel();
}

void SlotWrites::Cancel(link::LinkEnd) {
    Phase expected = Phase::Waiting;
    // Only the caller that wins Waiting→Finishing runs Finish, so Finish runs once per write.
    if (phase_.compare_exchange_strong(expected, Phase::Finishing)) Finish();
}

void SlotWrites::Finish() {
    if (phase_.load() != Phase::Finishing) return;
    for (const int slot : slots_) {
        auto& state = state_[static_cast<std::size_t>(slot)];
        // An answer being taken on the clock right now is finished in a moment.
        for (;;) {
            std::uint8_t seen = state.load();
            if (seen == kTaking) {
                std::this_thread::yield();
                continue;
            }
            std::uint8_t closed = seen;
            // Interim states become final here; Verified stays as it is.
            if (seen == kWaiting) closed = kNoAnswer;
            if (seen == kDiffers) closed = kDiffersFinal;
            if (seen == kDamaged) closed = kDamagedFinal;
            // If the clock changed the state meanwhile, for example Waiting→Taking, the loop reads
            // it again.
            if (closed != seen && !state.compare_exchange_weak(seen, closed)) continue;
            break;
        }
    }
    bool current = false;
    const int currentSlot = hooks_.currentPreset ? hooks_.currentPreset() : -1;
    for (const int slot : slots_) {
        const auto s = static_cast<std::size_t>(slot);
        current = current || slot == currentSlot;
        const std::uint8_t state = state_[s].load();
        // Damaged and unanswered slots have no record worth caching.
        if ((state == kVerified || state == kDiffersFinal) && hooks_.readBack)
            hooks_.readBack(slot, received_[s], checksums_[s]);
    }
    // The report reads state_ and slots_, so it must be built before they are reset.
    const std::string report = Report();
    for (const int slot : slots_)
        state_[static_cast<std::size_t>(slot)].store(kNone);
    slots_.clear();
    // Idle comes before the current-preset request, so that answer is not taken as the write's.
    phase_.store(Phase::Idle);
    if (!report.empty() && hooks_.message) hooks_.message(report);
    // The pedal plays its current preset as now stored: the screen shows it.
    if (current && link_.connected.load() && hooks_.requestPreset) hooks_.requestPreset(currentSlot);
}

std::string SlotWrites::Report() const {
    const int offset = hooks_.patchOffset ? hooks_.patchOffset() : 0;
    std::string differs, damaged, silent;
    for (const int slot : slots_) {
        char number[8];
        // Slot numbers shown to the user add the patch offset: offset 1 and slot 4 print " 05".
        std::snprintf(number, sizeof number, " %02d", offset + slot);
        switch (state_[static_cast<std::size_t>(slot)].load()) {
        case kDiffersFinal:
            differs += number;
            break;
        case kDamagedFinal:
            damaged += number;
            break;
        case kNoAnswer:
            silent += number;
            break;
        default:
            break;
        }
    }
    // When every slot verified, the empty text means no message is shown.
    if (differs.empty() && damaged.empty() && silent.empty()) return {};
    std::string text = "Presets written could not be verified.";
    if (!differs.empty()) text += "\nThe pedal holds something else in:" + differs;
    if (!damaged.empty()) text += "\nDamaged answer for:" + damaged;
    if (!silent.empty()) text += "\nNo answer for:" + silent;
    return text;
}

} // namespace tolvane
