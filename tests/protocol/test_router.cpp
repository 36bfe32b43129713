// Inbound routing: each well-formed message reaches exactly the handler its
// length, header, command and link state call for, and malformed or foreign
// messages reach none.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "protocol/InboundRouter.h"
#include "protocol/SysexBuilders.h"

namespace tolvane {
namespace {

using namespace sysex;
using Bytes = std::vector<std::uint8_t>;

// Copies any built message that has data() and size() into a byte vector, so cases can hold
// messages of different types side by side.
template <typename M> Bytes AsBytes(const M& m) {
    return Bytes(m.data(), m.data() + m.size());
}

// Records every call with what the handler would read from it.
class RecordingHandler : public IInboundHandler {
public:
    // What one handler call carried; a and b stay -1 when the route fills neither, e.g. a status
    // call leaves b at -1.
    struct Call {
        InboundRoute route = InboundRoute::None;
        int a = -1, b = -1; // index / value, block index / byte 6, status code, stream item / size
        bool connected = false;
        bool checksumValid = false;
        StreamPart part = StreamPart::Start;
        std::string name;
    };
    // Calls in arrival order; Route requires at most one per message.
    std::vector<Call> calls;

    // The preset dump and IR name block handlers get no connection flag from the router, so their
    // calls record connected as false.
    void OnPresetDump(const SysexBlockView& block) override {
        AddBlock(InboundRoute::PresetDump, block, false);
    }
    // Only the settings block handler receives the link's connection flag, which is recorded as
    // given.
    void OnSettingsBlock(const SysexBlockView& block, bool connected) override {
        AddBlock(InboundRoute::SettingsBlock, block, connected);
    }
    void OnIrNameBlock(const SysexBlockView& block) override {
        AddBlock(InboundRoute::IrNameBlock, block, false);
    }
    // The name is stored as an owned string, since a string_view does not own the characters it
    // points to.
    void OnNameMessage(std::string_view name) override { Add(InboundRoute::NameMessage).name = name; }
    // a is the stream item and b the number of packed payload bytes. The part (start, data or end)
    // is kept apart.
    void OnIrStream(const StreamMessageView& s) override {
        Call& c = Add(InboundRoute::IrStream, s.item, static_cast<int>(s.packed.size()));
        c.part = s.part;
    }
    void OnParameterChanged(int index, int value) override {
        Add(InboundRoute::ParameterChanged, index, value);
    }
    void OnApplicationStatus(std::uint8_t code) override { Add(InboundRoute::ApplicationStatus, code); }
    void OnBootLoaderStatus(std::uint8_t code) override { Add(InboundRoute::BootLoaderStatus, code); }

private:
    // Appends a call and returns a reference to it so callers can fill more fields. The reference
    // is only used before the next emplace_back, which may reallocate.
    Call& Add(InboundRoute route, int a = -1, int b = -1) {
        Call& c = calls.emplace_back();
        c.route = route;
        c.a = a;
        c.b = b;
        return c;
    }
    // Keeps the block's index, byte 6 and whether its checksum checks out, so tests can see the
    // router hands on blocks with bad checksums.
    void AddBlock(InboundRoute route, const SysexBlockView& block, bool connected) {
        Call& c = Add(route, block.Index(), block.Byte6());
        c.connected = connected;
        c.checksumValid = block.ChecksumValid();
    }
};

// The two link flags RouteInbound takes; kIdle is not connected, and kFirmware is connected with a
// firmware update running.
struct Link {
    bool connected;
    bool firmwareUpdate;
};
constexpr Link kConnected{true, false};
constexpr Link kIdle{false, false};
constexpr Link kFirmware{true, true};

// Routes m and checks the return value agrees with the single call recorded.
RecordingHandler Route(const Bytes& m, Link link) {
    RecordingHandler h;
    // The router gets the raw bytes, their length, both flags and the handler, and returns the
    // route it took.
    const InboundRoute route = RouteInbound(m.data(), m.size(), link.connected, link.firmwareUpdate, h);
    // A return of None must mean no handler ran; any other route must mean exactly one call, and
    // for that same route.
    if (route == InboundRoute::None) {
        EXPECT_TRUE(h.calls.empty());
    } else {
        EXPECT_EQ(h.calls.size(), 1u);
        // EXPECT does not stop the test, so the size is checked again before calls[0] is read.
        if (!h.calls.empty()) {
            EXPECT_EQ(h.calls[0].route, route);
        }
    }
    return h;
}

// The route the handler actually saw, or None when nothing was called.
InboundRoute RouteOf(const Bytes& m, Link link) {
    const RecordingHandler h = Route(m, link);
    return h.calls.empty() ? InboundRoute::None : h.calls[0].route;
}

// A message of `length` bytes with the application header and the given
// command and byte 6, payload zero.
Bytes Raw(std::size_t length, std::uint8_t command, std::uint8_t byte6 = kPayloadMarker,
          std::uint8_t target = kTargetApplication) {
    // Zero-filled. As much of the seven-byte header as fits is copied, so lengths below 7 get a
    // cut-off header.
    Bytes m(length, 0x00);
    const Bytes head = {0xF0, 0x00, 0x51, 0x21, target, command, byte6};
    std::copy_n(head.begin(), std::min(length, head.size()), m.begin());
    // The end byte is set only past the header: length 7 ends on byte6, while length 8 gets 0xF7
    // at index 7.
    if (length > head.size()) m.back() = 0xF7;
    return m;
}

// Every data byte is `fill`, so the block content is known without building it byte by byte.
std::array<std::uint8_t, kBlockDataSize> Data(std::uint8_t fill) {
    std::array<std::uint8_t, kBlockDataSize> d;
    d.fill(fill);
    return d;
}

// A stream start for item 389 with 256 payload bytes; the fields test expects these two numbers
// back.
Bytes StreamStart() {
    return AsBytes(
        BuildStreamStart(kTargetApplication, command::kIrStreamStart, 389, 2785, Bytes(256, 0x11)));
}
Bytes StreamData() {
    return AsBytes(BuildStreamData(kTargetApplication, command::kIrStreamData, Bytes(256, 0x11)));
}
// A stream end with n payload bytes, so end messages of several lengths can be made.
Bytes StreamEnd(std::size_t n) {
    return AsBytes(BuildStreamEnd(kTargetApplication, command::kIrStreamEnd, Bytes(n, 0x11), 0x123));
}

// Each message kind is tried across link states. Preset dumps, IR name blocks and stream messages
// need a connection. Settings blocks, names, parameter changes and status codes can arrive
// unconnected. Names are dropped during a firmware update, and a 42-byte stream end is taken only
// then.
TEST(InboundRouter, RoutingTable) {
    using R = InboundRoute;
    // Each case holds a message, the link state it arrives in and the route expected.
    const struct {
        const char* what;
        Bytes message;
        Link link;
        R route;
    } cases[] = {
        // 267-byte blocks
        {"preset dump, connected", AsBytes(BuildPresetDump(7, Data(1))), kConnected, R::PresetDump},
        {"preset dump, not connected", AsBytes(BuildPresetDump(7, Data(1))), kIdle, R::None},
        {"settings block, connected", AsBytes(BuildSettingsBlock(12, 0, Data(1))), kConnected,
         R::SettingsBlock},
        {"settings block, identification", AsBytes(BuildSettingsBlock(12, 15, Data(1))), kIdle,
         R::SettingsBlock},
        {"IR name block, connected", AsBytes(BuildIrNameBlock(4, Data(' '))), kConnected, R::IrNameBlock},
        {"IR name block, not connected", AsBytes(BuildIrNameBlock(4, Data(' '))), kIdle, R::None},
        {"IR name block, byte 6 not 0A", AsBytes(BuildBlock(3, command::kIrNameBlock, 0x0B, 4, Data(0))),
         kConnected, R::None},
        {"store preset echoed back", AsBytes(BuildStorePreset(1, Data(0))), kConnected, R::None},
        {"boot-loader header block", AsBytes(BuildBlock(2, command::kPresetDump, 0x0A, 1, Data(0))),
         kConnected, R::None},
        // 42-byte name
        {"name", AsBytes(BuildNameMessage("MY RIG")), kIdle, R::NameMessage},
        {"name during firmware update", AsBytes(BuildNameMessage("MY RIG")), kFirmware, R::None},
        {"42 bytes, other command", Raw(42, 0x7A), kConnected, R::None},
        {"42 bytes, byte 6 not 0A", Raw(42, command::kName, 0x0B), kConnected, R::None},
        {"42-byte stream end outside firmware update", Raw(42, command::kIrStreamEnd), kConnected, R::None},
        {"42-byte stream end during firmware update", Raw(42, command::kIrStreamEnd), kFirmware, R::IrStream},
        // IR streams
        {"stream start", StreamStart(), kConnected, R::IrStream},
        {"stream data", StreamData(), kConnected, R::IrStream},
        {"stream end, 225 bytes", StreamEnd(225), kConnected, R::IrStream},
        {"stream end, 1 byte", StreamEnd(1), kConnected, R::IrStream},
        {"stream end, 256 bytes", StreamEnd(256), kConnected, R::IrStream},
        {"stream start, not connected", StreamStart(), kIdle, R::None},
        {"stream data, not connected", StreamData(), kIdle, R::None},
        {"stream data, boot-loader header",
         AsBytes(BuildStreamData(2, command::kIrStreamData, Bytes(256, 1))), kConnected, R::None},
        {"restore IR data is not accepted inbound",
         AsBytes(BuildStreamData(3, command::kRestoreIrData, Bytes(256, 1))), kConnected, R::None},
        // 7..10 bytes
        {"parameter changed", AsBytes(BuildParameterChanged(5, 100)), kConnected, R::ParameterChanged},
        {"parameter changed, not connected", AsBytes(BuildParameterChanged(5, 100)), kIdle,
         R::ParameterChanged},
        {"10 bytes 0x51, byte 6 not 0A: status 0x51, not in table", Raw(10, 0x51, 0x0B), kConnected, R::None},
        {"9-byte parameter changed has no value byte", Raw(9, command::kParameterChanged), kConnected,
         R::None},
        {"8-byte parameter changed", Raw(8, command::kParameterChanged), kConnected, R::None},
        {"other command with 0A", AsBytes(BuildSetParameter(5, 1)), kConnected, R::None},
        {"error before identification", AsBytes(BuildApplicationStatus(status::kError)), kIdle,
         R::ApplicationStatus},
        {"status not in table", AsBytes(BuildApplicationStatus(0x58)), kConnected, R::None},
        {"status 10 bytes long", Raw(10, status::kOperationFinished, 0x00), kConnected, R::ApplicationStatus},
        {"boot loader ready", AsBytes(BuildBootLoaderStatus(status::kBootLoaderReady)), kIdle,
         R::BootLoaderStatus},
        {"update complete", AsBytes(BuildBootLoaderStatus(status::kUpdateComplete)), kFirmware,
         R::BootLoaderStatus},
        {"update failed", AsBytes(BuildBootLoaderStatus(status::kUpdateFailed)), kFirmware,
         R::BootLoaderStatus},
        {"boot loader, unknown code", AsBytes(BuildBootLoaderStatus(0x13)), kFirmware, R::None},
        {"boot loader code as application status", AsBytes(BuildApplicationStatus(status::kBootLoaderReady)),
         kConnected, R::None},
        {"application code from boot loader", AsBytes(BuildBootLoaderStatus(status::kError)), kConnected,
         R::None},
    };
    // RouteOf goes through Route, so each case also checks the one-call rule.
    for (const auto& c : cases)
        EXPECT_EQ(RouteOf(c.message, c.link), c.route) << c.what;
}

TEST(InboundRouter, EveryApplicationStatusCodeArrivesConnectedOrNot) {
    // The ten application status codes the router takes.
    const std::uint8_t codes[] = {0x57, 0x5F, 0x61, 0x62, 0x63, 0x71, 0x72, 0x73, 0x7D, 0x7E};
    // Each code must come through in both link states, with the code itself as a.
    for (const Link link : {kConnected, kIdle}) {
        for (const std::uint8_t code : codes) {
            const auto h = Route(AsBytes(BuildApplicationStatus(code)), link);
            ASSERT_EQ(h.calls.size(), 1u) << int(code);
            EXPECT_EQ(h.calls[0].route, InboundRoute::ApplicationStatus);
            EXPECT_EQ(h.calls[0].a, code);
        }
    }
    // Counts what IsApplicationStatus accepts among all 128 seven-bit values; the total must equal
    // the ten codes listed.
    int accepted = 0;
    for (int code = 0; code < 0x80; ++code)
        accepted += IsApplicationStatus(static_cast<std::uint8_t>(code));
    EXPECT_EQ(accepted, 10);
}

TEST(InboundRouter, HandlersReceiveTheFields) {
    {
        const auto h = Route(AsBytes(BuildParameterChanged(37, 127)), kConnected);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].a, 37);
        EXPECT_EQ(h.calls[0].b, 127);
    }
    {
        // BuildSettingsBlock's first argument comes back as Byte6 (b) and its second as Index (a).
        const auto h = Route(AsBytes(BuildSettingsBlock(109, 15, Data(3))), kIdle);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].a, 15);  // type
        EXPECT_EQ(h.calls[0].b, 109); // version × 10
        // Built with kIdle, so the flag handed on is false even for a valid settings block.
        EXPECT_FALSE(h.calls[0].connected);
        EXPECT_TRUE(h.calls[0].checksumValid);
    }
    {
        const auto h = Route(AsBytes(BuildSettingsBlock(12, 3, Data(3))), kConnected);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_TRUE(h.calls[0].connected);
    }
    {
        // The double space survives, so the name reaches the handler untrimmed and uncollapsed.
        const auto h = Route(AsBytes(BuildNameMessage("CLEAN  TONE")), kConnected);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].name, "CLEAN  TONE");
    }
    {
        const auto h = Route(StreamStart(), kConnected);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].part, StreamPart::Start);
        EXPECT_EQ(h.calls[0].a, 389);
        // b is the packed payload size, 256 from StreamStart, not the message length.
        EXPECT_EQ(h.calls[0].b, 256);
    }
    {
        const auto h = Route(StreamEnd(225), kConnected);
        ASSERT_EQ(h.calls.size(), 1u);
        EXPECT_EQ(h.calls[0].part, StreamPart::End);
        // An end message's b is its payload size, here 225.
        EXPECT_EQ(h.calls[0].b, 225);
    }
}

