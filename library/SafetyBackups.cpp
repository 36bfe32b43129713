/*
 * Names, finds and prunes safety backup files. SafetyBackupName writes local time as a fixed-width
 * stamp, so that names sort by time. NewSafetyBackupPath probes for a name not yet taken.
 * ListSafetyBackups recognises backups through StampOf, rebuilds a readable time and sorts the
 * list newest first. PruneSafetyBackups relies on that order and deletes everything after the
 * first kept entries.
 */
#include "library/SafetyBackups.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ctime>

namespace tolvane {
namespace {

constexpr const char* kPrefix = "Safety ";
constexpr const char* kExtension = ".dvb";
// "YYYY-MM-DD HH-MM-SS"
constexpr std::size_t kStampLength = 19;

std::tm LocalTime(std::chrono::system_clock::time_point when) {
    // On Windows localtime_s is used and elsewhere localtime_r. If the conversion fails, the
    // zero-initialised tm is returned.
    const std::time_t t = std::chrono::system_clock::to_time_t(when);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

// The stamp of a safety backup's file name, or empty when the name is not one.
std::string StampOf(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    const std::string prefix = kPrefix;
    // The shortest accepted name is 7 + 19 + 4 = 30 characters: the prefix, the stamp and ".dvb".
    // Names with a " 2" suffix still pass, because only the 19 characters after the prefix are
    // checked.
    if (name.size() < prefix.size() + kStampLength + 4 || name.compare(0, prefix.size(), prefix) != 0 ||
        file.extension() != kExtension)
        return {};
    const std::string stamp = name.substr(prefix.size(), kStampLength);
    // In the shape, each 'd' accepts any digit and every other character must match exactly. So
    // "2026-12-12 14:05:09" fails at index 13.
    static constexpr char kShape[] = "dddd-dd-dd dd-dd-dd";
    for (std::size_t i = 0; i < kStampLength; ++i) {
        const bool digit = std::isdigit(static_cast<unsigned char>(stamp[i])) != 0;
        if (kShape[i] == 'd' ? !digit : stamp[i] != kShape[i]) return {};
    }
    return stamp;
}

} // namespace

std::filesystem::path SafetyBackupFolder(const std::filesystem::path& dataFolder) {
    return dataFolder / kSafetyBackupFolder;
}

std::string SafetyBackupName(std::chrono::system_clock::time_point when) {
    const std::tm t = LocalTime(when);
    char name[64];
    // Zero-padded fixed widths keep the stamp exactly 19 characters, which StampOf depends on.
    std::snprintf(name, sizeof name, "%s%04d-%02d-%02d %02d-%02d-%02d%s", kPrefix, t.tm_year + 1900,
                  t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, kExtension);
    return name;
}

std::filesystem::path NewSafetyBackupPath(const std::filesystem::path& dataFolder,
                                          std::chrono::system_clock::time_point when) {
    const std::filesystem::path folder = SafetyBackupFolder(dataFolder);
    const std::filesystem::path first = folder / SafetyBackupName(when);
    std::error_code ignored;
    // A failed existence check counts as "not there".
    if (!std::filesystem::exists(first, ignored)) return first;
    const std::string stem = first.stem().string();
    // The loop has no upper bound and stops at the first free name, for example "Safety 2026-12-12
    // 14-05-09 2.dvb".
    for (int n = 2;; ++n) {
        const auto next = folder / (stem + " " + std::to_string(n) + kExtension);
        if (!std::filesystem::exists(next, ignored)) return next;
    }
}

std::vector<SafetyBackupEntry> ListSafetyBackups(const std::filesystem::path& dataFolder) {
    std::vector<SafetyBackupEntry> found;
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(SafetyBackupFolder(dataFolder), error)) {
        const std::string stamp = StampOf(item.path());
        if (stamp.empty() || !item.is_regular_file(error)) continue;
        SafetyBackupEntry entry;
        entry.path = item.path();
        // The date as written, the time with colons again.
        entry.madeAt =
            stamp.substr(0, 11) + stamp.substr(11, 2) + ":" + stamp.substr(14, 2) + ":" + stamp.substr(17, 2);
        entry.size = item.file_size(error);
        found.push_back(std::move(entry));
    }
    // The name sorts by time; a " 2" of the same second after the plain name.
    std::sort(found.begin(), found.end(), [](const SafetyBackupEntry& a, const SafetyBackupEntry& b) {
        // The descending comparison of stems puts the newest backup first. Within one second, "X
        // 2" comes before "X", because it is longer and starts the same way.
        return a.path.stem().string() > b.path.stem().string();
    });
    return found;
}

int PruneSafetyBackups(const std::filesystem::path& dataFolder, std::size_t kept) {
    const auto all = ListSafetyBackups(dataFolder);
    int deleted = 0;
    // With 7 backups and kept = 5, indices 5 and 6 are deleted. When kept is at least the count,
    // nothing is deleted.
    for (std::size_t i = kept; i < all.size(); ++i) {
        std::error_code error;
        // Only removals that succeed are counted.
        if (std::filesystem::remove(all[i].path, error)) ++deleted;
    }
    return deleted;
}

} // namespace tolvane
