#pragma once
// Safety backups: before a transfer that overwrites what the pedal holds
// (Import All, a set import, a firmware update) its whole state is exported
// into the "Safety Backups" folder of the data folder. The files are named by
// the date and time they were made, so that the name sorts them, and only the
// newest few are kept.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace tolvane {

inline constexpr const char* kSafetyBackupFolder = "Safety Backups";
inline constexpr std::size_t kSafetyBackupsKept = 5;

struct SafetyBackupEntry {
    std::filesystem::path path;
    // "2026-12-12 14:05:09", from the file's name.
    std::string madeAt;
    std::uintmax_t size = 0;
};

std::filesystem::path SafetyBackupFolder(const std::filesystem::path& dataFolder);

// "Safety 2026-12-12 14-05-09.dvb" for that local time (no colons: the name
// must be valid on every system the program runs on).
std::string SafetyBackupName(std::chrono::system_clock::time_point when);

// A path in the folder for a backup made now (or at when); a name already
// taken within the same second gets " 2", " 3" ... appended.
std::filesystem::path NewSafetyBackupPath(const std::filesystem::path& dataFolder,
                                          std::chrono::system_clock::time_point when);

// The safety backups in the folder, newest first; files not named as above
// are left out.
std::vector<SafetyBackupEntry> ListSafetyBackups(const std::filesystem::path& dataFolder);

// Deletes all but the newest kept safety backups; the number deleted.
int PruneSafetyBackups(const std::filesystem::path& dataFolder, std::size_t kept = kSafetyBackupsKept);

} // namespace tolvane
