/*
 * Connects the viewer's edit commands to picture operations, modal dialogs and an on-screen
 * selection. OnCommand checks IsCommandEnabled again and then dispatches. Whole-picture edits copy
 * or change the current picture and hand it back to the viewer. The dialogs run modally with
 * m_busy set, so the other edit commands stay disabled. Crop and Remove Red-Eye enter a selection
 * mode in which the mouse and key handlers drive m_tracker until a bar's Apply or a double click
 * calls ApplySelection. Save asks for a path, writes the picture and marks the history saved.
 */
#include "viewer/EditTools.h"

#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "viewer/AdjustDlgs.h"
#include "viewer/EditBars.h"
#include "viewer/PictureSaver.h"
#include "viewer/Strings.h"
#include "viewer/ViewerWnd.h"
#include "widgets/CommandIds.h"

#include <QFileDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace viewer {
namespace {

// The ids that HandlesCommand claims; IsCommandEnabled's default case disables any id outside this
// list.
constexpr int kEditCommands[] = {
    cmd::kViewerSave,       cmd::kViewerUndo,          cmd::kViewerRedo,
    cmd::kViewerRotateLeft, cmd::kViewerRotateRight,   cmd::kViewerAdjustImage,
    cmd::kViewerCrop,       cmd::kViewerRemoveRedeye,  cmd::kViewerAdjustTint,
    cmd::kViewerNegative,   cmd::kViewerBlackAndWhite,
};

// The surround of a selection: cyan at alpha 75.
const QColor kSurround(10, 200, 230, 75);

TrackRect ToTrackRect(const QRect& r) {
    // Right and bottom are exclusive: a QRect 10 wide at x 5 becomes left 5, right 15.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

QRect ToQRect(const TrackRect& r) {
    return QRect(r.left, r.top, r.Width(), r.Height());
}

bool SameFile(const std::string& a, const std::string& b) {
    // Paths are compared in canonical form so that different spellings of one file match; when
    // `error` holds an error after the calls, the raw strings are compared instead.
    std::error_code error;
    const auto ca = std::filesystem::weakly_canonical(a, error);
    const auto cb = std::filesystem::weakly_canonical(b, error);
    return error ? a == b : ca == cb;
}

// "Name (*.a)|*.a|Other (*.b)|*.b||" as Qt's list of name filters.
QStringList NameFilters(const char* filter) {
    // Example: "A (*.a)|*.a|B (*.b)|*.b||" splits into six parts. The even parts at 0 and 2 are
    // kept, and the empty part at 4 left by the trailing bars is skipped, giving two names.
    const QStringList parts = QString::fromUtf8(filter).split(QLatin1Char('|'));
    QStringList names;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (!parts[i].isEmpty()) {
            names.push_back(parts[i]);
        }
    }
    return names;
}

Qt::CursorShape CursorFor(TrackHit hit) {
    switch (hit) {
    case TrackHit::TopLeft:
    case TrackHit::BottomRight:
        return Qt::SizeFDiagCursor;
    case TrackHit::TopRight:
    case TrackHit::BottomLeft:
        return Qt::SizeBDiagCursor;
    case TrackHit::Top:
    case TrackHit::Bottom:
        return Qt::SizeVerCursor;
    case TrackHit::Left:
    case TrackHit::Right:
        return Qt::SizeHorCursor;
    case TrackHit::Middle:
        return Qt::SizeAllCursor;
    // Nothing, and any other hit, fall back to the plain arrow.
    default:
        return Qt::ArrowCursor;
    }
}

} // namespace

CViewerEditTools::CViewerEditTools(CViewerWnd& viewer, QWidget* toolBar, QWidget* mainWindow)
    : QObject(&viewer), m_viewer(viewer), m_toolBar(toolBar), m_mainWindow(mainWindow) {
    ORVANTA_ASSERT_UI_THREAD();
}

CViewerEditTools::~CViewerEditTools() = default;

// ---- commands ----

bool CViewerEditTools::HandlesCommand(int id) const {
    return std::find(std::begin(kEditCommands), std::end(kEditCommands), id) !=
           std::end(kEditCommands);
}

