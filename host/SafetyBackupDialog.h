#pragma once
// File > "Restore Safety Backup...": the safety backups in the data folder,
// newest first, with their date and size; the chosen one is restored with
// Import All (which asks before it overwrites the presets).

#include <QDialog>

#include <filesystem>
#include <optional>

class QListWidget;
class QPushButton;

namespace tolvane {

class SafetyBackupDialog : public QDialog {
public:
    SafetyBackupDialog(const std::filesystem::path& dataFolder, QWidget* parent = nullptr);

    QListWidget* List() const { return list_; }
    QPushButton* RestoreButton() const { return restore_; }
    // The file chosen, once the dialog was accepted.
    std::optional<std::filesystem::path> Chosen() const;

private:
    QListWidget* list_;
    QPushButton* restore_;
};

} // namespace tolvane
