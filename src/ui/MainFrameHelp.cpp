// The main frame's help: the interactive help window (made hidden with the
// frame, shown by the Help command and at start-up), its links that point
// at the frame's panes, and the help and contact pages on the web.

#include "ui/MainFrame.h"

#include "catalogue/Catalog.h"
#include "files/thumbnails/CachePaths.h"
#include "platform/CrashHandler.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/Shell.h"
#include "platform/ThreadChecks.h"
#include "ui/HelpDlg.h"

namespace ui {

void CMainFrame::CreateHelpWindow() {
    m_help = new CHelpDlg(
        m_settings, m_resourceDir, [this](const std::string& name) { ShowTip(name); }, this);
    m_help->SetLocations({
        {"program", m_resourceDir},
        {"catalogue", catalogue::GetCatalogPath()},
        {"thumbnails", files::GetThumbnailDir()},
        {"settings", m_settings.Path()},
        {"schedule", platform::ProfileSettings().Path()},
        {"crashes", platform::CrashDumpDirectory()},
    });
}

void CMainFrame::ShowHelpWindow() {
    ORVANTA_ASSERT_UI_THREAD();
    // Beside the frame, or over its panes when the screen has no room.
    const QRect frame(mapToGlobal(QPoint(0, 0)), size());
    m_help->ShowBeside(frame, mapToGlobal(QPoint(0, m_layout.splitter.y)).y());
}

void CMainFrame::OpenWebPage(const char* address) {
    platform::ShellOpen(address);
}

} // namespace ui
