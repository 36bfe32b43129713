/*
 * Converts between the pedal's export answers, set files and the restore stream that writes a set
 * into the pedal. TakeApart splits a run of SysEx messages into preset records and user IR
 * streams. MakeSet renumbers a pedal export to set-local IR numbers behind the DVLS header, and
 * ParseSet checks a set file's header and shape. PlaceIrs chooses user IR slots for the set's IRs,
 * and PlaceSet rewrites records and streams to the chosen preset and IR slots. RecordIrSlots
 * serves both directions: on pedal records it yields pedal slots, on set records set-local
 * indexes.
 */
#include "device/SetContent.h"

#include "device/SlotWrites.h"
#include "protocol/ParamTable.h"
#include "protocol/SysexBuilders.h"
#include "protocol/SysexChecksum.h"
#include "protocol/SysexConstants.h"

#include <algorithm>
#include <map>
#include <numeric>

namespace tolvane::sets {
namespace {

using namespace sysex;

constexpr std::array<std::uint8_t, 4> kMagic{'D', 'V', 'L', 'S'};
constexpr std::uint8_t kVersionMajor = 1;
constexpr std::uint8_t kVersionMinor = 0;

// Record offsets of parameters 40 and 41 (IR Mode of positions 7 and 8) and
// of the high byte of their user IR numbers (parameters 53 and 55).
constexpr std::size_t kModes[2] = {record::kValues + kParamIrMode7, record::kValues + kParamIrMode8};
constexpr std::size_t kNumbers[2] = {record::kValues + kParamUserIr7PresetMsb,
                                     record::kValues + kParamUserIr8PresetMsb};

// Writes number into the position's two 7-bit bytes, high byte first, as RecordIrSlots reads them
// back with Join14.
void SetNumber(Record& record, int position, int number) {
    const SevenBitPair pair = Split14(number);
    record[kNumbers[position]] = pair.high;
    record[kNumbers[position] + 1] = pair.low;
}

// records in message order; irNumbers[k] is the IR number carried by the start message of
// irStreams[k].
struct Pieces {
    std::vector<Record> records;
    std::vector<int> irNumbers;
    std::vector<std::vector<std::uint8_t>> irStreams;
};

// The dumps and then the streams of a run of messages; nullopt when they are
// in another order, or something else is among them.
std::optional<Pieces> TakeApart(std::span<const std::uint8_t> bytes, bool checkDumps) {
    const auto messages = backup::SplitMessages(bytes);
    if (!messages || !backup::StreamsComplete(bytes, *messages)) return std::nullopt;
    Pieces pieces;
    for (const auto& m : *messages) {
        const auto message = bytes.subspan(m.offset, m.length);
        switch (message[kOffsetCommand]) {
        case command::kPresetDump: {
            // A dump after the first IR stream breaks the required order: all dumps first, then
            // all streams.
            if (!pieces.irStreams.empty()) return std::nullopt;
            // Only when checkDumps is set: each dump's block checksum must hold and its block
            // index must equal its position, 0, 1, 2 ...
            if (checkDumps && (!BlockChecksumValid(message.first<kBlockLength>()) ||
                               message[kOffsetBlockIndex] != pieces.records.size()))
                return std::nullopt;
            Record record{};
            std::copy_n(message.begin() + kOffsetBlockData, kRecordBytes, record.begin());
            pieces.records.push_back(record);
            break;
        }
        case command::kIrStreamStart:
            pieces.irNumbers.push_back(Join14(message[kOffsetStreamItem], message[kOffsetStreamItem + 1]));
            pieces.irStreams.emplace_back(message.begin(), message.end());
            break;
        case command::kIrStreamData:
        case command::kIrStreamEnd:
            // Data and end messages are appended to the stream opened by the latest start message,
            // so each stream keeps its messages byte for byte.
            pieces.irStreams.back().insert(pieces.irStreams.back().end(), message.begin(), message.end());
            break;
        default:
            return std::nullopt;
        }
    }
    return pieces;
}

void Append(std::vector<std::uint8_t>& out, std::span<const std::uint8_t> bytes) {
    out.insert(out.end(), bytes.begin(), bytes.end());
}

// The stream with its IR number (in the start message) replaced.
std::vector<std::uint8_t> Renumbered(std::vector<std::uint8_t> stream, int number) {
    const SevenBitPair pair = Split14(number);
    stream[kOffsetStreamItem] = pair.high;
    stream[kOffsetStreamItem + 1] = pair.low;
    return stream;
}

} // namespace

std::array<std::optional<int>, 2> RecordIrSlots(std::span<const std::uint8_t, kRecordBytes> record) {
    std::array<std::optional<int>, 2> slots;
    for (int p = 0; p < 2; ++p) {
        // A mode byte of 0 leaves the position empty, whatever number the record holds.
        if (record[kModes[p]] == 0) continue;
        const int n = Join14(record[kNumbers[p]], record[kNumbers[p] + 1]);
        // Numbers of kUserIrSlots or more give no slot, so a returned value is always a valid slot
        // index.
        if (n < backup::kUserIrSlots) slots[static_cast<std::size_t>(p)] = n;
    }
    return slots;
}

std::optional<std::vector<std::uint8_t>> MakeSet(std::span<const std::uint8_t> answers, std::string& why) {
    // The dumps are not checked here; the pedal's answers are taken as sent.
    auto pieces = TakeApart(answers, false);
    if (!pieces || pieces->records.empty()) {
        why = "The pedal's answers do not make a set.";
        return std::nullopt;
    }
    // The pedal's IR numbers become the set's own, in the order of the streams.
    std::map<int, int> inSet;
    // emplace does not replace, so a repeated pedal number keeps its first stream. Example:
    // streams for pedal IRs 17 then 4 map 17 to 0 and 4 to 1, and a record playing 4 at position 8
    // is rewritten to 1.
    for (std::size_t k = 0; k < pieces->irNumbers.size(); ++k)
        inSet.emplace(pieces->irNumbers[k], static_cast<int>(k));
    std::vector<std::uint8_t> out(kMagic.begin(), kMagic.end());
    out.push_back(kVersionMajor);
    out.push_back(kVersionMinor);
    for (std::size_t i = 0; i < pieces->records.size(); ++i) {
        Record record = pieces->records[i];
        const auto slots = RecordIrSlots(record);
        for (int p = 0; p < 2; ++p) {
            if (!slots[static_cast<std::size_t>(p)]) continue;
            const auto found = inSet.find(*slots[static_cast<std::size_t>(p)]);
            // A played IR with no stream in the answers fails the whole set rather than leave a
            // record pointing at a missing IR.
            if (found == inSet.end()) {
                why = "The pedal did not send user IR " +
                      std::to_string(*slots[static_cast<std::size_t>(p)]) + " of a chosen preset.";
                return std::nullopt;
            }
            SetNumber(record, p, found->second);
        }
        // Dumps are renumbered 0, 1, 2 ... in the order of the answers, which ParseSet later
        // requires.
        Append(out, BuildPresetDump(static_cast<std::uint8_t>(i), record));
    }
    for (std::size_t k = 0; k < pieces->irStreams.size(); ++k)
        Append(out, Renumbered(pieces->irStreams[k], static_cast<int>(k)));
    return out;
}

const char* SetErrorText(SetError error) {
    switch (error) {
    case SetError::None:
        return "";
    case SetError::TooLarge:
        return "This file is larger than any set can be.\nNothing was imported.";
    case SetError::WrongMagic:
        return "This file is not a set of presets.\nNothing was imported.";
    case SetError::UnsupportedVersion:
        return "This set was written by a newer version of the editor.\nNothing was imported.";
    case SetError::Damaged:
        return "This set is damaged or cut short.\nNothing was imported.";
    }
    return "";
}

ParseResult ParseSet(std::span<const std::uint8_t> file) {
    ParseResult result;
    // The size is checked first, before any byte is compared.
    if (file.size() > kLargestSet) {
        result.error = SetError::TooLarge;
        return result;
    }
    if (file.size() < kHeaderBytes || !std::equal(kMagic.begin(), kMagic.end(), file.begin())) {
        result.error = SetError::WrongMagic;
        return result;
    }
    // Only the major version byte is compared; the minor version at offset 5 is not read.
    if (file[4] != kVersionMajor) {
        result.error = SetError::UnsupportedVersion;
        return result;
    }
    auto pieces = TakeApart(file.subspan(kHeaderBytes), true);
    // A set needs at least one preset and at most as many as the pedal holds.
    bool whole = pieces && !pieces->records.empty() && pieces->records.size() <= backup::kPresetCount;
    // The IR numbers must run 0, 1, 2 ... in stream order.
    for (std::size_t k = 0; whole && k < pieces->irNumbers.size(); ++k)
        whole = pieces->irNumbers[k] == static_cast<int>(k);
    // Every IR a preset plays is in the set.
    for (std::size_t i = 0; whole && i < pieces->records.size(); ++i)
        for (const auto slot : RecordIrSlots(pieces->records[i]))
            whole = whole && (!slot || static_cast<std::size_t>(*slot) < pieces->irStreams.size());
    if (!whole) {
        result.error = SetError::Damaged;
        return result;
    }
    result.set.records = std::move(pieces->records);
    result.set.irStreams = std::move(pieces->irStreams);
    return result;
}

std::optional<std::vector<int>> PlaceIrs(std::size_t irCount,
                                         const std::array<std::vector<int>, backup::kUserIrSlots>& usedBy,
                                         const AskOverwrite& askOverwrite) {
    // More IRs than user IR slots cannot be placed at all.
    if (irCount > usedBy.size()) return std::nullopt;
    std::vector<int> order(usedBy.size());
    std::iota(order.begin(), order.end(), 0);
    // Free slots first, lowest first; then those played by the fewest presets.
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return usedBy[static_cast<std::size_t>(a)].size() < usedBy[static_cast<std::size_t>(b)].size();
    });
    // The stable sort keeps equal counts in slot order, so free slots come lowest first and ties
    // go to the lower slot. Example: irCount 2, only slot 3 free, and slot 9 the only slot played
    // by a single preset gives {3, 9}, and the question is asked for 9 only.
    std::vector<int> placed(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(irCount));
    for (const int slot : placed) {
        const auto& presets = usedBy[static_cast<std::size_t>(slot)];
        // A played slot needs askOverwrite to return true. A missing hook or one refusal aborts
        // the placement before any later slot is asked.
        if (!presets.empty() && !(askOverwrite && askOverwrite(slot, presets))) return std::nullopt;
    }
    return placed;
}

