#pragma once

// The two adjust dialogs of the viewer, thin over EditOps:
//
// CAdjustBlur ("Adjust Image", template 139): blur, sharpen, brightness and
// contrast sliders and a preview of at most 300 × 300 pixels made from the
// picture when the dialog opens, rendered again 800 ms after the sliders
// last moved. The caller applies Values() to the picture on Apply.
//
// CAdjustTintDlg ("Adjust Tint and Color", template 138): red, green and
// blue sliders; the viewer itself is the preview, rendered through the
// caller's callback 800 ms after the sliders last moved.
//
// Both are modal, have "Reset", "Cancel" and "Apply", and show each
// slider's value beside it. User-interface thread.

#include "imaging/Image.h"
#include "viewer/EditOps.h"
#include "widgets/ThemeDlg.h"

#include <QImage>
#include <QTimer>

#include <functional>

class QLabel;
class QSlider;

namespace viewer {

inline constexpr int kIddAdjustBlur = 139;
inline constexpr int kIddAdjustTint = 138;
// Control ids of the dialogs' sliders and value labels.
inline constexpr int kIdcBlur = 1027, kIdcBlurValue = 1030;
inline constexpr int kIdcSharpen = 1028, kIdcSharpenValue = 1031;
inline constexpr int kIdcBrightness = 1003, kIdcBrightnessValue = 1016;
inline constexpr int kIdcContrast = 1004, kIdcContrastValue = 1017;
inline constexpr int kIdcRed = 1009, kIdcRedValue = 1015;
inline constexpr int kIdcGreen = 1010, kIdcGreenValue = 1020;
inline constexpr int kIdcBlue = 1011, kIdcBlueValue = 1021;
inline constexpr int kIdcReset = 1006;
// The pause after the last slider move before the preview is made again.
inline constexpr int kAdjustRenderDelayMs = 800;

// A slider and the label that shows its value, with the pause timer both
// dialogs share.
class CAdjustDlgBase : public CThemeDlg {
public:
    // Renders now if a slider moved since the last render (what the timer
    // does when it fires; Apply does it too).
    void FlushPendingRender();
    bool RenderPending() const { return m_timer.isActive(); }

protected:
    CAdjustDlgBase(int templateId, const QString& title, QWidget* parent);
    QSlider* AddSlider(QWidget* group, const char* text, int id, int valueId,
                       const SliderRange& range);
    void AddButtons(QWidget* where);
    // Sets a slider without starting the timer.
    static void SetQuietly(QSlider* slider, int value);
    void UpdateLabels();
    // Places the dialog at (0, 100) in `anchor`'s client coordinates.
    void PlaceAt(QWidget* anchor);

    virtual void Render() = 0;
    virtual void Reset() = 0;

private:
    void SliderMoved();

    struct Slider {
        QSlider* slider;
        QLabel* label;
    };
    std::vector<Slider> m_sliders;
    QTimer m_timer;
};

class CAdjustBlur : public CAdjustDlgBase {
public:
    // `picture` is the viewer's current picture; `placeIn` the main window.
    CAdjustBlur(const CxImage& picture, QWidget* placeIn, QWidget* parent);

    AdjustValues Values() const;
    // The preview with the effects as last rendered.
    const CxImage& Working() const { return m_working; }
    int RenderCount() const { return m_renders; }

protected:
    void Render() override;
    void Reset() override;
    void OnDraw(QPainter& painter) override;

private:
    QRect PreviewArea() const;

    CxImage m_source;
    CxImage m_working;
    QImage m_shown;
    int m_renders = 0;
    QSlider* m_blur = nullptr;
    QSlider* m_sharpen = nullptr;
    QSlider* m_brightness = nullptr;
    QSlider* m_contrast = nullptr;
};

class CAdjustTintDlg : public CAdjustDlgBase {
public:
    // `preview` shows the values on the viewer's picture.
    CAdjustTintDlg(std::function<void(const TintValues&)> preview, QWidget* placeIn,
                   QWidget* parent);

    TintValues Values() const;

protected:
    void Render() override;
    void Reset() override;

private:
    std::function<void(const TintValues&)> m_preview;
    QSlider* m_red = nullptr;
    QSlider* m_green = nullptr;
    QSlider* m_blue = nullptr;
};

} // namespace viewer