// The router hands on a block whose checksum is wrong; rejecting it is left to the handler through
// ChecksumValid.
TEST(InboundRouter, BlockWithSwappedChecksumIsRoutedAndFailsValidation) {
    auto data = Data(0);
    data[0] = 0x05; // S = 5 -> 00 05
    Bytes dump = AsBytes(BuildPresetDump(2, data));
    // Bytes 264 and 265 hold the two checksum bytes, 00 05 here; swapped they read 05 00, which
    // does not match the data.
    std::swap(dump[264], dump[265]);
    const auto h = Route(dump, kConnected);
    ASSERT_EQ(h.calls.size(), 1u);
    EXPECT_EQ(h.calls[0].route, InboundRoute::PresetDump);
    EXPECT_FALSE(h.calls[0].checksumValid);
}

// A message starting with 0x00 instead of 0xF0 is still routed, so byte 0 plays no part.
TEST(InboundRouter, ByteZeroIsNotExamined) {
    Bytes m = AsBytes(BuildParameterChanged(1, 2));
    m[0] = 0x00;
    EXPECT_EQ(RouteOf(m, kConnected), InboundRoute::ParameterChanged);
}

// Every length the routes do not use, with each command a route knows: only a
// stream message whose length fits its shape gets through.
TEST(InboundRouter, LengthsOutsideTheRoutesAreIgnored) {
    // One command for each route, with the error status code standing in for the status route.
    const std::uint8_t commands[] = {
        command::kPresetDump,    command::kSettingsBlock,    command::kIrNameBlock,
        command::kName,          command::kParameterChanged, status::kError,
        command::kIrStreamStart, command::kIrStreamData,     command::kIrStreamEnd};
    // Skips the lengths the fixed routes use: the block length, the name length and 7 to 10. Every
    // other length up to kMaxInboundLength is tried.
    for (std::size_t length = 0; length <= kMaxInboundLength; ++length) {
        if (length == kBlockLength || length == kNameLength || (length >= 7 && length <= 10)) continue;
        for (const std::uint8_t command : commands) {
            // Stream starts and stream data get through only at their exact lengths; a stream end
            // gets through at any length from 11 to 266.
            const bool streamFits = (command == command::kIrStreamStart && length == kStreamStartLength) ||
                                    (command == command::kIrStreamData && length == kStreamDataLength) ||
                                    (command == command::kIrStreamEnd && length >= 11 && length <= 266);
            const Bytes m = Raw(length, command);
            const auto expected = streamFits ? InboundRoute::IrStream : InboundRoute::None;
            ASSERT_EQ(RouteOf(m, kConnected), expected) << "length " << length << " command " << int(command);
        }
    }
}

