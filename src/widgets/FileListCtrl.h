#pragma once

// CFileListCtrl: the thumbnail grid. A list view in icon mode over a
// CFileListModel: uniform slots of (s + 5) × (s + 30), every cell painted
// by one delegate (thumbnail or icon through CThumbnailManager, caption,
// selection outline), the empty and loading texts, zoom, and the click and
// navigation-key selection rules of FileListCursor. It raises a
// "selection changed" flag that its owner reads when idle. User-interface
// thread.

#include "files/objects/FileObject.h"
#include "widgets/FileListCursor.h"

#include <QListView>

class CFileListModel;
class CThumbnailManager;

namespace platform {
class SettingsStore;
}

class CFileListCtrl : public QListView {
public:
    // Reads "thumbsize" (default 150) from the settings; writes it back when destroyed.
    CFileListCtrl(CFileListModel& model, const CThumbnailManager* thumbnails,
                  platform::SettingsStore& settings, QWidget* parent = nullptr);
    ~CFileListCtrl() override;

    CFileListModel& Model() const { return m_model; }
    widgets::FileListCursor& Cursor() { return m_cursor; }
    const widgets::FileListCursor& Cursor() const { return m_cursor; }

    int ThumbSize() const { return m_thumbSize; }
    void SetThumbSize(int s);
    void ZoomIn();
    void ZoomOut();
    // Ctrl + wheel zooms only while allowed.
    void SetZoomAllowed(bool allowed) { m_zoomAllowed = allowed; }

    // After the model took a new table: no selection, flag raised, redraw.
    void OnTableShown();
    // One cell again (its thumbnail arrived).
    void RedrawItem(int row);
    // The grid background (the theme's LIST colour) and a full repaint.
    void ApplyThemeColors();

    // Selects and focuses the given rows and brings the first into view.
    void SelectRows(const std::vector<int>& rows);
    // Every entry with the object's asset id, selected and focused (SelectAsset).
    void SelectAsset(const CFileObject& object);
    // The selected entries in index order, as a fresh table the caller keeps.
    CFileObjectRefTable Selection() const;
    // The focused entry, or an empty handle.
    CFileObjectPtr Focused() const;

    // Read and cleared by the owner once per idle pass.
    bool TakeSelectionChanged();

    // Geometry the key rules need.
    int Columns() const;
    int RowsInView() const;
    // Check mode: where a row's check mark is, in viewport coordinates.
    QRect CheckSquareOf(int row) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void CursorChanged();
    void ApplyGrid();
    void PaintEmpty();

    CFileListModel& m_model;
    platform::SettingsStore& m_settings;
    widgets::FileListCursor m_cursor;
    int m_thumbSize;
    bool m_zoomAllowed = true;
    bool m_selectionChanged = false;
};
