#pragma once

// The acquire wizard's pages. Each is the report window of the jobs it
// starts: the picker of the folder listing and the thumbnail job (and of
// the file list's check toggles, 1455), the progress page of the copy job.
// User-interface thread only.

#include "files/objects/FileObject.h"
#include "import/AcquireDevices.h"
#include "import/AcquireFlow.h"
#include "import/FolderChecks.h"
#include "platform/MessageLoop.h"

#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class CDirTreeCtrl;
class CFileListCtrl;
class CFileListModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace importing {

class CAcquireWizard;

// Page 1 (dialog 107): the device, its folders, the photos with checks.
class CAcqWizSelectFile : public QWidget {
public:
    explicit CAcqWizSelectFile(CAcquireWizard& wizard);
    ~CAcqWizSelectFile() override;

    // The first activation fills the device list and picks the wizard's device.
    void Activate();
    // A device chosen in the combo: its folder tree, nothing listed or checked.
    void OnDeviceChanged(int index);
    void OnFolderChecked(const std::string& folder, bool checked);
    void SelectAll(bool checked);

    // The checked photos, in the order they were checked.
    std::vector<CFileObjectPtr> Checked() const;
    const std::vector<AcquireDevice>& Devices() const { return m_devices; }

    QComboBox* DeviceCombo() const { return m_deviceCombo; }
    CDirTreeCtrl* FolderTree() const { return m_tree; }
    CFileListCtrl* FileList() const { return m_list; }
    CFileListModel& ListModel() const { return *m_model; }
    QLabel* Status() const { return m_status; }
    bool IsListing() const { return m_listing; }

private:
    std::intptr_t OnMessage(const platform::Message& message);
    void ListCheckedFolders();
    void OnListingReady();
    void UpdateStatus();

    CAcquireWizard& m_wizard;
    std::unique_ptr<CFileListModel> m_model;
    platform::WindowHandle m_handle = 0;
    std::vector<AcquireDevice> m_devices;
    FolderChecks m_folders;
    bool m_activated = false;
    bool m_listing = false;

    QComboBox* m_deviceCombo = nullptr;
    CDirTreeCtrl* m_tree = nullptr;
    CFileListCtrl* m_list = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_clear = nullptr;
    QLabel* m_status = nullptr;
};

// Page 2 (dialog 334): where the photos go, and whether the card keeps them.
class CAcqWizChooseDest : public QWidget {
public:
    explicit CAcqWizChooseDest(CAcquireWizard& wizard);

    // The first activation starts at the user's pictures folder.
    void Activate();
    // "Browse...": the folder picker; a chosen folder becomes the destination.
    void Browse();
    void ShowDestination();

    QComboBox* DestinationCombo() const { return m_combo; }
    QPushButton* BrowseButton() const { return m_browse; }
    QCheckBox* DeleteBox() const { return m_delete; }

private:
    CAcquireWizard& m_wizard;
    bool m_activated = false;
    QComboBox* m_combo = nullptr;
    QPushButton* m_browse = nullptr;
    QCheckBox* m_delete = nullptr;
};

// Page 3 (dialog 335): the copy, photo by photo.
class CAcqWizProgress : public QWidget {
public:
    explicit CAcqWizProgress(CAcquireWizard& wizard);
    ~CAcqWizProgress() override;

    // Starts the copy of the checked photos.
    void Activate();
    // Cancel during the copy: stop it; the destination is not browsed.
    void Cancel();

    const ImportProgress& Progress() const { return m_progress; }
    bool IsFinished() const { return m_finished; }
    // What the import could not do, shown when it ended ("" when all went).
    const std::string& Problems() const { return m_problems; }

    QLabel* FileName() const { return m_fileName; }
    QLabel* TotalText() const { return m_totalText; }
    QLabel* ImportedText() const { return m_importedText; }
    QProgressBar* Bar() const { return m_bar; }
    QCheckBox* BrowseBox() const { return m_browseBox; }

private:
    class ThumbnailArea;

    std::intptr_t OnMessage(const platform::Message& message);
    void OnPhotoImported(int index, int handled);
    void OnFinished();
    void ShowNumbers();

    CAcquireWizard& m_wizard;
    platform::WindowHandle m_handle = 0;
    ImportProgress m_progress;
    int m_currentIndex = -1;
    bool m_finished = false;
    std::string m_problems;

    ThumbnailArea* m_thumbnail = nullptr;
    QLabel* m_fileName = nullptr;
    QProgressBar* m_bar = nullptr;
    QLabel* m_importedText = nullptr;
    QLabel* m_totalText = nullptr;
    QCheckBox* m_browseBox = nullptr;
};

} // namespace importing