bool CViewerEditTools::CanEditNow() const {
    return m_viewer.IsImageReady() && !m_viewer.IsSlideshowRunning() && !HasTracker() && !m_busy;
}

bool CViewerEditTools::IsCommandEnabled(int id) const {
    switch (id) {
    case cmd::kViewerSave:
        // Save depends only on unsaved changes, not on a ready picture or on the slideshow being
        // stopped.
        return !m_busy && m_viewer.IsDirty();
    case cmd::kViewerUndo:
        return !m_busy && m_viewer.IsImageReady() && m_viewer.History().CanUndo();
    case cmd::kViewerRedo:
        return !m_busy && m_viewer.IsImageReady() && m_viewer.History().CanRedo();
    case cmd::kViewerCrop:
    case cmd::kViewerRemoveRedeye:
        // Crop and red-eye need only a current file, not a ready picture; if no picture has
        // arrived, ApplySelection just closes the bar.
        return !m_busy && !m_viewer.IsSlideshowRunning() && !HasTracker() &&
               static_cast<bool>(m_viewer.CurrentFile());
    default:
        return HandlesCommand(id) && CanEditNow();
    }
}

bool CViewerEditTools::IsCommandChecked(int id) const {
    return id == cmd::kViewerCrop && HasTracker();
}

void CViewerEditTools::OnCommand(int id) {
    ORVANTA_ASSERT_UI_THREAD();
    // Checked again here, so a shortcut or stale menu item that fires while the command is
    // disabled does nothing.
    if (!IsCommandEnabled(id)) {
        return;
    }
    switch (id) {
    case cmd::kViewerSave:
        Save();
        return;
    case cmd::kViewerUndo:
        m_viewer.ShowSnapshot(m_viewer.History().Undo());
        return;
    case cmd::kViewerRedo:
        m_viewer.ShowSnapshot(m_viewer.History().Redo());
        return;
    case cmd::kViewerRotateLeft:
    case cmd::kViewerRotateRight:
        Rotate(id == cmd::kViewerRotateLeft);
        return;
    case cmd::kViewerNegative:
        InPlace([](CxImage& picture) { return picture.Invert(); });
        return;
    case cmd::kViewerBlackAndWhite:
        InPlace([](CxImage& picture) { return picture.ToGrayscale(); });
        return;
    case cmd::kViewerAdjustImage:
        AdjustImage();
        return;
    case cmd::kViewerAdjustTint:
        AdjustTint();
        return;
    case cmd::kViewerCrop:
    case cmd::kViewerRemoveRedeye:
        StartSelection(id == cmd::kViewerRemoveRedeye);
        return;
    default:
        return;
    }
}

// ---- edits of the whole picture ----

void CViewerEditTools::Rotate(bool left) {
    const std::shared_ptr<CxImage> current = m_viewer.CurrentPicture();
    if (!current) {
        return;
    }
    m_viewer.ShowProcessing();
    // The rotation works on a copy, so the picture the viewer shows stays untouched until
    // ReplaceImage takes the result.
    auto rotated = std::make_shared<CxImage>(*current);
    if (!(left ? rotated->RotateLeft90() : rotated->RotateRight90())) {
        m_viewer.update(); // the picture stays as it was
        return;
    }
    m_viewer.ReplaceImage(std::move(rotated));
}

void CViewerEditTools::InPlace(const std::function<bool(CxImage&)>& edit) {
    // Unlike Rotate, these edits change the viewer's editable picture directly; a null pointer
    // means there is nothing to edit.
    CxImage* picture = m_viewer.EditableImage();
    if (picture == nullptr) {
        return;
    }
    m_viewer.ShowProcessing();
    // A failed operation leaves the picture as it was: nothing to push.
    m_viewer.ImageEdited(edit(*picture));
}

void CViewerEditTools::AdjustImage() {
    const std::shared_ptr<CxImage> current = m_viewer.CurrentPicture();
    if (!current) {
        return;
    }
    // Set for the whole modal run so that CanEditNow and IsCommandEnabled turn the other edits
    // off; it is cleared before the result is applied.
    m_busy = true;
    CAdjustBlur dialog(*current, m_mainWindow, m_viewer.window());
    if (m_host.dialogOpened) {
        m_host.dialogOpened(&dialog);
    }
    const bool applied = dialog.exec() == QDialog::Accepted;
    m_busy = false;
    const AdjustValues values = dialog.Values();
    // A cancelled dialog or all-zero values leave the picture and the history as they were.
    if (!applied || values.IsNeutral()) {
        return;
    }
    InPlace([values](CxImage& picture) { return ApplyAdjust(picture, values); });
}

