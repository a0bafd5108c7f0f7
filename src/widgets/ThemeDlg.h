#pragma once

// CThemeDlg: the base of the program's own small dialogs. A borderless
// dialog with rounded corners, a dark title band with the title text, a
// near-white body and a dark strip at the bottom; the user moves it by
// dragging the band. Derived dialogs build their controls in code on the
// body and may draw on top of the painted background. User-interface thread.

#include <QDialog>
#include <QPoint>
#include <QString>

class QPainter;

class CThemeDlg : public QDialog {
public:
    static constexpr int kBandHeight = 15;
    static constexpr int kBottomHeight = 10;
    static constexpr int kBodyLeftInset = 2;
    static constexpr int kBodyRightInset = 3;
    static constexpr unsigned kBandColor = 0x4B4B4B;
    static constexpr unsigned kBodyColor = 0xFAFAFA;
    static constexpr unsigned kControlTextBackground = 0xDCDCDC;

    // The title starts as string 128, "Orvanta Photo Manager".
    CThemeDlg(int templateId, QWidget* parent);

    int TemplateId() const { return m_templateId; }
    const QString& Title() const { return m_title; }
    // Before the dialog is shown, or at any time (it repaints).
    void SetTitle(const QString& title);

    // Where the controls go: below the band, above the bottom strip.
    QRect BodyRect() const;

    // The band counts as the caption over the full width.
    static bool IsCaption(const QPoint& clientPoint) {
        return clientPoint.y() >= 0 && clientPoint.y() < kBandHeight;
    }

    // Paints the background and the derived dialog's drawing into `painter`
    // over a client area of `size` (what paintEvent shows; tests read it).
    void PaintDialog(QPainter& painter, const QSize& size);

protected:
    // The derived dialog's drawing step, on top of the background.
    virtual void OnDraw(QPainter& painter) { (void)painter; }

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void ApplyRoundedMask();

    int m_templateId;
    QString m_title;
    // Set while the dialog follows the mouse itself (no window manager move).
    bool m_dragging = false;
    QPoint m_dragOffset;
};