// Each valid message is altered in one header byte at a time and must then reach no handler.
TEST(InboundRouter, ForeignMessagesAreIgnoredAtEveryLength) {
    const Bytes good[] = {
        AsBytes(BuildPresetDump(1, Data(0))),
        AsBytes(BuildSettingsBlock(12, 15, Data(0))),
        AsBytes(BuildNameMessage("X")),
        StreamStart(),
        StreamData(),
        StreamEnd(100),
        AsBytes(BuildParameterChanged(1, 2)),
        AsBytes(BuildApplicationStatus(status::kError)),
    };
    for (const Bytes& m : good) {
        ASSERT_NE(RouteOf(m, kConnected), InboundRoute::None) << m.size();
        // Flipping the low bit of any one of bytes 1 to 3 is enough to reject the message.
        for (std::size_t at = 1; at <= 3; ++at) { // another manufacturer
            Bytes other = m;
            other[at] ^= 0x01;
            EXPECT_EQ(RouteOf(other, kConnected), InboundRoute::None) << m.size() << " byte " << at;
        }
        // Byte 4 set to each of these values is rejected.
        for (const std::uint8_t target : {0x00, 0x01, 0x04, 0x7F}) {
            Bytes other = m;
            other[4] = target;
            EXPECT_EQ(RouteOf(other, kConnected), InboundRoute::None)
                << m.size() << " target " << int(target);
        }
    }
    // Target 0x01 is rejected at every length, including those where a stream end would otherwise
    // fit.
    for (std::size_t length = 0; length <= kMaxInboundLength; ++length) {
        const Bytes m = Raw(length, command::kIrStreamEnd, kPayloadMarker, 0x01);
        EXPECT_EQ(RouteOf(m, kConnected), InboundRoute::None) << "target 01, length " << length;
    }
}

