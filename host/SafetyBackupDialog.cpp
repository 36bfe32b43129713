/*
 * Lists the safety backups found in the data folder, one row per backup with its date and size,
 * and keeps each backup's path on its row so that Chosen can return the file behind the row the
 * user accepted.
 */
#include "host/SafetyBackupDialog.h"

#include "library/SafetyBackups.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace tolvane {
namespace {

// Below 1024 the exact count is shown; above, kilobytes rounded to the nearest: 1536 bytes gives
// (1536 + 512) / 1024 = 2 KB, 1535 gives 1 KB.
QString SizeText(std::uintmax_t bytes) {
    return bytes < 1024 ? QString("%1 bytes").arg(bytes)
                        : QString("%1 KB").arg(static_cast<qulonglong>((bytes + 512) / 1024));
}

} // namespace

SafetyBackupDialog::SafetyBackupDialog(const std::filesystem::path& dataFolder, QWidget* parent)
    : QDialog(parent), list_(new QListWidget(this)) {
    setWindowTitle("Restore Safety Backup");
    auto* layout = new QVBoxLayout(this);
    auto* heading = new QLabel("Safety backups, newest first:", this);
    layout->addWidget(heading);
    for (const auto& entry : ListSafetyBackups(dataFolder)) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(entry.madeAt) + "    " + SizeText(entry.size));
        // The file's path rides on the row under Qt::UserRole; the label is only for reading.
        item->setData(Qt::UserRole, QString::fromStdString(entry.path.string()));
        list_->addItem(item);
    }
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    restore_ = buttons->addButton("&Restore", QDialogButtonBox::AcceptRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The first row, the newest, is made current at once, so Restore works without a click on the
    // list.
    if (list_->count() > 0) list_->setCurrentRow(0);
    // An empty list says when one is made, rather than showing nothing.
    if (list_->count() == 0)
        heading->setText("No safety backup has been made yet. One is made before Import All,\n"
                         "a set import and a firmware update.");
    restore_->setEnabled(list_->count() > 0);
    connect(list_, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
}

// Nothing when the dialog was cancelled or no row is current; otherwise the path stored on the
// current row.
std::optional<std::filesystem::path> SafetyBackupDialog::Chosen() const {
    if (result() != QDialog::Accepted || !list_->currentItem()) return std::nullopt;
    return std::filesystem::path(list_->currentItem()->data(Qt::UserRole).toString().toStdString());
}

} // namespace tolvane