void CViewerEditTools::ShowTintPreview(const std::shared_ptr<CxImage>& before,
                                       const TintValues& values) {
    m_viewer.ShowProcessing();
    // Each preview starts again from `before`, so moving a slider from 50 to 80 shows a tint of
    // 80, not 50 plus 80.
    auto preview = std::make_shared<CxImage>(*before);
    ApplyTint(*preview, values);
    // The preview passes false as the second argument; the accepted result is committed only by
    // the PushCurrent call at the end of AdjustTint.
    m_viewer.ReplaceImage(std::move(preview), false);
}

void CViewerEditTools::AdjustTint() {
    // The picture as it was: the preview is always made from it, and
    // Cancel brings it back exactly.
    const std::shared_ptr<CxImage> before = m_viewer.CurrentPicture();
    if (!before) {
        return;
    }
    m_busy = true;
    TintValues shown;
    // The callback captures `before` and `shown` by reference; both outlive the dialog, because
    // exec runs it modally within this scope.
    CAdjustTintDlg dialog(
        [&](const TintValues& values) {
            ShowTintPreview(before, values);
            shown = values;
        },
        &m_viewer, m_viewer.window());
    if (m_host.dialogOpened) {
        m_host.dialogOpened(&dialog);
    }
    const bool applied = dialog.exec() == QDialog::Accepted;
    m_busy = false;
    const TintValues values = dialog.Values();
    // Cancel and all-zero values both restore the original, since a preview may already be on
    // screen.
    if (!applied || values == TintValues{}) {
        m_viewer.ShowSnapshot(before);
        return;
    }
    if (values != shown) {
        ShowTintPreview(before, values); // applied before the pause ran out
    }
    // Pushes the picture now shown, which after the check above is the preview of `values`.
    m_viewer.PushCurrent();
}

// ---- crop and red-eye ----

void CViewerEditTools::StartSelection(bool redEye) {
    QWidget* barParent = m_toolBar != nullptr ? m_toolBar : &m_viewer;
    // Each bar is created once, on first use, and then reused; its callbacks call back into this
    // object.
    if (redEye && m_redEyeBar == nullptr) {
        m_redEyeBar = new CRedEyeDlg(barParent);
        m_redEyeBar->onApply = [this] { ApplySelection(); };
        m_redEyeBar->onCancel = [this] { CancelSelection(); };
    }
    if (!redEye && m_cropBar == nullptr) {
        m_cropBar = new CCropDlg(barParent);
        m_cropBar->onApply = [this] { ApplySelection(); };
        m_cropBar->onCancel = [this] { CancelSelection(); };
        m_cropBar->onPreset = [this](int index) { ChoosePreset(index); };
        m_cropBar->onFlip = [this] {
            m_tracker.Flip();
            m_viewer.update();
        };
    }
    // A fresh tracker whose bounds are the picture's current on-screen rectangle.
    m_tracker = CTracker{};
    m_tracker.SetBounds(ToTrackRect(m_viewer.PictureRectOnScreen()));
    m_mode = redEye ? Mode::RedEye : Mode::Crop;
    if (!redEye) {
        // Crop starts with whatever preset the crop bar has selected.
        ChoosePreset(m_cropBar->Preset());
    }
    (redEye ? static_cast<CEditBar*>(m_redEyeBar) : m_cropBar)->ShowOverToolBar(true);
    m_viewer.setFocus();
    m_viewer.update();
}

void CViewerEditTools::ChoosePreset(int index) {
    // Preset changes from the crop bar are ignored in red-eye mode and after the selection has
    // ended.
    if (m_mode != Mode::Crop) {
        return;
    }
    m_tracker.ApplyPreset(index);
    m_viewer.update();
}

