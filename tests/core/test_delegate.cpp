// How values and messages travel between the parameters, the change hook, the
// controls and the framework timer.

#include "core/AppPlugin.h"
#include "core/ManualTimer.h"
#include "core/Param.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace tolvane {
namespace {

// Pairs a parameter index with the text ParamSourceText gives for its source, so each expectation
// compares as a plain vector.
struct Notification {
    int index;
    std::string source;
    bool operator==(const Notification&) const = default;
};

// Gain 64 of 0..127, Drive 0 of 0..100 and Level 10 of 0..20; the tests' normalised numbers follow
// from these ranges.
class TestPlugin : public AppPlugin {
public:
    TestPlugin() {
        Params().Add()->InitInt("Gain", 64, 0, 127, "");
        Params().Add()->InitInt("Drive", 0, 0, 100, "");
        Params().Add()->InitInt("Level", 10, 0, 20, "");
    }
    // Records the call, then forwards it so AppPlugin's own change handling still runs.
    void OnParamChange(int index, ParamSource source, int offset) override {
        notifications.push_back({index, ParamSourceText(source)});
        AppPlugin::OnParamChange(index, source, offset);
    }
    void ParamReachedControls(int index, ParamSource source) override {
        reached.push_back({index, ParamSourceText(source)});
    }
    // SysEx, MIDI, idle and the controls' "param" entries all go into one vector, which gives a
    // single ordered log of a timer tick.
    void SysexReachedEditor(const SysExMessage& msg) override {
        events.push_back("sysex " + std::to_string(msg.size));
    }
    void MidiReachedEditor(const MidiShortMessage& msg) override {
        events.push_back("midi " + std::to_string(msg.status));
    }
    void OnIdle() override { events.push_back("idle"); }

