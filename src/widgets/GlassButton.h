#pragma once

// CGlassButton: the program's themed picture button, used by the small
// dialogs (the sync wizard, the help window). It paints a face of its own
// colour with a thin frame, the glass sheen while the mouse is over it or
// it is pressed, its picture (one of the program's images) at the left and
// its text beside it. User-interface thread.

#include <QAbstractButton>
#include <QColor>
#include <QString>

class CGlassButton : public QAbstractButton {
public:
    static constexpr unsigned kDefaultFace = 0xFAFAFA;

    CGlassButton(const QString& text, const QString& image, QWidget* parent);

    // The colour behind the button, which its face takes.
    void SetFaceColor(QColor color);
    QColor FaceColor() const { return m_face; }
    const QString& ImageName() const { return m_image; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString m_image;
    QColor m_face{QColor::fromRgb(kDefaultFace)};
    bool m_hovered = false;
};
