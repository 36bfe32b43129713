/*
 * Classifies one received SysEx message and calls at most one IInboundHandler method. RouteInbound
 * rejects null, too short or non-7-bit messages, reads the manufacturer and target header once,
 * then branches on length: a full block goes to RouteBlock, a name-length message to RouteName,
 * other longer ones to RouteStream, and the rest to RouteShort for parameter changes and statuses.
 * The helpers read only the given bytes and flags and keep no state.
 */
#include "protocol/InboundRouter.h"

#include <algorithm>
#include <span>
#include <string>

#include "protocol/SysexConstants.h"

namespace tolvane {

namespace {

using namespace sysex;

enum class Header { Application, BootLoader, Other };

Header ReadHeader(const std::uint8_t* m) {
    // The manufacturer bytes are compared first; a mismatch gives Other, which every route below
    // turns into None.
    if (!std::equal(kManufacturer.begin(), kManufacturer.end(), m + kOffsetManufacturer))
        return Header::Other;
    switch (m[kOffsetTarget]) {
    case kTargetApplication:
        return Header::Application;
    case kTargetBootLoader:
        return Header::BootLoader;
    default:
        return Header::Other;
    }
}

// Every byte between F0 and the closing byte must be a data byte.
bool BodyIsData(const std::uint8_t* m, std::size_t length) {
    // The range skips the F0 at position 0 and the last byte; RouteInbound checks the length
    // before calling, so at least kStatusLength bytes are present.
    return std::all_of(m + 1, m + length - 1, [](std::uint8_t b) { return b <= kDataMask; });
}

bool IsBootLoaderStatus(std::uint8_t code) {
    return code == status::kBootLoaderReady || code == status::kUpdateComplete ||
           code == status::kUpdateFailed;
}

InboundRoute RouteBlock(std::span<const std::uint8_t, kBlockLength> m, bool connected,
                        IInboundHandler& handler) {
    const SysexBlockView block(m);
    const std::uint8_t cmd = block.Command();
    // A preset dump while not connected falls through the later checks and ends as None.
    if (cmd == command::kPresetDump && connected) {
        handler.OnPresetDump(block);
        return InboundRoute::PresetDump;
    }
    // Routed connected or not, with the flag passed on, since before connection the handler treats
    // it as the identification reply.
    if (cmd == command::kSettingsBlock) {
        handler.OnSettingsBlock(block, connected);
        return InboundRoute::SettingsBlock;
    }
    // Besides its command, an IR name block needs the payload marker in byte 6.
    if (cmd == command::kIrNameBlock && connected && block.Byte6() == kPayloadMarker) {
        handler.OnIrNameBlock(block);
        return InboundRoute::IrNameBlock;
    }
    return InboundRoute::None;
}

InboundRoute RouteName(const std::uint8_t* m, IInboundHandler& handler) {
    const auto chars = std::span<const std::uint8_t, kNameChars>(m + kOffsetNameChars, kNameChars);
    handler.OnNameMessage(NameView(chars));
    return InboundRoute::NameMessage;
}

InboundRoute RouteStream(std::span<const std::uint8_t> m, IInboundHandler& handler) {
    StreamPart part;
    switch (m[kOffsetCommand]) {
    case command::kIrStreamStart:
        part = StreamPart::Start;
        break;
    case command::kIrStreamData:
        part = StreamPart::Data;
        break;
    case command::kIrStreamEnd:
        part = StreamPart::End;
        break;
    default:
        return InboundRoute::None;
    }
    // ReadStreamMessage gives nothing for a message whose length does not fit its part's shape,
    // and then no handler is called.
    const auto stream = ReadStreamMessage(m, part);
    if (!stream) return InboundRoute::None;
    handler.OnIrStream(*stream);
    return InboundRoute::IrStream;
}

InboundRoute RouteShort(const std::uint8_t* m, std::size_t length, Header header, IInboundHandler& handler) {
    const std::uint8_t cmd = m[kOffsetCommand];
    if (header == Header::Application) {
        // The marker separates a parameter change from a status: a marked message with another
        // command, or a length other than kTwoValueLength, is dropped rather than taken as a
        // status.
        if (m[kOffsetMarker] == kPayloadMarker) {
            if (cmd != command::kParameterChanged || length != kTwoValueLength) return InboundRoute::None;
            handler.OnParameterChanged(m[kOffsetValue1], m[kOffsetValue2]);
            return InboundRoute::ParameterChanged;
        }
        if (!IsApplicationStatus(cmd)) return InboundRoute::None;
        handler.OnApplicationStatus(cmd);
        return InboundRoute::ApplicationStatus;
    }
    // Boot-loader messages pass only with the three codes IsBootLoaderStatus accepts; anything
    // else, and any Other header, is dropped.
    if (header == Header::BootLoader && IsBootLoaderStatus(cmd)) {
        handler.OnBootLoaderStatus(cmd);
        return InboundRoute::BootLoaderStatus;
    }
    return InboundRoute::None;
}

} // namespace

bool IsApplicationStatus(std::uint8_t code) {
    switch (code) {
    case status::kOperationFinished:
    case status::kIrNumberStepDone:
    case status::kIrAssignmentDone:
    case status::kError:
    case status::kReadyForNextIrBlock:
    case status::kBlockAccepted:
    case status::kBlockRejected:
    case status::kBlockAcceptedContinue:
    case status::kBlockAcceptedAlt:
    case status::kBlockRejectedAlt:
        return true;
    default:
        return false;
    }
}

InboundRoute RouteInbound(const std::uint8_t* bytes, std::size_t length, bool connected,
                          bool firmwareUpdateRunning, IInboundHandler& handler) {
    // Short-circuit order: null pointers and short messages are rejected before BodyIsData or
    // ReadHeader touch the bytes.
    if (bytes == nullptr || length < kStatusLength || !BodyIsData(bytes, length)) return InboundRoute::None;
    const Header header = ReadHeader(bytes);

    // A full block needs the application header; whether a missing connection matters is decided
    // per command in RouteBlock.
    if (length == kBlockLength) {
        if (header != Header::Application) return InboundRoute::None;
        return RouteBlock(std::span<const std::uint8_t, kBlockLength>(bytes, kBlockLength), connected,
                          handler);
    }

    // Longer than a two-value message: a name-length message is judged only as a name and dropped
    // during a firmware update; any other length goes to the IR stream route, which also needs the
    // application header and a connection.
    if (length > kTwoValueLength) {
        if (length == kNameLength && !firmwareUpdateRunning) {
            if (header == Header::Application && bytes[kOffsetMarker] == kPayloadMarker &&
                bytes[kOffsetCommand] == command::kName)
                return RouteName(bytes, handler);
            return InboundRoute::None;
        }
        if (header != Header::Application || !connected) return InboundRoute::None;
        return RouteStream(std::span<const std::uint8_t>(bytes, length), handler);
    }

    // The remaining lengths, kStatusLength up to kTwoValueLength, carry a parameter change or a
    // status.
    return RouteShort(bytes, length, header, handler);
}

} // namespace tolvane
