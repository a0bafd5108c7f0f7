/*
 * Builds the destination folder picker: a CDirTreeCtrl without check boxes, rooted at the home
 * folder, the pictures folder and each device AcquireDevices finds. A path line follows the tree's
 * selection. The start folder is selected when the tree holds it. OK hands the typed path to
 * PrepareDestination and closes only when no error comes back.
 */
#include "import/ui/FolderPickerDlg.h"

#include "import/AcquireDevices.h"
#include "import/Destination.h"
#include "import/Strings.h"
#include "import/ui/DirTreeCtrl.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "platform/Volumes.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace importing {

CFolderPickerDlg::CFolderPickerDlg(const std::string& start, QWidget* parent)
    : QDialog(parent), m_start(start) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("FolderPicker"));
    setWindowTitle(QString::fromUtf8(kPickFolderTitle));
    resize(420, 460);

    // Without check boxes, selecting a folder only selects it.
    m_tree = new CDirTreeCtrl(false, this);
    std::vector<std::pair<std::string, std::string>> roots = {
        {platform::HomeDirectory(), "Home"},
        {platform::PicturesDirectory(), "Pictures"},
    };
    for (const AcquireDevice& device : AcquireDevices(platform::ListVolumes())) {
        roots.emplace_back(device.path, device.name);
    }
    m_tree->SetRoots(roots);
    m_edit = new QLineEdit(QString::fromStdString(start), this);
    m_edit->setObjectName(QStringLiteral("FolderPath"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QString::fromUtf8(kOkText));
    connect(buttons, &QDialogButtonBox::accepted, this, [this] { accept(); });
    connect(buttons, &QDialogButtonBox::rejected, this, [this] { reject(); });
    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, [this] {
        const std::string path = m_tree->SelectedPath();
        // An empty selection leaves whatever was typed.
        if (!path.empty()) {
            m_edit->setText(QString::fromStdString(path));
        }
    });

    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(QString::fromUtf8(kFolderText), this));
    row->addWidget(m_edit, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromUtf8(kPickFolderPrompt), this));
    layout->addWidget(m_tree, 1);
    layout->addLayout(row);
    layout->addWidget(buttons);

    // A start outside every root selects nothing, though the path line still shows it.
    if (QTreeWidgetItem* item = m_tree->Reveal(start)) {
        m_tree->setCurrentItem(item);
        m_tree->scrollToItem(item);
    }
}

void CFolderPickerDlg::accept() {
    ORVANTA_ASSERT_UI_THREAD();
    const DestinationCheck check =
        PrepareDestination(m_edit->text().toStdString(), m_start.empty() ? "/" : m_start);
    if (!check.error.empty()) {
        platform::ShowMessageBox(check.error, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        // On an error the warning is shown and the dialog stays open for another try.
        return;
    }
    // Folder() returns the folder PrepareDestination gave back, not the raw typed text.
    m_folder = check.folder;
    QDialog::accept();
}

} // namespace importing
