#pragma once

// CToolBarEx: the base of the program's toolbars. Paints itself entirely:
// the bar in BASE, the derived bar's background, then each button with its
// picture (normal, hot or disabled, from the bar's strip), its text and its
// drop-down arrow, and etched separators. A click sends the button's
// command; the arrow of a drop-down button (or the whole of a whole
// drop-down) asks for its menu instead. User-interface thread.

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class CToolBarEx : public QWidget {
public:
    struct Button {
        int id = 0;                 // 0: a separator
        int image = -1;             // index in the strip
        bool dropDown = false;      // an arrow at the right opens a menu
        bool wholeDropDown = false; // the whole button opens the menu
        QString text;               // drawn right of the picture, or empty
        bool hidden = false;
        bool enabled = true;
        bool checked = false;
    };

    static constexpr int kImageEdge = 24;
    static constexpr int kImageOffset = 3; // from the button's left and top
    static constexpr int kButtonWidth = kImageEdge + 7;
    static constexpr int kSeparatorWidth = 8;

    // `strip` names the pictures: images/<strip>.png, _hot and _disabled.
    CToolBarEx(const QString& strip, QWidget* parent);

    void SetButtons(std::vector<Button> buttons);
    const std::vector<Button>& Buttons() const { return m_buttons; }
    void SetHidden(int id, bool hidden);
    void SetEnabled(int id, bool enabled);
    void SetChecked(int id, bool checked);
    bool IsVisibleButton(int id) const;
    // The button's rectangle in the bar, empty when hidden or missing.
    QRect ButtonRect(int id) const;
    // The width the visible buttons need.
    int ContentWidth() const;

    void SetOnCommand(std::function<void(int id)> onCommand) { m_onCommand = std::move(onCommand); }
    // `button` is the button's rectangle in global coordinates.
    void SetOnDropDown(std::function<void(int id, const QRect& button)> onDropDown) {
        m_onDropDown = std::move(onDropDown);
    }

    // The button the keyboard is on (index into Buttons()), or -1.
    int FocusedIndex() const { return m_focus; }

    // Draws the bar into any painter (what paintEvent shows; tests read it).
    void PaintBar(QPainter& painter);

    QSize sizeHint() const override;

protected:
    // The derived bar's background step, after the fill in BASE.
    virtual void DrawBackground(QPainter& painter) { (void)painter; }

    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Relayout();
    int IndexAt(const QPoint& point) const;
    bool OnArrow(int index, const QPoint& point) const;
    // The next shown button from `from` in `step` direction, or -1.
    int NextFocusable(int from, int step) const;
    void SetFocusIndex(int index);
    void OpenMenu(int index);
    void DrawButton(QPainter& painter, int index);
    void DrawSeparator(QPainter& painter, const QRect& rect);
    QFont BarFont() const;

    QString m_strip;
    std::vector<Button> m_buttons;
    std::vector<QRect> m_rects;
    int m_hot = -1;
    int m_pressed = -1;
    int m_focus = -1;
    std::function<void(int)> m_onCommand;
    std::function<void(int, const QRect&)> m_onDropDown;
};
