#pragma once

// CInfoEdit: the one-line editor the info bar places over a value while the
// user types, in the message font, scrolling sideways. Enter commits and
// Escape cancels (neither becomes a character); while it has the focus it
// holds the mouse, so a click anywhere outside it commits, and so does
// losing the focus. User-interface thread.

#include <QLineEdit>

#include <functional>

namespace ui {

class CInfoEdit : public QLineEdit {
public:
    explicit CInfoEdit(QWidget* parent);

    void SetOnCommit(std::function<void()> commit) { m_onCommit = std::move(commit); }
    void SetOnCancel(std::function<void()> cancel) { m_onCancel = std::move(cancel); }

    // Shows the editor at `rect` with `text` (at most `limit` characters, 0
    // for none), takes the focus and the mouse. With selectStem the part
    // before the last dot is selected (a file name), else the caret goes to
    // the end.
    void Open(const QRect& rect, const QString& text, int limit, bool selectStem);
    // Hides it and lets the mouse go.
    void Close();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void Capture(bool on);

    std::function<void()> m_onCommit;
    std::function<void()> m_onCancel;
    bool m_captured = false;
};

} // namespace ui