    std::vector<Notification> notifications;
    std::vector<Notification> reached;
    std::vector<std::string> events;
};

// Reports the editor as open and writes "param i" into the owner's log, so control updates
// interleave with the other editor events.
class RecordingControls : public IEditorControls {
public:
    bool IsEditorOpen() const override { return true; }
    void SetParamNormalisedFromDelegate(int index, double normalised) override {
        values.push_back({index, normalised});
        owner->events.push_back("param " + std::to_string(index));
    }
    // Set by Open before the controls are attached to the plug-in.
    TestPlugin* owner = nullptr;
    std::vector<ParamChange> values;
};

class DelegateTest : public ::testing::Test {
protected:
    void Open() {
        controls.owner = &plugin;
        plugin.AttachEditorControls(&controls);
    }
    ManualTimerClock clock; // before the plug-in: it creates the framework timer
    TestPlugin plugin;
    RecordingControls controls;
};

TEST_F(DelegateTest, ControlMovedByTheUserNotifiesOnceWithSourceUi) {
    Open();
    // Drive spans 0..100, so 0.5 becomes 50.
    plugin.ParamChangeFromControl(1, 0.5);
    EXPECT_EQ(plugin.GetParam(1)->Value(), 50.0);
    EXPECT_EQ(plugin.notifications, (std::vector<Notification>{{1, "UI"}}));
    EXPECT_TRUE(controls.values.empty()); // the moving control already shows it
}

TEST_F(DelegateTest, SetParamAndNotifyQueuesNothing) {
    Open();
    plugin.SetParamAndNotify(0, 1.0);
    EXPECT_EQ(plugin.GetParam(0)->Value(), 127.0);
    EXPECT_EQ(plugin.notifications, (std::vector<Notification>{{0, "UI"}}));
    // A full timer period passes, yet no value reaches the controls.
    clock.Advance(kFrameworkTimerMs);
    EXPECT_TRUE(controls.values.empty());
}

TEST_F(DelegateTest, QueuedValuesReachTheControlsNormalisedOnTheNextTick) {
    Open();
    EXPECT_TRUE(plugin.QueueParamForControls(1, 25.0, false));
    // Drive gets a plain 25, which the tick delivers as 25/100 = 0.25; Level's 0.5 is already
    // normalised and arrives unchanged.
    EXPECT_TRUE(plugin.QueueParamForControls(2, 0.5, true)); // normalised: 10 on its way
    EXPECT_TRUE(controls.values.empty());
    clock.Advance(kFrameworkTimerMs);
    ASSERT_EQ(controls.values.size(), 2u);
    EXPECT_EQ(controls.values[0].index, 1);
    EXPECT_DOUBLE_EQ(controls.values[0].value, 0.25);
    EXPECT_EQ(controls.values[1].index, 2);
    EXPECT_DOUBLE_EQ(controls.values[1].value, 0.5);
    // Values delivered by the tick are reported through ParamReachedControls with the source
    // "Editor Delegate".
    EXPECT_EQ(plugin.reached, (std::vector<Notification>{{1, "Editor Delegate"}, {2, "Editor Delegate"}}));
}

TEST_F(DelegateTest, ValueQueuedWhileTheEditorIsClosedIsNotKeptForLater) {
    // Queued before any controls are attached; the next tick does not hold it back, so nothing
    // arrives after Open.
    plugin.QueueParamForControls(0, 100.0, false);
    clock.Advance(kFrameworkTimerMs);
    Open();
    clock.Advance(kFrameworkTimerMs);
    EXPECT_TRUE(controls.values.empty());
    EXPECT_TRUE(plugin.reached.empty());
}

TEST_F(DelegateTest, FullParameterQueueDropsTheNewest) {
    Open();
    // Exactly 512 entries are accepted; i % 128 keeps each value inside Gain's 0..127.
    for (int i = 0; i < 512; ++i)
        ASSERT_TRUE(plugin.QueueParamForControls(0, i % 128, false)) << i;
    // The 513th value is refused while the earlier 512 stay queued.
    EXPECT_FALSE(plugin.QueueParamForControls(1, 1.0, false));
    clock.Advance(kFrameworkTimerMs);
    EXPECT_EQ(controls.values.size(), 512u);
    // The last delivered value is still for index 0, which shows the refused one for index 1 never
    // arrived.
    EXPECT_EQ(controls.values.back().index, 0);
}

TEST_F(DelegateTest, TickDrainsParametersThenMidiThenSysExThenRunsIdle) {
    Open();
    // The five-byte SysEx is logged as "sysex 5", and 0xB0 is logged as "midi 176".
    const std::uint8_t sysex[] = {0xF0, 0x00, 0x51, 0x21, 0xF7};
    const std::uint8_t cc[] = {0xB0, 0x01, 0x02};
    plugin.AcceptMidiInput(sysex, sizeof sysex);
    plugin.AcceptMidiInput(cc, sizeof cc);
    plugin.BlockStep(nullptr, kProcessBlockFrames); // the audio thread moves them on
    plugin.QueueParamForControls(2, 5.0, false);
    // Nothing reaches the editor before the timer ticks.
    EXPECT_TRUE(plugin.events.empty());
    clock.Advance(kFrameworkTimerMs);
    // Within one tick, parameters come first, then short MIDI, then SysEx, and idle comes last,
    // whatever order they were queued in.
    EXPECT_EQ(plugin.events, (std::vector<std::string>{"param 2", "midi 176", "sysex 5", "idle"}));
}

TEST_F(DelegateTest, IdleRunsEveryTickWithTheEditorClosed) {
    // Five periods give five idle calls with no controls attached.
    clock.Advance(5 * kFrameworkTimerMs);
    EXPECT_EQ(plugin.events, std::vector<std::string>(5, "idle"));
}

TEST_F(DelegateTest, PushAllValuesSendsEveryParameterInOrder) {
    Open();
    plugin.PushAllValuesToControls();
    ASSERT_EQ(controls.values.size(), 3u);
    // Gain 64/127, Drive 0/100 = 0, Level 10/20 = 0.5.
    const double expected[] = {64.0 / 127.0, 0.0, 0.5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(controls.values[i].index, i);
        EXPECT_DOUBLE_EQ(controls.values[i].value, expected[i]);
    }
}

TEST_F(DelegateTest, UnserializeNotifiesEveryParameterInOrderWithSourcePreset) {
    // Three doubles make a 24-byte buffer, read from offset 0.
    const double values[] = {1.0, 2.0, 3.0};
    std::vector<std::uint8_t> full(sizeof values);
    std::memcpy(full.data(), values, sizeof values);
    const std::vector<Notification> all = {{0, "Preset"}, {1, "Preset"}, {2, "Preset"}};

    // Returns the number of bytes consumed: 3 × 8 = 24.
    EXPECT_EQ(plugin.UnserializeParams(full, 0), 24);
    EXPECT_EQ(plugin.notifications, all);
    EXPECT_EQ(plugin.reached, all);
    EXPECT_EQ(plugin.GetParam(2)->Value(), 3.0);

    // A short buffer sets what it holds, still notifies every parameter, and returns -1.
    plugin.notifications.clear();
    // Twelve bytes hold one whole double and half of the next, so only parameter 0 can be set.
    const std::vector<std::uint8_t> shortBuffer(full.begin(), full.begin() + 12);
    plugin.GetParam(0)->SetValue(9.0);
    EXPECT_EQ(plugin.UnserializeParams(shortBuffer, 0), -1);
    // Parameter 0 goes from 9 back to the buffer's 1.0.
    EXPECT_EQ(plugin.GetParam(0)->Value(), 1.0);
    EXPECT_EQ(plugin.notifications, all);
}

// The list has three parameters (0..2), so 3, -1 and 7 all lie outside it.
TEST_F(DelegateTest, IndexesOutsideTheListAreIgnored) {
    Open();
    plugin.ParamChangeFromControl(3, 0.5);
    plugin.SetParamAndNotify(-1, 0.5);
    // The normalised call reports the rejection; the plain call's result is not checked, and both
    // must leave nothing queued.
    EXPECT_FALSE(plugin.QueueParamForControls(7, 0.5, true));
    plugin.QueueParamForControls(7, 0.5, false);
    clock.Advance(kFrameworkTimerMs);
    EXPECT_TRUE(plugin.notifications.empty());
    EXPECT_TRUE(controls.values.empty());
}

// Stores each send as its bytes; a short message is stored as status, data1, data2.
class RecordingOutput : public IMidiOutput {
public:
    bool SendSysEx(const std::uint8_t* bytes, std::size_t size) override {
        sent.emplace_back(bytes, bytes + size);
        return true;
    }
    bool SendShortMessage(const MidiShortMessage& msg) override {
        sent.push_back({msg.status, msg.data1, msg.data2});
        return true;
    }
    std::vector<std::vector<std::uint8_t>> sent;
};

TEST_F(DelegateTest, SendsNeedAnOutputObject) {
    const std::uint8_t bytes[] = {0xF0, 0x00, 0x51, 0x21, 0x03, 0x5F, 0x0A, 0xF7};
    const SysExMessage msg{0, 8, bytes};
    // With no output object set, both sends return false.
    EXPECT_FALSE(plugin.EditorSendsSysex(msg));
    EXPECT_FALSE(plugin.SendMidiMsg(MidiShortMessage{0, 0xC0, 1, 0}));

    RecordingOutput output;
    plugin.SetMidiOutput(&output);
    EXPECT_TRUE(plugin.EditorSendsSysex(msg));
    EXPECT_TRUE(plugin.SendMidiMsg(MidiShortMessage{0, 0xC0, 1, 0}));
    ASSERT_EQ(output.sent.size(), 2u);
    EXPECT_EQ(output.sent[0], std::vector<std::uint8_t>(bytes, bytes + 8));
    EXPECT_EQ(output.sent[1], (std::vector<std::uint8_t>{0xC0, 1, 0}));
}

} // namespace
} // namespace tolvane