void CViewerEditTools::EndSelection() {
    // Both bars are hidden whichever mode was active, since either may exist.
    for (CEditBar* bar : {static_cast<CEditBar*>(m_cropBar), static_cast<CEditBar*>(m_redEyeBar)}) {
        if (bar != nullptr) {
            bar->ShowOverToolBar(false);
        }
    }
    m_mode = Mode::None;
    m_tracker = CTracker{};
    m_viewer.unsetCursor();
    m_viewer.update();
}

void CViewerEditTools::CancelSelection() {
    EndSelection();
}

void CViewerEditTools::ApplySelection() {
    // Mode, rectangle and screen position are read first, because EndSelection resets the mode and
    // the tracker.
    const Mode mode = m_mode;
    const TrackRect selection = m_tracker.Rect();
    const QRect onScreen = m_viewer.PictureRectOnScreen();
    EndSelection();
    const std::shared_ptr<CxImage> current = m_viewer.CurrentPicture();
    if (!current || mode == Mode::None) {
        return; // no picture yet: the bar only closes
    }
    const ImageRect pixels = SelectionToPixels(
        selection, ViewRect{onScreen.left(), onScreen.top(), onScreen.width(), onScreen.height()},
        current->Width(), current->Height());
    // Testing right against left is enough, since SelectionToPixels returns `{}` in each case it
    // rejects.
    if (pixels.right <= pixels.left) {
        return; // nothing of the picture was selected
    }
    m_viewer.ShowProcessing();
    // The edit works on a copy; when it fails, the shown picture is simply redrawn.
    auto edited = std::make_shared<CxImage>(*current);
    const bool done =
        mode == Mode::Crop ? CropToPixels(*edited, pixels) : RemoveRedEyeIn(*edited, pixels);
    if (!done) {
        m_viewer.update();
        return;
    }
    const bool wasFit = m_viewer.Zoom().Mode() == ZoomMode::Fit;
    m_viewer.ReplaceImage(std::move(edited));
    // After a crop, a view that was not fitted is switched to fit the new picture.
    if (mode == Mode::Crop && !wasFit) {
        m_viewer.OnCommand(cmd::kViewerZoomToFit);
    }
    m_viewer.setFocus();
}

// ---- the picture area's input while selecting ----

bool CViewerEditTools::MousePress(QMouseEvent* event) {
    if (m_mode == Mode::None) {
        return false;
    }
    const QPoint at = event->position().toPoint();
    // The right button abandons a drag in progress and is consumed.
    if (event->button() == Qt::RightButton) {
        m_tracker.CancelDrag();
        m_viewer.update();
        return true;
    }
    if (event->button() != Qt::LeftButton) {
        // Other buttons are swallowed, so the viewer does not act on them during a selection.
        return true;
    }
    const TrackHit hit = m_tracker.HitTest(at.x(), at.y());
    if (hit != TrackHit::Nothing) {
        m_tracker.BeginDrag(hit, at.x(), at.y());
    } else {
        // A new selection where the press lies on the picture.
        if (m_mode == Mode::RedEye) {
            // Red-eye calls Unlock before a new selection; crop instead clears the rectangle and
            // applies the bar's preset again.
            m_tracker.Unlock();
        } else if (m_cropBar != nullptr) {
            m_tracker.SetRect({});
            m_tracker.ApplyPreset(m_cropBar->Preset());
        }
        m_tracker.StartNew(at.x(), at.y());
    }
    m_viewer.update();
    return true;
}

bool CViewerEditTools::MouseMove(QMouseEvent* event) {
    if (m_mode == Mode::None) {
        return false;
    }
    const QPoint at = event->position().toPoint();
    // While dragging, the selection follows the pointer; otherwise only the cursor shape follows
    // what lies under it.
    if (m_tracker.IsDragging()) {
        m_tracker.DragTo(at.x(), at.y());
        m_viewer.update();
    } else {
        UpdateCursor(at.x(), at.y());
    }
    return true;
}

bool CViewerEditTools::MouseRelease(QMouseEvent* event) {
    if (m_mode == Mode::None) {
        return false;
    }
    // Only the left button ends a drag, matching MousePress, which starts one only with the left
    // button.
    if (event->button() == Qt::LeftButton && m_tracker.IsDragging()) {
        m_tracker.EndDrag();
        m_viewer.update();
    }
    return true;
}

