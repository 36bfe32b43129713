/*
 * Turns a SysEx message into a one-line label for logs: the message name from a fixed table, the
 * length in parentheses and, where the row asks for it, a few decoded fields. Rows are keyed on
 * target, command and whether the message is a 7-byte status, since one code can stand for both a
 * command and a status, or differ only by target.
 */
#include "sim/model/MessageNames.h"

#include <algorithm>

#include "protocol/SysexChecksum.h"
#include "protocol/SysexConstants.h"

namespace tolvane::sim {

using namespace sysex;

namespace {

// What to show after the name.
enum class Fields { None, Slot, Type, Kind, Block, NumberValue, IndexValue, Item, Packed };

struct Entry {
    std::uint8_t target;
    std::uint8_t command;
    // Needed because codes overlap: kEditorClosing and kIrNumberStepDone share a code and differ
    // only here, 8 bytes against 7.
    bool status; // a 7-byte status message, told apart from commands by length
    const char* name;
    Fields fields;
};

constexpr std::uint8_t A = kTargetApplication;
constexpr std::uint8_t B = kTargetBootLoader;

// Enter firmware update sits among the status rows because it is a 7-byte message; Block accepted
// and Block rejected each appear for two status codes.
constexpr Entry kEntries[] = {
    {A, command::kStorePreset, false, "Store preset", Fields::Slot},
    {A, command::kSelectPreset, false, "Select preset", Fields::Slot},
    {A, command::kRequestPreset, false, "Request preset", Fields::Slot},
    {A, command::kPresetDump, false, "Preset dump", Fields::Slot},
    {A, command::kSetParameter, false, "Set parameter", Fields::NumberValue},
    {A, command::kParameterChanged, false, "Parameter changed", Fields::IndexValue},
    {A, command::kSettingsBlock, false, "Settings block", Fields::Type},
    {A, command::kRequestSettingsBlock, false, "Request settings block", Fields::Type},
    {A, command::kFactoryReset, false, "Factory reset", Fields::Kind},
    {A, command::kBeginBulkTransfer, false, "Begin bulk transfer", Fields::None},
    {A, command::kEndBulkTransfer, false, "End bulk transfer", Fields::None},
    {A, command::kEditorClosing, false, "Editor closing", Fields::None},
    {A, command::kIrStreamStart, false, "IR stream start", Fields::Item},
    {A, command::kIrStreamData, false, "IR stream data", Fields::None},
    {A, command::kIrStreamEnd, false, "IR stream end", Fields::Packed},
    {A, command::kRequestImpulseResponse, false, "Request impulse response", Fields::Item},
    {A, command::kRequestIrNameBlock, false, "Request IR name block", Fields::Block},
    {A, command::kIrNameBlock, false, "IR name block", Fields::Block},
    {A, command::kRestoreIrStart, false, "Restore IR start", Fields::Item},
    {A, command::kRestoreIrData, false, "Restore IR data", Fields::None},
    {A, command::kRestoreIrEnd, false, "Restore IR end", Fields::Packed},
    {A, command::kName, false, "Name", Fields::None},
    {A, command::kRestorePreset, false, "Restore preset", Fields::Slot},
    {A, status::kOperationFinished, true, "Operation finished", Fields::None},
    {A, status::kIrNumberStepDone, true, "IR number step done", Fields::None},
    {A, status::kIrAssignmentDone, true, "IR assignment done", Fields::None},
    {A, status::kError, true, "Error", Fields::None},
    {A, status::kReadyForNextIrBlock, true, "Ready for next IR block", Fields::None},
    {A, status::kBlockAccepted, true, "Block accepted", Fields::None},
    {A, status::kBlockAcceptedAlt, true, "Block accepted", Fields::None},
    {A, status::kBlockRejected, true, "Block rejected", Fields::None},
    {A, status::kBlockRejectedAlt, true, "Block rejected", Fields::None},
    {A, status::kBlockAcceptedContinue, true, "Block accepted, continue", Fields::None},
    {B, command::kEnterFirmwareUpdate, true, "Enter firmware update", Fields::None},
    {B, status::kBootLoaderReady, true, "Boot loader ready", Fields::None},
    {B, status::kUpdateComplete, true, "Update complete", Fields::None},
    {B, status::kUpdateFailed, true, "Update failed", Fields::None},
    {B, command::kFirstFirmwareBlock, false, "First firmware block", Fields::None},
    {B, command::kFirmwareBlock, false, "Firmware block", Fields::None},
};

std::string Hex(std::uint8_t b) {
    static const char* digits = "0123456789ABCDEF";
    // Two upper-case hex digits, so 10 gives "0x0A".
    return {'0', 'x', digits[b >> 4], digits[b & 0xF]};
}

} // namespace

std::string DescribeMessage(std::span<const std::uint8_t> m) {
    const std::size_t n = m.size();
    const std::string length = " (" + std::to_string(n) + ")";
    // Only the length and the manufacturer bytes are checked here, not F0, F7 or the data bytes,
    // so any framed-looking capture gets a label.
    if (n < kStatusLength || !std::equal(kManufacturer.begin(), kManufacturer.end(), m.begin() + 1))
        return "Unknown message" + length;
    const bool isStatus = n == kStatusLength;
    const Entry* entry = nullptr;
    // The loop does not stop at a match, so if two rows matched the later one would win.
    for (const Entry& e : kEntries)
        if (e.target == m[kOffsetTarget] && e.command == m[kOffsetCommand] && e.status == isStatus)
            entry = &e;
    // Example: target 0x03 with the unlisted command 0x70 in 8 bytes reads "Unknown 0x03/0x70
    // (8)".
    if (!entry) return "Unknown " + Hex(m[kOffsetTarget]) + "/" + Hex(m[kOffsetCommand]) + length;

    // Example: "Select preset (9) slot=5".
    std::string text = entry->name + length;
    const auto v1 = [&] {
        // Byte 7 counts as a value only when the message is longer than 8 bytes, so that it is not
        // the closing F7; an 8-byte command shows "?".
        return n > kOffsetValue1 + 1 ? std::to_string(m[kOffsetValue1]) : std::string("?");
    };
    const auto v2 = [&] {
        return n > kOffsetValue2 + 1 ? std::to_string(m[kOffsetValue2]) : std::string("?");
    };
    switch (entry->fields) {
    case Fields::None:
        break;
    case Fields::Slot:
        text += " slot=" + v1();
        break;
    case Fields::Type:
        text += " type=" + v1();
        break;
    case Fields::Kind:
        text += " kind=" + v1();
        break;
    case Fields::Block:
        text += " block=" + v1();
        break;
    case Fields::NumberValue:
        text += " number=" + v1() + " value=" + v2();
        break;
    case Fields::IndexValue:
        text += " index=" + v1() + " value=" + v2();
        break;
    case Fields::Item:
        // Bytes 7 and 8 as one 14-bit number, high first: 0x01 0x05 gives 133.
        if (n > kOffsetValue2 + 1)
            text += " item=" + std::to_string(Join14(m[kOffsetValue1], m[kOffsetValue2]));
        break;
    case Fields::Packed:
        // A stream end's length less the 10 bytes of frame, header and checksum: 266 bytes give
        // packed=256.
        text += " packed=" + std::to_string(n - kStreamEndOverhead);
        break;
    }
    return text;
}

} // namespace tolvane::sim
