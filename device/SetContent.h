#pragma once
// A set (extension "dvs"): some presets in the order they were chosen and the
// user IRs they play, kept as a backup is kept (the pedal's Preset dumps and
// IR streams, byte for byte) behind a short header. Inside a set the dumps
// are numbered 0, 1, 2 ... in order and the IR streams 0, 1 ... in the order
// they first appear; the presets' IR numbers point at the set's own streams.
// Importing a set places its presets into consecutive slots and its IRs into
// user IR slots chosen then, and rewrites the numbers to match.
//
// Header: "DVLS", version 1, 0. The bytes before the first message are
// skipped by the backup's own reading, so a set is restored as a backup is.

#include "device/BackupTransferMessages.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace tolvane::sets {

inline constexpr std::size_t kHeaderBytes = 6;
// Header and messages fit the 1 MiB of a backup (a full one is 771,462 bytes).
inline constexpr std::size_t kLargestSet = backup::kBufferSize;
inline constexpr std::size_t kRecordBytes = 256;
using Record = std::array<std::uint8_t, kRecordBytes>;

// The user IR slots (0..255) a preset record plays at IR positions 7 and 8;
// nullopt for a position that is off or plays a number of 256 or more.
std::array<std::optional<int>, 2> RecordIrSlots(std::span<const std::uint8_t, kRecordBytes> record);

// An export's answers (the dumps of the chosen slots in order, then the IR
// streams of the user IRs they play) as a set file. nullopt with why when the
// answers are not of that shape.
std::optional<std::vector<std::uint8_t>> MakeSet(std::span<const std::uint8_t> answers, std::string& why);

enum class SetError { None, TooLarge, WrongMagic, UnsupportedVersion, Damaged };
// The text the user reads for an error.
const char* SetErrorText(SetError error);

struct ParsedSet {
    std::vector<Record> records;
    // Each IR's stream: its start, data and end messages, byte for byte.
    std::vector<std::vector<std::uint8_t>> irStreams;
    // The name each IR's stream carries is not read here; the records name
    // their IRs at offsets 192 and 224.
};
struct ParseResult {
    SetError error = SetError::None;
    ParsedSet set;
};
ParseResult ParseSet(std::span<const std::uint8_t> file);

// Where the set's IRs go: usedBy[s] lists the presets of the cache that play
// user IR slot s and are not among the slots the set overwrites. A slot no
// one plays is free; free slots are taken lowest first. When there are fewer
// free slots than IRs, the slot played by the fewest presets is proposed and
// askOverwrite(slot, its presets) decides: false refuses the import
// (nullopt). A slot is given to one IR only.
using AskOverwrite = std::function<bool(int slot, const std::vector<int>& presets)>;
std::optional<std::vector<int>> PlaceIrs(std::size_t irCount,
                                         const std::array<std::vector<int>, backup::kUserIrSlots>& usedBy,
                                         const AskOverwrite& askOverwrite);

// The set as a backup to restore: preset i into slot firstSlot + i, IR k into
// user IR slot irSlots[k], the records' IR numbers rewritten to match.
// nullopt when the presets would run past slot 127.
std::optional<std::vector<std::uint8_t>> PlaceSet(const ParsedSet& set, int firstSlot,
                                                  const std::vector<int>& irSlots);

} // namespace tolvane::sets
