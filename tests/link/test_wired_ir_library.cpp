// What the IR library page asks of the link: the pedal's names of a bank the
// IR slot view does not show, and a rename that re-sends a slot's record.

#include "LinkFixture.h"

#include "device/IrUploadRecord.h"
#include "protocol/ParamTable.h"
#include "protocol/SysexConstants.h"

namespace tolvane::testing {
namespace {

std::string NameIn(const sim::IrData& record) {
    return ir::TrimName(
        std::string(record.begin() + ir::kNameOffset, record.begin() + ir::kNameOffset + ir::kNameLength));
}

// The names of bank 0 read while the slot view shows bank 1: the library
// learns them (on the clock, without allocating), the slot view's rows keep
// bank 1's names.
TEST(WiredIrLibrary, NamesOfAnotherBankLeaveTheSlotViewAlone) {
    WiredEditorAndPedal side;
    side.Connect();
    const Param* bank = side.tolvane->GetParam(kParamCustomIrBank);
    side.tolvane->ParamChangeFromControl(kParamCustomIrBank, bank->NormalFromValue(1));
    side.Pump();
    const auto& shown = side.tolvane->Transfers().slotViewName;
    ASSERT_EQ(shown(32 + 3), "Empty Slot 4");
    EXPECT_FALSE(side.Wiring().PedalIrName(3));

    const int before = side.Wiring().PedalNamesArrived();
    const std::size_t mark = side.wire.sent.size();
    side.Wiring().Download().RequestNames(0);
    side.Pump();
    std::vector<int> asked;
    for (const auto& m : side.SentWith(sysex::command::kRequestIrNameBlock, mark))
        asked.push_back(m[7]);
    EXPECT_EQ(asked, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(side.Wiring().PedalNamesArrived() - before, 32);
    EXPECT_EQ(side.Wiring().PedalIrName(3), NameIn(side.pedal.State().userIrs[3]));
    EXPECT_EQ(side.Wiring().PedalIrName(20), "Empty Slot 21");
    EXPECT_EQ(shown(32 + 3), "Empty Slot 4");
}

// A rename goes to the pedal as the slot's whole record under the new name.
// The IR position last imported into is not the renamed slot's: its row and
// the name Store preset carries stay as they were.
TEST(WiredIrLibrary, RenameResendsTheRecordAndTouchesOnlyTheSlotsRows) {
    WiredEditorAndPedal side;
    side.Connect();
    side.tolvane->SetIrEditTargets(true, false); // an import into position 7 went before
    ir::RecordBytes record{};
    std::copy(side.pedal.State().userIrs[3].begin(), side.pedal.State().userIrs[3].end(), record.begin());
    const std::size_t mark = side.screen.calls.size();

    side.Wiring().RenameUserIr(3, record, "Greenback Dark");
    side.Tick(15);

    const sim::IrData& stored = side.pedal.State().userIrs[3];
    EXPECT_EQ(NameIn(stored), "Greenback Dark");
    EXPECT_TRUE(
        std::equal(stored.begin() + ir::kSamplesOffset, stored.end(), record.begin() + ir::kSamplesOffset));
    EXPECT_EQ(side.tolvane->Transfers().slotViewName(3), "Greenback Dark");
    for (std::size_t i = mark; i < side.screen.calls.size(); ++i)
        EXPECT_EQ(side.screen.calls[i].find("text 69"), std::string::npos) << side.screen.calls[i];
}

} // namespace
} // namespace tolvane::testing