std::optional<std::vector<std::uint8_t>> PlaceSet(const ParsedSet& set, int firstSlot,
                                                  const std::vector<int>& irSlots) {
    // Rejects a negative start, presets running past the last slot, and fewer IR slots than
    // streams.
    if (firstSlot < 0 || firstSlot + static_cast<int>(set.records.size()) > backup::kPresetCount ||
        irSlots.size() < set.irStreams.size())
        return std::nullopt;
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i < set.records.size(); ++i) {
        Record record = set.records[i];
        const auto inSet = RecordIrSlots(record);
        // On a set record, RecordIrSlots yields the set-local index k, which becomes irSlots[k].
        // Example: with firstSlot 10 and irSlots {40, 7}, a record playing set IR 1 is written as
        // IR 7 into slot 10 + i.
        for (int p = 0; p < 2; ++p)
            if (const auto k = inSet[static_cast<std::size_t>(p)])
                SetNumber(record, p, irSlots[static_cast<std::size_t>(*k)]);
        Append(out, BuildPresetDump(static_cast<std::uint8_t>(firstSlot + static_cast<int>(i)), record));
    }
    for (std::size_t k = 0; k < set.irStreams.size(); ++k)
        Append(out, Renumbered(set.irStreams[k], irSlots[k]));
    return out;
}

} // namespace tolvane::sets
