#pragma once

// The bars that stand over the viewer toolbar while a selection is made:
// CCropDlg (template 144: the preset combo, "Flip", "Cancel", "Apply") and
// CRedEyeDlg (template 149: "Cancel", "Apply"). Each covers the toolbar it
// is made on, follows its size, and reports its buttons through callbacks.
// User-interface thread.

#include <QWidget>

#include <functional>

class QComboBox;

namespace viewer {

inline constexpr int kIddCropBar = 144;
inline constexpr int kIddRedEyeBar = 149;
inline constexpr int kIdcPresets = 1034;
inline constexpr int kIdcFlip = 1004;

class CEditBar : public QWidget {
public:
    std::function<void()> onApply;
    std::function<void()> onCancel;

    // Shows the bar over the toolbar (hiding its buttons) or takes it away.
    void ShowOverToolBar(bool show);

protected:
    CEditBar(const char* name, QWidget* toolBar);
    void AddApplyCancel();
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

class CCropDlg : public CEditBar {
public:
    explicit CCropDlg(QWidget* toolBar);

    std::function<void(int preset)> onPreset;
    std::function<void()> onFlip;

    // The preset chosen (index into kCropPresets); "Original" when made.
    int Preset() const;
    void SetPreset(int index);

private:
    QComboBox* m_presets = nullptr;
};

class CRedEyeDlg : public CEditBar {
public:
    explicit CRedEyeDlg(QWidget* toolBar);
};

} // namespace viewer
