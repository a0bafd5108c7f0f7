#include "app/HarbinorApp.h"

#include "app/FirstRun.h"
#include "batch/RenameJournal.h"
#include "catalogue/Catalog.h"
#include "catalogue/CatalogTemplate.h"
#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailBudget.h"
#include "platform/CrashHandler.h"
#include "platform/Http.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "platform/WholeFile.h"
#include "ui/MainFrame.h"
#include "widgets/AboutDlg.h"
#include "widgets/QtPlatform.h"
#include "widgets/ThemeColors.h"

#include <QWidget>

#include <algorithm>

namespace {

CHarbinorApp* g_app = nullptr;

// "thumbnailbudget": the MiB of decoded thumbnails kept in memory (128
// unless set; at least 32, a screen of the smallest cells on a large display).
void ApplyThumbnailBudget(const platform::SettingsStore& settings) {
    constexpr int kDefaultMiB = static_cast<int>(thumbnails::kDefaultThumbnailBudget >> 20);
    const int mib = std::max(settings.GetInt("", "thumbnailbudget", kDefaultMiB), 32);
    thumbnails::SetThumbnailBudget(static_cast<std::size_t>(mib) << 20);
}

} // namespace

CHarbinorApp::CHarbinorApp() {
    g_app = this;
}

CHarbinorApp::~CHarbinorApp() {
    if (g_app == this) {
        g_app = nullptr;
    }
}

CHarbinorApp* CHarbinorApp::Instance() {
    return g_app;
}

bool CHarbinorApp::InitInstance() {
    platform::InstallCrashHandler();
    platform::InitNetwork();
    m_networkRunning = true;
    ui::InstallQtPlatform();
    if (m_messageBoxes) {
        platform::SetMessageBoxPresenter(m_messageBoxes);
    }

    if (app::IsUpdateCheckDue(platform::ProfileSettings(), m_updateCheck) != 0) {
        return false;
    }

    // Relative resource paths ("images/close.png") resolve against the
    // working directory: the program directory, or the installation's
    // share/orvanta/ when the resources live there.
    m_programDirectory = platform::ResourceDirectory();
    if (!m_programDirectory.empty()) {
        platform::SetWorkingDirectory(m_programDirectory);
    }
    SettlePaths();
    OpenAndUpgradeCatalog();

    platform::CreateDirectory(m_thumbnailDir);
    ApplyThumbnailBudget(platform::AppSettings());
    LoadThemeColors(platform::AppSettings());
    app::SendFirstRunNotification(platform::AppSettings());

    m_mainWindow = std::make_unique<ui::CMainFrame>(platform::AppSettings(), m_programDirectory,
                                                    m_thumbnailDir);
    m_mainWindow->SetAboutHandler([this] { OnAppAbout(); });
    m_mainWindow->RestoreState(m_commandLine);
    m_mainWindow->ShowAtStart();
    return true;
}

QWidget* CHarbinorApp::MainWindow() const {
    return m_mainWindow.get();
}

void CHarbinorApp::OnAppAbout() {
    CAboutDlg about(m_mainWindow.get());
    about.exec();
}

void CHarbinorApp::SettlePaths() {
    m_dataDirectory = platform::AppDataDirectory();
    if (!platform::PathExists(m_dataDirectory)) {
        // The base folder may itself be missing in a fresh account.
        platform::CreateDirectories(m_dataDirectory);
    }
    m_catalogPath = platform::JoinPath(m_dataDirectory, "db.db3");
    catalogue::SetCatalogPath(m_catalogPath);
    m_thumbnailDir = platform::JoinPath(m_dataDirectory, "Thumbs");
    files::SetThumbnailDir(m_thumbnailDir);
}

void CHarbinorApp::OpenAndUpgradeCatalog() {
    // The installation's template stands in for a catalogue the user does
    // not have yet, or has only as an empty file; a failure shows when the
    // catalogue is opened below.
    catalogue::InstallCatalogTemplate(platform::JoinPath(m_programDirectory, "db.db3"),
                                      m_catalogPath);
    CCatalog catalog(m_catalogPath);
    if (catalog.OpenMain()) {
        catalog.UpgradeSchema();
        // A batch rename cut short when the program last ended is finished
        // before any window reads the catalogue.
        batch::FinishInterruptedRenames(catalog, batch::RenameJournalPath(m_catalogPath));
    }
}

int CHarbinorApp::ExitInstance() {
    m_mainWindow.reset();
    SaveCustomColors(platform::AppSettings());
    ui::UninstallQtPlatform();
    if (m_networkRunning) {
        platform::ShutdownNetwork();
        m_networkRunning = false;
    }
    return 0;
}

void CHarbinorApp::SetSelectionHook(std::function<bool()> takeSelectionChanged,
                                    std::function<void()> onSelectionChanged) {
    m_takeSelectionChanged = std::move(takeSelectionChanged);
    m_onSelectionChanged = std::move(onSelectionChanged);
}

bool CHarbinorApp::OnIdle(long) {
    if (m_takeSelectionChanged) {
        if (m_takeSelectionChanged() && m_onSelectionChanged) {
            m_onSelectionChanged();
        }
    } else if (m_mainWindow && m_mainWindow->TakeSelectionChanged()) {
        m_mainWindow->OnSelectionChanged();
    }
    if (m_mainWindow) {
        m_mainWindow->UpdateCommandStates();
    }
    return false;
}
