#pragma once

// CInfoBar: the strip under the file list that shows the metadata of the
// selected images and lets the user edit the file name, tags, title,
// description, comments, rating, artist and copyright in place. It paints
// everything itself (the selection as a stack, labels and values in
// columns, the rating stars) and places a CInfoEdit over a value while the
// user types; CInfoBarModel merges the values and writes the edits. The
// main frame hands it the selection once per idle pass. User-interface
// thread only.

#include "ui/InfoBarModel.h"
#include "ui/InfoLayout.h"

#include <QPixmap>
#include <QWidget>

#include <functional>
#include <memory>

class CFileObjectRegistry;
class CThumbnailManager;

namespace ui {

class CInfoEdit;

class CInfoBar : public QWidget {
public:
    // `thumbnails` draws the stack; it may be null (no stack then).
    CInfoBar(CFileObjectRegistry& registry, const CThumbnailManager* thumbnails,
             QWidget* parent = nullptr);
    ~CInfoBar() override;

    // The file list's selection; only its images are shown. While the user
    // is typing, a new selection (a refreshed listing) waits until the edit
    // is finished, so the text goes to the photos it was typed for.
    void SetSelection(const CFileObjectTable& selection);
    // A selected object changed elsewhere (the thumbnail job read it and
    // its metadata): look at the selection again and lay out again.
    void Refresh();
    // True when `object` is in the selection it was handed.
    bool Shows(const CFileObject* object) const { return m_model.IsSelected(object); }

    // Called after every edit, so the file list redraws (a renamed file's caption).
    void SetOnEdited(std::function<void()> edited) { m_onEdited = std::move(edited); }

    // ---- What tests read ----
    const CInfoBarModel& Model() const { return m_model; }
    const InfoLayout& FieldLayout();
    const QString& ShownValue(int field);
    CInfoEdit* Editor() const { return m_edit; }
    int EditedField() const { return m_editedField; }
    int HoveredField() const { return m_hoveredField; }
    int HoveredStar() const { return m_hoveredStar; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void Relayout();
    void EnsureLayout();
    void UpdateHover(const QPoint& point);
    void OnFieldClicked(int field, const QPoint& point);
    void BeginEdit(int field, const QString& text);
    void CommitEdit();
    void CancelEdit();
    void AfterChange();
    void EndEdit();

    void PaintBackground(QPainter& painter);
    void PaintField(QPainter& painter, int field);
    void PaintStars(QPainter& painter);

    CInfoBarModel m_model;
    const CThumbnailManager* m_thumbnails;
    QPixmap m_star; // images/rating.png
    // The field records: texts and places, rebuilt when the layout is needed.
    InfoLayout m_layout;
    std::array<QString, kInfoFieldCount> m_values;
    int m_rating = -1;
    bool m_layoutNeeded = true;
    int m_hoveredField = -1;
    int m_hoveredStar = 0;       // 1 to 5 while the mouse is over a star
    CInfoEdit* m_edit = nullptr; // created on first use
    int m_editedField = -1;
    bool m_finishing = false; // Enter, focus loss and an outside click can come together
    // A selection that arrived during an edit, applied when it ends.
    std::unique_ptr<CFileObjectTable> m_pendingSelection;
    std::function<void()> m_onEdited;
};

} // namespace ui
