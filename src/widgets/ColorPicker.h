#pragma once

// CXColorPickerXP: a drop-down colour picker. The box shows the current
// colour; its popup offers 56 named colours, the 16 system colours, 16
// custom colour slots and a "Custom..." button that opens the colour
// chooser. User-interface thread.

#include <QColor>
#include <QWidget>

#include <functional>
#include <vector>

class CXColorPickerXP : public QWidget {
public:
    struct NamedColor {
        const char* name;
        QRgb rgb;
    };

    explicit CXColorPickerXP(QWidget* parent = nullptr);

    QColor GetColor() const { return m_color; }
    void SetColor(const QColor& color);
    // Called after the user picked a colour.
    void SetOnChanged(std::function<void(const QColor&)> onChanged) {
        m_onChanged = std::move(onChanged);
    }

    // Opens the popup below the box (also what a click or Space does).
    void ShowPopup();

    // The popup's palettes.
    static const std::vector<NamedColor>& NamedColors(); // 56: 7 rows of 8
    static std::vector<NamedColor> SystemColors();       // 16, from the application palette
    // The 16 custom slots, shared by every picker for the length of the run.
    static std::vector<QColor>& CustomColors();

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class ColorPopup;
    void Pick(const QColor& color);

    QColor m_color = Qt::black;
    std::function<void(const QColor&)> m_onChanged;
};
