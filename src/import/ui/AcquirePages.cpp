/*
 * Builds the acquire wizard's three pages as Qt widgets: picking photos from a device's folders,
 * choosing the destination folder, and following the copy. The picker and progress pages each
 * register a handler with the platform message loop, hand its handle to the browse manager and the
 * list model, and get their listing, thumbnail and copy notices back through it until their
 * destructors unregister it. Checked folders go through FolderChecks into a browse listing shown
 * in the file-list model, whose checked table the progress page copies when it activates. The
 * picker and destination pages keep a flag so their first-time setup runs once.
 */
#include "import/ui/AcquirePages.h"

#include "files/browse/BrowseManager.h"
#include "files/draw/ThumbnailManager.h"
#include "import/ImportReport.h"
#include "import/Strings.h"
#include "import/ui/AcquireWizard.h"
#include "import/ui/DirTreeCtrl.h"
#include "import/ui/FolderPickerDlg.h"
#include "platform/MessageBox.h"
#include "platform/Messages.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "platform/Volumes.h"
#include "widgets/FileListCtrl.h"
#include "widgets/FileListModel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include <set>

namespace importing {
namespace {

QLabel* Text(const char* text, QWidget* parent) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    label->setWordWrap(true);
    return label;
}

// Parent folder of a path: "/a/b.jpg" gives "/a", "/b.jpg" gives "/", and a name without a slash
// gives an empty string.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

// ---------------------------------------------------------------- page 1

CAcqWizSelectFile::CAcqWizSelectFile(CAcquireWizard& wizard)
    : QWidget(nullptr), m_wizard(wizard),
      m_model(std::make_unique<CFileListModel>(&wizard.Context().browse.Registry())) {
    setObjectName(QStringLiteral("SelectPhotosPage"));
    // The handle returned here goes to the model and the browse manager, so their notices reach
    // OnMessage.
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    m_model->SetCheckMode(true, m_handle);
    m_model->SetReadOnly(true);

    m_deviceCombo = new QComboBox(this);
    m_deviceCombo->setObjectName(QStringLiteral("DeviceCombo"));
    m_tree = new CDirTreeCtrl(true, this);
    m_tree->setObjectName(QStringLiteral("FolderTree"));
    m_list =
        new CFileListCtrl(*m_model, wizard.Context().thumbnails, wizard.Context().settings, this);
    m_list->SetZoomAllowed(false);
    m_selectAll = new QPushButton(QString::fromUtf8(kSelectAllText), this);
    m_selectAll->setObjectName(QStringLiteral("SelectAll"));
    m_clear = new QPushButton(QString::fromUtf8(kClearSelectionText), this);
    m_clear->setObjectName(QStringLiteral("ClearSelection"));
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Status"));

    auto* left = new QVBoxLayout;
    left->addWidget(Text(kSelectDeviceText, this));
    left->addWidget(m_deviceCombo);
    left->addWidget(Text(kSelectFoldersText, this));
    left->addWidget(m_tree, 1);
    auto* right = new QVBoxLayout;
    right->addWidget(Text(kSelectImagesText, this));
    right->addWidget(m_list, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_selectAll);
    buttons->addWidget(m_clear);
    buttons->addWidget(m_status, 1);
    right->addLayout(buttons);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(left, 2);
    layout->addLayout(right, 5);

    connect(m_deviceCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnDeviceChanged(index); });
    m_tree->SetOnCheckChanged(
        [this](const std::string& folder, bool checked) { OnFolderChecked(folder, checked); });
    connect(m_selectAll, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(m_clear, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // Sets the status line and the wizard buttons before any device is listed, while no photo is
    // checked yet.
    UpdateStatus();
}

CAcqWizSelectFile::~CAcqWizSelectFile() {
    platform::MessageLoop::Instance().Unregister(m_handle);
    // Qt would delete the child list only in ~QWidget, after the m_model member is already
    // destroyed; deleting it here frees the list while its model still exists.
    delete m_list; // before the model it shows
}

// Copies the model's checked table into a vector, in table order.
std::vector<CFileObjectPtr> CAcqWizSelectFile::Checked() const {
    const CFileObjectRefTable& table = m_model->CheckedTable();
    std::vector<CFileObjectPtr> checked;
    checked.reserve(static_cast<std::size_t>(table.GetCount()));
    for (int i = 0; i < table.GetCount(); ++i) {
        checked.push_back(table.GetAt(i));
    }
    return checked;
}

void CAcqWizSelectFile::Activate() {
    ORVANTA_ASSERT_UI_THREAD();
    // Only the first activation lists devices; later visits keep the device, folders and checks as
    // they were left.
    if (m_activated) {
        return;
    }
    m_activated = true;
    m_devices = AcquireDevices(platform::ListVolumes());
    // With no device the combo stays empty and nothing is listed.
    if (m_devices.empty()) {
        platform::ShowMessageBox(kDriveListError, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Error);
        return;
    }
    // The blocker keeps addItem and setCurrentIndex from calling OnDeviceChanged for each entry;
    // the chosen device is loaded once by the explicit call below.
    const QSignalBlocker quiet(m_deviceCombo);
    for (const AcquireDevice& device : m_devices) {
        const QIcon icon = style()->standardIcon(device.removable ? QStyle::SP_DriveFDIcon
                                                                  : QStyle::SP_DriveHDIcon);
        m_deviceCombo->addItem(icon, QString::fromStdString(device.name),
                               QString::fromStdString(device.path));
    }
    const int picked = PickDevice(m_devices, m_wizard.DevicePath());
    m_deviceCombo->setCurrentIndex(picked);
    OnDeviceChanged(picked);
}

void CAcqWizSelectFile::OnDeviceChanged(int index) {
    ORVANTA_ASSERT_UI_THREAD();
    // Qt signals -1 when the combo has no current item; such indexes are ignored.
    if (index < 0 || index >= static_cast<int>(m_devices.size())) {
        return;
    }
    const AcquireDevice& device = m_devices[static_cast<std::size_t>(index)];
    // The last device's listing reports no more.
    m_wizard.Context().browse.StopListing();
    m_listing = false;
    m_model->SetLoading(false);
    // Folder state and the shown table are cleared before the new root is set, so nothing of the
    // previous device stays checked or listed.
    m_folders.Reset();
    m_model->ShowTable(CFileObjectRefTable());
    m_list->OnTableShown();
    m_tree->SetRoot(device.path, device.name);
    // A camera's folders are checked at once, so its photos show checked.
    for (const std::string& folder : CameraFolders(device.path)) {
        m_tree->SetFolderChecked(folder, true);
    }
    UpdateStatus();
}

void CAcqWizSelectFile::OnFolderChecked(const std::string& folder, bool checked) {
    ORVANTA_ASSERT_UI_THREAD();
    // Only a real change of the checked folders restarts the listing; repeating the same state
    // lists nothing.
    if (m_folders.SetChecked(folder, checked)) {
        ListCheckedFolders();
    }
}

void CAcqWizSelectFile::ListCheckedFolders() {
    // The list empties at once and fills again when kMsgListingReady arrives.
    m_model->ShowTable(CFileObjectRefTable());
    m_list->OnTableShown();
    // With no folder checked, any running listing is stopped and the page settles with an empty
    // list.
    if (m_folders.Checked().empty()) {
        m_wizard.Context().browse.StopListing();
        m_listing = false;
        m_model->SetLoading(false);
        UpdateStatus();
        return;
    }
    m_listing = true;
    m_model->SetLoading(true);
    m_wizard.Context().browse.BrowseFolders(m_folders.Checked(), m_handle, true);
}

void CAcqWizSelectFile::OnListingReady() {
    CBrowseManager& browse = m_wizard.Context().browse;
    {
        // The lock is held only while the table is taken, not while the list and status update.
        std::lock_guard lock(browse.ListingLock());
        m_model->ShowTable(browse.ListingTable());
    }
    m_listing = false;
    m_model->SetLoading(false);
    m_list->OnTableShown();
    // First-time folders get all their photos checked only now that those photos are in the model;
    // folders checked again keep their earlier per-photo checks.
    for (const std::string& folder : m_folders.TakePending()) {
        m_model->SetFolderChecked(folder, true);
    }
    UpdateStatus();
    // Thumbnails start after the table is shown; each finished one comes as kMsgItemReady with its
    // row in wParam and redraws that row.
    browse.StartThumbnails(m_handle);
}

void CAcqWizSelectFile::SelectAll(bool checked) {
    ORVANTA_ASSERT_UI_THREAD();
    m_model->SetAllChecked(checked);
    UpdateStatus();
}

void CAcqWizSelectFile::UpdateStatus() {
    // Folders are counted by distinct parent path: "/d/a/1.jpg", "/d/a/2.jpg" and "/d/b/3.jpg"
    // give 3 photos from 2 folders.
    std::set<std::string> folders;
    const std::vector<CFileObjectPtr> checked = Checked();
    for (const CFileObjectPtr& file : checked) {
        folders.insert(FolderOf(file->GetFullPath()));
    }
    const SelectionStatus status =
        StatusOf(static_cast<int>(checked.size()), static_cast<int>(folders.size()));
    m_status->setText(QString::fromStdString(status.text));
    // The wizard's buttons follow the new count, so Next turns on or off with it.
    m_wizard.UpdateButtons();
}

std::intptr_t CAcqWizSelectFile::OnMessage(const platform::Message& message) {
    switch (message.id) {
    case platform::kMsgListingReady:
        OnListingReady();
        break;
    case platform::kMsgItemReady:
        m_list->RedrawItem(static_cast<int>(message.wParam));
        break;
    case platform::kMsgCheckToggled:
        UpdateStatus();
        break;
    default:
        break;
    }
    // Every message gets 0 back, whether handled or not.
    return 0;
}

// ---------------------------------------------------------------- page 2

CAcqWizChooseDest::CAcqWizChooseDest(CAcquireWizard& wizard) : QWidget(nullptr), m_wizard(wizard) {
    setObjectName(QStringLiteral("ChooseDestinationPage"));
    m_combo = new QComboBox(this);
    m_combo->setObjectName(QStringLiteral("DestinationCombo"));
    m_browse = new QPushButton(QString::fromUtf8(kBrowseText), this);
    m_browse->setObjectName(QStringLiteral("Browse"));
    m_delete = new QCheckBox(QString::fromUtf8(kDeleteFromDeviceText), this);
    m_delete->setObjectName(QStringLiteral("DeleteFromDevice"));

    auto* row = new QHBoxLayout;
    row->addWidget(m_combo, 1);
    row->addWidget(m_browse);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(kDestinationLabel, this));
    layout->addLayout(row);
    layout->addSpacing(12);
    layout->addWidget(m_delete);
    layout->addSpacing(12);
    layout->addWidget(Text(kStartImportHint, this));
    layout->addStretch(1);

    connect(m_browse, &QPushButton::clicked, this, [this] { Browse(); });
    // The choice is written straight into the wizard, where the progress page reads it when the
    // copy starts.
    connect(m_delete, &QCheckBox::toggled, this,
            [this](bool on) { m_wizard.SetDeleteFromDevice(on); });
}

void CAcqWizChooseDest::Activate() {
    ORVANTA_ASSERT_UI_THREAD();
    // The Pictures folder becomes the default only on the first visit and only when no destination
    // is set yet.
    if (!m_activated) {
        m_activated = true;
        if (m_wizard.Destination().empty()) {
            m_wizard.SetDestination(platform::PicturesDirectory());
        }
    }
    // Rebuilt on every visit so the combo shows the wizard's current destination.
    ShowDestination();
}

void CAcqWizChooseDest::ShowDestination() {
    // The combo only ever holds one entry, the current destination.
    m_combo->clear();
    m_combo->addItem(style()->standardIcon(QStyle::SP_DirIcon),
                     QString::fromStdString(m_wizard.Destination()));
}

void CAcqWizChooseDest::Browse() {
    ORVANTA_ASSERT_UI_THREAD();
    CFolderPickerDlg picker(m_wizard.Destination(), this);
    // When the picker is cancelled the destination stays as it was.
    if (picker.exec() == QDialog::Accepted) {
        m_wizard.SetDestination(picker.Folder());
        ShowDestination();
    }
}

// ---------------------------------------------------------------- page 3

// The photo last imported, drawn by the thumbnail painter.
class CAcqWizProgress::ThumbnailArea : public QWidget {
public:
    ThumbnailArea(const CThumbnailManager* thumbnails, QWidget* parent)
        : QWidget(parent), m_thumbnails(thumbnails) {
        setObjectName(QStringLiteral("ImportThumbnail"));
        // Fixed size; the thumbnail is drawn in a cell inset 5 pixels from the edges.
        setFixedSize(170, 170);
    }
    void Show(CFileObjectPtr photo) {
        m_photo = std::move(photo);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        // With no photo yet, or no thumbnail manager, only the background is painted.
        if (m_photo && m_thumbnails != nullptr) {
            m_thumbnails->Draw(*m_photo, painter, palette().window().color(),
                               CellRect{5, 5, width() - 5, height() - 5}, 1);
        }
    }

private:
    const CThumbnailManager* m_thumbnails;
    CFileObjectPtr m_photo;
};

CAcqWizProgress::CAcqWizProgress(CAcquireWizard& wizard) : QWidget(nullptr), m_wizard(wizard) {
    setObjectName(QStringLiteral("ImportingPage"));
    m_handle = platform::MessageLoop::Instance().Register(
        [this](const platform::Message& message) { return OnMessage(message); });
    m_thumbnail = new ThumbnailArea(wizard.Context().thumbnails, this);
    m_fileName = new QLabel(this);
    m_fileName->setObjectName(QStringLiteral("FileName"));
    m_fileName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_bar = new QProgressBar(this);
    m_bar->setObjectName(QStringLiteral("ImportProgress"));
    m_importedText = new QLabel(this);
    m_importedText->setObjectName(QStringLiteral("ImportedCount"));
    m_totalText = new QLabel(this);
    m_totalText->setObjectName(QStringLiteral("TotalCount"));
    m_browseBox = new QCheckBox(QString::fromUtf8(kBrowseDestinationText), this);
    m_browseBox->setObjectName(QStringLiteral("BrowseDestination"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Text(kPleaseWaitText, this));
    layout->addWidget(m_thumbnail, 0, Qt::AlignHCenter);
    layout->addWidget(m_fileName);
    layout->addWidget(m_bar);
    layout->addWidget(m_importedText);
    layout->addWidget(m_totalText);
    layout->addStretch(1);
    layout->addWidget(m_browseBox);
    connect(m_browseBox, &QCheckBox::toggled, this,
            [this](bool on) { m_wizard.SetBrowseDestination(on); });
}

CAcqWizProgress::~CAcqWizProgress() {
    platform::MessageLoop::Instance().Unregister(m_handle);
}

void CAcqWizProgress::Activate() {
    ORVANTA_ASSERT_UI_THREAD();
    CFileObjectRefTable imports;
    CFileObjectTable& table = imports;
    // The photos are taken from the picker page's checked set at this moment; checks changed later
    // do not alter a running copy.
    for (const CFileObjectPtr& photo : m_wizard.SelectPage()->Checked()) {
        table.Add(photo);
    }
    // Each activation resets the numbers, index, finish flag and problem text, so a new run starts
    // from zero.
    m_progress = ImportProgress(imports.GetCount());
    m_currentIndex = -1;
    m_finished = false;
    m_problems.clear();
    m_fileName->clear();
    m_thumbnail->Show({});
    // The maximum of at least 1 keeps the range non-empty when nothing is to be copied; a 0 to 0
    // range would make Qt show a busy bar.
    m_bar->setRange(0, std::max(1, m_progress.Total()));
    ShowNumbers();
    // The copy starts only after the numbers show zero; its notices come back to this page's
    // handle.
    m_wizard.Context().browse.CopyIntoFolder(m_handle, m_wizard.Destination(), imports,
                                             m_wizard.DeleteFromDevice());
}

void CAcqWizProgress::Cancel() {
    ORVANTA_ASSERT_UI_THREAD();
    // After the copy is stopped, browsing at Finish is turned off and its box unchecked and
    // disabled; the blocker keeps setChecked from calling SetBrowseDestination a second time.
    m_wizard.Context().browse.StopCopying();
    m_wizard.SetBrowseDestination(false);
    const QSignalBlocker quiet(m_browseBox);
    m_browseBox->setChecked(false);
    m_browseBox->setEnabled(false);
}

void CAcqWizProgress::ShowNumbers() {
    m_totalText->setText(QString::fromStdString(m_progress.TotalText()));
    m_importedText->setText(QString::fromStdString(m_progress.ImportedText()));
    m_bar->setValue(m_progress.BarPosition());
}

// index is the photo's row in the browse manager's copy table; handled counts the files done so
// far, copied or failed.
void CAcqWizProgress::OnPhotoImported(int index, int handled) {
    m_currentIndex = index;
    m_progress.OnPhotoImported(handled);
    CBrowseManager& browse = m_wizard.Context().browse;
    CFileObjectPtr photo;
    {
        std::lock_guard lock(browse.ListingLock());
        photo = browse.CopyTable().GetAt(index);
    }
    // Only images update the thumbnail and file name; other files only move the numbers.
    if (photo && photo->isimage) {
        m_thumbnail->Show(photo);
        m_fileName->setText(QString::fromStdString(photo->GetFullPath()));
    }
    ShowNumbers();
}

void CAcqWizProgress::OnFinished() {
    CBrowseManager& browse = m_wizard.Context().browse;
    CopyReport report;
    {
        std::lock_guard lock(browse.ListingLock());
        report = browse.CopyResults();
    }
    // Set first, so OnMessage drops any notice that comes after the copy's end.
    m_finished = true;
    m_progress.OnFinished(report);
    ShowNumbers();
    // The flow learns of the finish before UpdateButtons, so the buttons it reports include
    // Finish.
    m_wizard.Flow().ImportFinished();
    m_wizard.UpdateButtons();
    // The problem text is kept in m_problems, and the warning is shown only when some photo did
    // not go where it was to go.
    m_problems = ImportProblemText(report);
    if (!m_problems.empty()) {
        platform::ShowMessageBox(m_problems, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
    }
}

std::intptr_t CAcqWizProgress::OnMessage(const platform::Message& message) {
    // Once finished, late item or end notices no longer change the numbers.
    if (m_finished) {
        return 0;
    }
    switch (message.id) {
    case platform::kMsgItemReady:
        OnPhotoImported(static_cast<int>(message.wParam), static_cast<int>(message.lParam));
        break;
    // The copy's end arrives with the same id the picker page takes as a listing's end.
    case platform::kMsgListingReady:
        OnFinished();
        break;
    default:
        break;
    }
    return 0;
}

} // namespace importing
