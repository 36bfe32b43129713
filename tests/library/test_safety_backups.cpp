// Safety backups in the data folder: their names by date and time, the list
// newest first, and the rule that only the newest five are kept.

#include "library/SafetyBackups.h"

#include "LibraryTempFolder.h"

#include <gtest/gtest.h>

#include <ctime>

namespace tolvane::testing {
namespace {

// Builds the expected times from local calendar fields through mktime, so the names checked below
// come out the same in any time zone; tm_isdst = -1 lets mktime work out daylight saving for the
// date itself instead of being told, so a summer date is not shifted by an hour.
std::chrono::system_clock::time_point LocalTime(int year, int month, int day, int hour, int minute,
                                                int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_isdst = -1;
    return std::chrono::system_clock::from_time_t(std::mktime(&t));
}

// Creates the parent folders first, because the backup folder does not exist yet inside a fresh
// temporary folder; the size lets the listing's reported size be checked.
void Touch(const std::filesystem::path& path, std::size_t size = 3) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << std::string(size, 'x');
}

TEST(SafetyBackups, NamedByLocalDateAndTimeAndNeverReplaceOneAnother) {
    const auto when = LocalTime(2026, 3, 7, 9, 5, 1);
    EXPECT_EQ(SafetyBackupName(when), "Safety 2026-03-07 09-05-01.dvb");

    TempFolder data;
    const auto first = NewSafetyBackupPath(data.Path(), when);
    EXPECT_EQ(first, data.Path() / "Safety Backups" / "Safety 2026-03-07 09-05-01.dvb");
    // A name counts as taken only once a file exists there; without this the next call would hand
    // back the same path.
    Touch(first);
    // Two within one second: the second one gets a number.
    const auto second = NewSafetyBackupPath(data.Path(), when);
    EXPECT_EQ(second.filename(), "Safety 2026-03-07 09-05-01 2.dvb");
    Touch(second);
    // With both the plain name and the " 2" name on disk, the next free number is 3.
    EXPECT_EQ(NewSafetyBackupPath(data.Path(), when).filename(), "Safety 2026-03-07 09-05-01 3.dvb");
}

TEST(SafetyBackups, ListedNewestFirstWithDateAndSizeOthersLeftOut) {
    TempFolder data;
    const auto folder = SafetyBackupFolder(data.Path());
    Touch(folder / "Safety 2026-01-02 10-00-00.dvb", 100);
    Touch(folder / "Safety 2026-12-31 23-59-59.dvb", 200);
    Touch(folder / "Safety 2026-01-02 10-00-00 2.dvb", 300);
    // Not safety backups: another name, another extension, a broken stamp.
    Touch(folder / "mine.dvb");
    Touch(folder / "Safety 2026-01-02 10-00-00.txt");
    // The month has one digit here, so the stamp does not match the fixed pattern and the file is
    // left out.
    Touch(folder / "Safety 2026-1-02 10-00-00.dvb");

    const auto list = ListSafetyBackups(data.Path());
    ASSERT_EQ(list.size(), 3u);
    // The stamp's time is shown with colons, although the file name uses dashes.
    EXPECT_EQ(list[0].madeAt, "2026-12-31 23:59:59");
    EXPECT_EQ(list[0].size, 200u);
    // The numbered copy comes before the plain one made in the same second.
    EXPECT_EQ(list[1].path.filename(), "Safety 2026-01-02 10-00-00 2.dvb");
    EXPECT_EQ(list[2].path.filename(), "Safety 2026-01-02 10-00-00.dvb");
    EXPECT_EQ(list[2].madeAt, "2026-01-02 10:00:00");
    // A data folder that does not exist gives an empty list rather than failing.
    EXPECT_TRUE(ListSafetyBackups(data.Path() / "nowhere").empty());
}

TEST(SafetyBackups, OnlyTheNewestFiveAreKept) {
    const struct {
        int existing;
        int deleted;
    } cases[] = {{0, 0}, {5, 0}, {6, 1}, {9, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.existing);
        TempFolder data;
        const auto folder = SafetyBackupFolder(data.Path());
        // Made on successive days, written in no particular order.
        for (int k = c.existing; k >= 1; --k)
            Touch(folder / SafetyBackupName(LocalTime(2026, 5, k, 12, 0, 0)));
        Touch(folder / "keep me.dvb");
        EXPECT_EQ(PruneSafetyBackups(data.Path()), c.deleted);
        const auto left = ListSafetyBackups(data.Path());
        ASSERT_EQ(left.size(), static_cast<std::size_t>(std::min(c.existing, 5)));
        for (std::size_t i = 0; i < left.size(); ++i)
            EXPECT_EQ(left[i].path.filename(),
                      SafetyBackupName(LocalTime(2026, 5, c.existing - static_cast<int>(i), 12, 0, 0)));
        // Pruning looks only at safety backup names, so another .dvb file in the same folder
        // survives.
        EXPECT_TRUE(std::filesystem::exists(folder / "keep me.dvb"));
    }
}

} // namespace
} // namespace tolvane::testing
