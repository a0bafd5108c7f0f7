#pragma once

// CAcquireWizard: the three-page wizard that imports photos from a card, a
// camera or any other drive: pick the photos (a folder tree with check
// boxes and the file list in check mode), choose the destination folder,
// watch the copy. The copy job of the browse manager copies the photos,
// records them in the catalogue and makes their thumbnails. The main
// window runs it modally and then reads Destination() and
// BrowseDestination(). User-interface thread only.

#include "import/AcquireFlow.h"

#include <QDialog>

#include <string>

class CBrowseManager;
class CThumbnailManager;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace platform {
class SettingsStore;
}

namespace importing {

class CAcqWizSelectFile;
class CAcqWizChooseDest;
class CAcqWizProgress;

// What the wizard needs of its main window.
struct AcquireContext {
    CBrowseManager& browse;
    const CThumbnailManager* thumbnails;
    platform::SettingsStore& settings;
};

class CAcquireWizard : public QDialog {
public:
    // `devicePath`: the mount point of the drive that arrived ("/" for the
    // Import command).
    CAcquireWizard(const AcquireContext& context, const std::string& devicePath,
                   QWidget* parent = nullptr);
    ~CAcquireWizard() override;

    const AcquireContext& Context() const { return m_context; }
    const std::string& DevicePath() const { return m_devicePath; }
    AcquireFlow& Flow() { return m_flow; }

    const std::string& Destination() const { return m_destination; }
    void SetDestination(const std::string& folder) { m_destination = folder; }
    bool DeleteFromDevice() const { return m_deleteFromDevice; }
    void SetDeleteFromDevice(bool on) { m_deleteFromDevice = on; }
    bool BrowseDestination() const { return m_browseDestination; }
    void SetBrowseDestination(bool on) { m_browseDestination = on; }

    CAcqWizSelectFile* SelectPage() const { return m_select; }
    CAcqWizChooseDest* DestinationPage() const { return m_choose; }
    CAcqWizProgress* ProgressPage() const { return m_progress; }
    QPushButton* BackButton() const { return m_back; }
    QPushButton* NextButton() const { return m_next; }
    QPushButton* FinishButton() const { return m_finish; }
    QPushButton* CancelButton() const { return m_cancel; }

    // The wizard's buttons as the flow allows them (the pages call it).
    void UpdateButtons();

    void GoNext();
    void GoBack();
    // Cancel: closes on the first two pages; stops the import on the last.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ShowPage(AcquirePage page);

    AcquireContext m_context;
    std::string m_devicePath;
    AcquireFlow m_flow;
    std::string m_destination;
    bool m_deleteFromDevice = false;
    bool m_browseDestination = false;
    bool m_started = false;

    QLabel* m_heading = nullptr;
    QStackedWidget* m_pages = nullptr;
    CAcqWizSelectFile* m_select = nullptr;
    CAcqWizChooseDest* m_choose = nullptr;
    CAcqWizProgress* m_progress = nullptr;
    QPushButton* m_back = nullptr;
    QPushButton* m_next = nullptr;
    QPushButton* m_finish = nullptr;
    QPushButton* m_cancel = nullptr;
};

} // namespace importing