TEST(InboundRouter, ShortMessagesAreIgnored) {
    const Bytes full = AsBytes(BuildApplicationStatus(status::kError));
    // Every prefix shorter than 7 bytes of a valid status message is too short for any route.
    for (std::size_t length = 0; length < 7; ++length) {
        const Bytes m(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(RouteOf(m, kIdle), InboundRoute::None) << length;
    }
    EXPECT_EQ(RouteOf({0xF0, 0x7E, 0xF7}, kConnected), InboundRoute::None);
    RecordingHandler h;
    // A null pointer with a nonzero length returns None and calls no handler.
    EXPECT_EQ(RouteInbound(nullptr, 10, true, false, h), InboundRoute::None);
}

// A byte of 0x80 or more inside a message breaks the SysEx rules; the message
// is dropped instead of handing a handler a value out of range.
TEST(InboundRouter, NonDataBytesInsideAMessageAreIgnored) {
    // Each case names a byte position inside a valid message that is then overwritten.
    const struct {
        const char* what;
        Bytes message;
        std::size_t at;
    } cases[] = {
        {"parameter index", AsBytes(BuildParameterChanged(1, 2)), 7},
        {"parameter value", AsBytes(BuildParameterChanged(1, 2)), 8},
        {"preset slot", AsBytes(BuildPresetDump(1, Data(0))), 7},
        {"preset data", AsBytes(BuildPresetDump(1, Data(0))), 100},
        {"checksum byte", AsBytes(BuildPresetDump(1, Data(0))), 264},
        {"firmware version", AsBytes(BuildSettingsBlock(12, 15, Data(0))), 6},
        {"settings type", AsBytes(BuildSettingsBlock(12, 15, Data(0))), 7},
        {"name character", AsBytes(BuildNameMessage("ABC")), 8},
        {"stream item", StreamStart(), 7},
        {"packed byte", StreamData(), 50},
        {"stream checksum", StreamEnd(100), 108},
        {"status code", AsBytes(BuildApplicationStatus(status::kError)), 5},
        {"manufacturer", AsBytes(BuildApplicationStatus(status::kError)), 2},
    };
    for (const auto& c : cases) {
        // The unaltered message must route, so a None after the change comes from the bad byte
        // alone.
        ASSERT_NE(RouteOf(c.message, kConnected), InboundRoute::None) << c.what;
        // All four values have the top bit set, which no SysEx data byte may have.
        for (const std::uint8_t bad : {0x80, 0xF0, 0xF7, 0xFF}) {
            Bytes m = c.message;
            m[c.at] = bad;
            EXPECT_EQ(RouteOf(m, kConnected), InboundRoute::None) << c.what << " = " << int(bad);
        }
    }
}

} // namespace
} // namespace tolvane
