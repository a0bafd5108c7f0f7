#pragma once

// The navigation pane, the left side of the browser (pane 0 of the main
// window's splitter): CNavPane ("NavPane", id 1224) holds CNavSplitter
// (id 1266), which stacks the three sections "Albums" (the album tree),
// "Folders" (the folder tree) and "Mini-Basket" (the basket), each under a
// 20-pixel header bar. The Folders and Mini-Basket bars are dragged to
// share the height between the sections (none lower than 30 pixels); the
// Albums and Mini-Basket bars carry a button that opens their menu. The
// pane stores the sections' heights in "Layout" ("TOPPANE",
// "MIDDLEPANE", "BOTTOMPANE"). User-interface thread.

#include "ui/NavSections.h"

#include <QWidget>

#include <array>
#include <functional>

namespace platform {
class SettingsStore;
}

namespace ui {

class CNavSplitter : public QWidget {
public:
    explicit CNavSplitter(QWidget* parent);

    // The splitter takes `section` as a child and places it.
    void SetSection(int index, QWidget* section);
    QWidget* Section(int index) const;
    NavSections& Sections() { return m_sections; }
    std::vector<NavSections::Section> Layout() { return m_sections.Layout(height()); }
    void PlaceSections();

    // A header bar's rectangle, and its button's (Albums and Mini-Basket).
    QRect HeaderRect(int index);
    QRect HeaderButtonRect(int index);
    // A click on the Albums (0) or Mini-Basket (2) button.
    void SetOnHeaderButton(std::function<void(int)> onButton) { m_onButton = std::move(onButton); }

    // Paints the header bars and the edges (what paintEvent shows).
    void PaintBars(QPainter& painter);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    int ButtonAt(const QPoint& point);

    NavSections m_sections;
    std::array<QWidget*, NavSections::kCount> m_widgets{};
    std::function<void(int)> m_onButton;
    int m_dragHeader = -1;
    int m_grabOffset = 0;
    QWidget* m_tracker = nullptr; // the bar that follows the mouse during a drag
};

class CNavPane : public QWidget {
public:
    explicit CNavPane(QWidget* parent);

    // The main window hands the three sections over once they exist.
    void SetSections(QWidget* albums, QWidget* folders, QWidget* basket);
    CNavSplitter* Splitter() const { return m_splitter; }

    // Start-up and close: the sections' heights in "Layout".
    void RestoreSections(const platform::SettingsStore& settings);
    void SaveSections(platform::SettingsStore& settings);

    // The Albums bar's button (the add-album tip points at it), in the
    // pane's coordinates.
    QRect AddAlbumButtonRect() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CNavSplitter* m_splitter = nullptr;
};

} // namespace ui
