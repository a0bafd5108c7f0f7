#pragma once

// CFirstRunDlg: on the very first start, the offer to look for the photos
// already on the computer, and the progress of that scan. Start runs the
// computer scan of the browse manager with this dialog as its report
// window; the dialog shows the folder being searched and the last photo
// found with its thumbnail, and closes when the scan is done. Cancel closes
// it and stops the scan; the photos found so far stay in the catalogue.
// User-interface thread only.

#include "files/objects/FileObject.h"
#include "platform/MessageLoop.h"
#include "widgets/ThemeDlg.h"

#include <QPixmap>

#include <string>
#include <vector>

class CBrowseManager;
class CThumbnailManager;
class QPushButton;

namespace importing {

class CFirstRunDlg : public CThemeDlg {
public:
    // `roots`: the folders the scan searches.
    CFirstRunDlg(CBrowseManager& browse, const CThumbnailManager* thumbnails,
                 std::vector<std::string> roots, QWidget* parent = nullptr);
    ~CFirstRunDlg() override;

    void Start();
    void reject() override;

    bool IsScanning() const { return m_scanning; }
    int CurrentIndex() const { return m_currentIndex; }
    const std::string& CurrentText() const { return m_currentText; }
    QPushButton* StartButton() const { return m_start; }
    QPushButton* CancelButton() const { return m_cancel; }

protected:
    void OnDraw(QPainter& painter) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::intptr_t OnMessage(const platform::Message& message);
    void PlaceButtons();

    CBrowseManager& m_browse;
    const CThumbnailManager* m_thumbnails;
    std::vector<std::string> m_roots;
    platform::WindowHandle m_handle = 0;
    bool m_scanning = false;
    int m_currentIndex = -1;
    CFileObjectPtr m_currentFile;
    std::string m_currentText;
    QPixmap m_title;
    QPushButton* m_start = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace importing
