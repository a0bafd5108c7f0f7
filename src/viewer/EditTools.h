#pragma once

// CViewerEditTools: the viewer's edit tools. Rotate, negative, black and
// white, the Adjust Image and Adjust Tint and Color dialogs, crop with its
// presets and red-eye removal on a selection, undo, redo and Save. Each
// edit works on the viewer's current picture and pushes the result onto
// its history; nothing reaches the disk before Save. The picture
// arithmetic lives in EditOps, the selection in CTracker and the saving in
// PictureSaver; this class ties them to the viewer, its toolbar and the
// user. User-interface thread.

#include "files/objects/FileObject.h"
#include "viewer/EditHistory.h"
#include "viewer/EditOps.h"
#include "viewer/Tracker.h"
#include "viewer/ViewerEditTools.h"

#include <QObject>

class QDialog;

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace viewer {

class CAdjustBlur;
class CAdjustTintDlg;
class CCropDlg;
class CRedEyeDlg;
class CViewerWnd;

// What the edit tools ask of the program around them.
struct EditToolsHost {
    // The save-file dialog: the target path, or nothing when cancelled.
    // Empty: the platform's dialog.
    std::function<std::optional<std::string>(const std::string& initialPath)> askSavePath;
    // A save wrote over the shown file (its object): the catalogue and the
    // thumbnails follow.
    std::function<void(const CFileObjectPtr& file)> fileSaved;
    // A dialog was opened (tests drive it; the dialog runs modally after).
    std::function<void(QDialog* dialog)> dialogOpened;
};

class CViewerEditTools : public QObject, public ViewerEditTools {
public:
    // `toolBar` is the viewer toolbar the crop and red-eye bars cover;
    // `mainWindow` where the Adjust Image dialog places itself.
    CViewerEditTools(CViewerWnd& viewer, QWidget* toolBar, QWidget* mainWindow);
    ~CViewerEditTools() override;

    void SetHost(EditToolsHost host) { m_host = std::move(host); }

    // ---- CommandTarget ----
    bool HandlesCommand(int id) const override;
    bool IsCommandEnabled(int id) const override;
    bool IsCommandChecked(int id) const override;
    void OnCommand(int id) override;

    // ---- ViewerEditTools ----
    bool HasTracker() const override { return m_mode != Mode::None; }
    bool MousePress(QMouseEvent* event) override;
    bool MouseMove(QMouseEvent* event) override;
    bool MouseRelease(QMouseEvent* event) override;
    bool MouseDoubleClick(QMouseEvent* event) override;
    bool KeyPress(QKeyEvent* event) override;
    void PaintOverlay(QPainter& painter) override;
    void PictureRectChanged(const QRect& onScreen) override;

    // ---- The steps behind the commands (tests call them too) ----
    // False when the user chose nothing or the save failed (it said why).
    bool Save();
    void StartSelection(bool redEye);
    void ApplySelection();
    void CancelSelection();
    bool IsRedEyeMode() const { return m_mode == Mode::RedEye; }
    CTracker& Tracker() { return m_tracker; }
    CCropDlg* CropBar() const { return m_cropBar; }
    CRedEyeDlg* RedEyeBar() const { return m_redEyeBar; }

private:
    enum class Mode { None, Crop, RedEye };

    bool CanEditNow() const;
    void Rotate(bool left);
    void InPlace(const std::function<bool(CxImage&)>& edit);
    void AdjustImage();
    void AdjustTint();
    void ShowTintPreview(const std::shared_ptr<CxImage>& before, const TintValues& values);
    void EndSelection();
    void ChoosePreset(int index);
    std::optional<std::string> AskSavePath(const std::string& initialPath);
    void UpdateCursor(int x, int y);

    CViewerWnd& m_viewer;
    QWidget* m_toolBar;
    QWidget* m_mainWindow;
    EditToolsHost m_host;

    Mode m_mode = Mode::None;
    CTracker m_tracker;
    CCropDlg* m_cropBar = nullptr;
    CRedEyeDlg* m_redEyeBar = nullptr;
    bool m_busy = false; // a dialog or a save runs: no second edit starts
};

} // namespace viewer