bool CViewerEditTools::MouseDoubleClick(QMouseEvent*) {
    if (m_mode == Mode::None) {
        return false;
    }
    // A double click applies the selection at once, as the bar's Apply does.
    ApplySelection();
    return true;
}

bool CViewerEditTools::KeyPress(QKeyEvent* event) {
    // Escape is consumed only during a drag; otherwise this returns false and the viewer handles
    // the key.
    if (m_mode == Mode::None || event->key() != Qt::Key_Escape || !m_tracker.IsDragging()) {
        return false;
    }
    m_tracker.CancelDrag();
    m_viewer.update();
    return true;
}

void CViewerEditTools::UpdateCursor(int x, int y) {
    const TrackHit hit = m_tracker.HitTest(x, y);
    if (hit == TrackHit::Nothing) {
        m_viewer.unsetCursor();
    } else {
        m_viewer.setCursor(CursorFor(hit));
    }
}

void CViewerEditTools::PaintOverlay(QPainter& painter) {
    if (m_mode == Mode::None) {
        return;
    }
    const QRect client = m_viewer.rect();
    const QRect selection = ToQRect(m_tracker.Rect().Normalized());
    painter.save();
    // The clip leaves out the selection, so the tint covers only the area around it, including
    // parts of the window beyond the picture.
    painter.setClipRegion(QRegion(client).subtracted(QRegion(selection)));
    painter.fillRect(client, kSurround);
    painter.restore();
    // With no selection, the whole window stays tinted and no outline or handles are drawn.
    if (m_tracker.IsEmpty()) {
        return;
    }
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selection.adjusted(-1, -1, 0, 0)); // one pixel outside
    for (const TrackRect& handle : m_tracker.Handles()) {
        painter.fillRect(ToQRect(handle), Qt::black);
    }
    painter.restore();
}

void CViewerEditTools::PictureRectChanged(const QRect& onScreen) {
    // Keeps the tracker's bounds in step when the picture moves or is zoomed again on screen.
    m_tracker.SetBounds(ToTrackRect(onScreen));
}

// ---- Save ----

std::optional<std::string> CViewerEditTools::AskSavePath(const std::string& initialPath) {
    // A host hook replaces the platform dialog entirely.
    if (m_host.askSavePath) {
        return m_host.askSavePath(initialPath);
    }
    QFileDialog dialog(m_viewer.window(), QString::fromUtf8(kSaveTitle));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(kSaveFilter);
    dialog.setNameFilters(filters);
    dialog.setDefaultSuffix(QString::fromUtf8(kSaveDefaultExtension));
    const QString initial = QString::fromStdString(initialPath);
    // A PNG initial path preselects the second filter, when there is one.
    if (initial.endsWith(QStringLiteral(".png"), Qt::CaseInsensitive) && filters.size() > 1) {
        dialog.selectNameFilter(filters[1]);
    }
    dialog.selectFile(initial);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().first().toStdString();
}

bool CViewerEditTools::Save() {
    ORVANTA_ASSERT_UI_THREAD();
    const CFileObjectPtr file = m_viewer.CurrentFile();
    const std::shared_ptr<CxImage> picture = m_viewer.CurrentPicture();
    if (!file || !picture || m_busy) {
        return false;
    }
    m_viewer.ShowProcessing();
    // Busy through the save dialog and the write, so no edit starts meanwhile.
    m_busy = true;
    const std::optional<std::string> target = AskSavePath(file->GetFullPath());
    // An empty path counts as a cancel.
    if (!target || target->empty()) {
        m_busy = false;
        m_viewer.update();
        return false;
    }
    const SaveResult saved = SavePicture(*picture, file->GetFullPath(), *target, kProductName);
    m_busy = false;
    if (!saved) {
        platform::ShowMessageBox(kSaveError, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        m_viewer.update();
        return false;
    }
    // The history is marked saved after any successful write, whether or not the target is the
    // shown file.
    m_viewer.History().MarkSaved();
    // fileSaved fires only when the target resolves to the shown file itself; a save under another
    // name leaves the host unnotified.
    if (SameFile(*target, file->GetFullPath()) && m_host.fileSaved) {
        m_host.fileSaved(file);
    }
    m_viewer.update();
    return true;
}

} // namespace viewer
