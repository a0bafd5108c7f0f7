// CPrintDlg: the layout list, copies, options, pages and the preview layout.

#include "print/ui/PrintDlg.h"

#include "print/PrintSettings.h"
#include "print/ui/LayoutList.h"
#include "print/ui/PrintPreviewWnd.h"

#include "platform/Settings.h"
#include "platform/ThreadChecks.h"

#include <QCheckBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolButton>

#include <cmath>

namespace print {

// Neither the refill nor the blocked setCurrentRow reaches OnLayoutSelected, so the cache,
// preview, page label and timer are brought in line with the model here, explicitly.
void CPrintDlg::RebuildLayoutList() {
    m_layoutList->SetLayouts(m_model.OfferedFormats());
    {
        const QSignalBlocker quiet(m_layoutList);
        m_layoutList->setCurrentRow(m_model.SelectedItem());
    }
    m_cache.SetCurrentPage(m_model.Page());
    m_preview->SetPage(m_model.Page());
    UpdatePageLabel();
    RestartPreviewTimer();
}

void CPrintDlg::OnLayoutSelected(int row) {
    ORVANTA_ASSERT_UI_THREAD();
    // Row −1 means no item is current, for example when the list is empty; the model is then left
    // alone.
    if (row < 0) {
        return;
    }
    m_model.SelectItem(row);
    m_cache.SetCurrentPage(m_model.Page());
    m_preview->SetPage(m_model.Page());
    UpdatePageLabel();
    RestartPreviewTimer();
}

void CPrintDlg::RestartPreviewTimer() {
    m_previewTimer.start();
}

// Does nothing unless a layout is pending.
void CPrintDlg::FlushPreviewTimer() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_previewTimer.isActive()) {
        m_previewTimer.stop();
        LayoutPreview();
    }
}

void CPrintDlg::WaitForPreview() {
    ORVANTA_ASSERT_UI_THREAD();
    m_cache.WaitUntilIdle();
    platform::MessageLoop::Instance().DrainPending();
}

void CPrintDlg::LayoutPreview() {
    ORVANTA_ASSERT_UI_THREAD();
    m_previewTimer.stop();
    // QRect::right() is left + width − 1, so adding 1 gives an exclusive edge; a 400-pixel-wide
    // preview at x 0 gives 0..400.
    const QRect area = m_preview->rect();
    const PreviewLayout layout =
        ComputePreviewLayout({area.left(), area.top(), area.right() + 1, area.bottom() + 1},
                             m_geometry, m_model.WorkingFormat());
    // Pictures are rendered at the screen's pixels, not the window's units.
    const double ratio = m_preview->devicePixelRatioF();
    // Each cell is scaled by the pixel ratio and rounded; a 120.4-pixel cell at ratio 1.5 becomes
    // lround(180.6) = 181.
    std::vector<CellSize> cells;
    for (const PrintRect& cell : layout.cells) {
        cells.push_back({static_cast<int>(std::lround(cell.Width() * ratio)),
                         static_cast<int>(std::lround(cell.Height() * ratio))});
    }
    m_cache.SetLayout(std::move(cells), m_cropToFit->isChecked(), m_rotateToFit->isChecked());
    m_cache.SetCurrentPage(m_model.Page());
    m_preview->SetPage(m_model.Page());
    m_preview->SetLayout(layout);
}

void CPrintDlg::UpdatePageLabel() {
    m_pageLabel->setText(QString::fromStdString(m_model.PageLabelText()));
    // On page 1 of 3, the two back buttons are disabled and the two forward buttons are enabled.
    const bool first = m_model.Page() <= 1;
    const bool last = m_model.Page() >= m_model.PageCount();
    m_first->setEnabled(!first);
    m_previous->setEnabled(!first);
    m_next->setEnabled(!last);
    m_last->setEnabled(!last);
}

void CPrintDlg::OnPage(bool (PrintDialogModel::*step)()) {
    ORVANTA_ASSERT_UI_THREAD();
    (m_model.*step)();
    UpdatePageLabel();
    m_cache.SetCurrentPage(m_model.Page());
    m_preview->SetPage(m_model.Page());
}

void CPrintDlg::OnCopies(int value) {
    ORVANTA_ASSERT_UI_THREAD();
    // The spin box reports an absolute value but the model takes a step: going from 1 to 3 calls
    // StepCopies(2). When the step is refused, neither the cache nor the preview changes.
    if (!m_model.StepCopies(value - m_model.Copies())) {
        return;
    }
    m_cache.SetCopies(m_model.Copies());
    m_cache.SetCurrentPage(m_model.Page());
    m_preview->SetPage(m_model.Page());
    UpdatePageLabel();
}

void CPrintDlg::OnShowMargins(bool on) {
    // Each option is written to the settings as soon as it is toggled, not when the dialog closes.
    SaveShowPrinterMargin(m_settings, on);
    m_preview->SetShowMargins(on);
    RestartPreviewTimer();
}

void CPrintDlg::OnCropToFit(bool on) {
    SaveCroppedToFit(m_settings, on);
    RestartPreviewTimer();
}

void CPrintDlg::OnRotateToFit(bool on) {
    SaveRotateToFit(m_settings, on);
    RestartPreviewTimer();
}

} // namespace print
