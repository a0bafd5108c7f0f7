/*
 * Drives the application object through whole starts and exits inside a private home folder, and
 * checks what each start leaves behind: the window title, the catalogue made from its template or
 * an existing one opened, the thumbnail folder, the settings it writes, one first-run request to a
 * loopback listener, the theme colours, and a rename journal finished. StartOnce builds a fresh
 * CHarbinorApp on each call, with scripted message boxes, a counted update check and a timer that
 * closes any modal dialog, so a start never waits on a user. Tests call it more than once in one
 * home to see what a second start does with what the first stored. PointFirstRunAt runs before a
 * start so the first-run request goes to the host the test gives.
 */
#include "app/HarbinorApp.h"

#include "batch/RenameJournal.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/Settings.h"
#include "widgets/ThemeColors.h"

#include "AppTestSupport.h"
#include "LoopbackHttpListener.h"
#include "TestEnv.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <unistd.h>

namespace {

// Returns the first column of the first row of a query, as text, from a catalogue opened
// read-only. It gives "<error>" when the open or prepare fails or no row comes back, and "NULL"
// for an SQL NULL, so a missing table shows up as a value to compare rather than a crash.
std::string Scalar(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string out = "<error>";
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const unsigned char* text = sqlite3_column_text(st, 0);
            out = text != nullptr ? reinterpret_cast<const char*>(text) : "NULL";
        }
        sqlite3_finalize(st);
    }
    // Close runs on every path, also after a failed open, because sqlite3_open_v2 can hand back a
    // handle even when it fails.
    sqlite3_close(db);
    return out;
}

// What a single start reports, copied out before the application object is destroyed: started is
// InitInstance's result, updateChecks counts calls to the injected checker, and messages are the
// boxes the scripted presenter recorded.
struct StartResult {
    bool started = false;
    int updateChecks = 0;
    std::vector<platform::MessageBoxRequest> messages;
    std::string title;
    std::string workingDirectory;
    std::string catalogPath;
    std::string thumbnailDir;
    // The modal dialogs the start showed (closed at once, as Cancel would).
    std::vector<std::string> modalDialogs;
};

// One start and exit of the application object, as the executable does it.
StartResult StartOnce(int updateResult = 0) {
    // The one QApplication must exist before any widget or the app object is made; every test and
    // every start shares it.
    TestApplication();
    StartResult result;
    // Scripted boxes stand in for real dialogs, so a start that reports an error returns instead
    // of blocking; the script is kept here so its record can be read after ExitInstance.
    auto script = std::make_shared<platform::ScriptedMessageBoxes>();
    CHarbinorApp app;
    app.SetMessageBoxPresenter(script);
    // The checker captures result by reference and returns updateResult as its outcome; the
    // installer test passes 1.
    app.SetUpdateCheck([&] {
        ++result.updateChecks;
        return updateResult;
    });
    // A first start offers the scan for photos: the offer is declined.
    QTimer closer;
    // Every 10 ms during InitInstance, whatever modal dialog is up is recorded by object name and
    // closed. This only fires because a modal dialog runs its own event loop, which still
    // processes timer events while InitInstance waits in it. The timer is stopped straight after,
    // so it cannot close a later dialog.
    QObject::connect(&closer, &QTimer::timeout, [&result] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            result.modalDialogs.push_back(modal->objectName().toStdString());
            modal->close();
        }
    });
    closer.start(10);
    result.started = app.InitInstance();
    closer.stop();
    // MainWindow can be null when the start ended early, as it does when the update check starts
    // an installer.
    if (app.MainWindow() != nullptr) {
        result.title = app.MainWindow()->windowTitle().toStdString();
    }
    // getcwd returns null when the path does not fit the buffer, and an empty string is recorded
    // then; the first test expects start-up to have moved into the program's directory.
    char cwd[4096];
    result.workingDirectory = getcwd(cwd, sizeof cwd) != nullptr ? cwd : "";
    result.catalogPath = app.GetCatalogPath();
    result.thumbnailDir = app.GetThumbnailDir();
    // Exit runs before returning, so the next StartOnce or a direct read of the catalogue meets a
    // closed application.
    app.ExitInstance();
    // Read after exit, so boxes shown during shutdown are counted too.
    result.messages = script->Shown();
    return result;
}

void PointFirstRunAt(const std::string& host) {
    platform::AppSettings().WriteString("", "StaticHost", host);
}

} // namespace

// In an empty home, the first start makes one update check, closes the first-run dialog, builds a
// catalogue at version 2 with the system album in row 1 and a thumbnail folder, and sends exactly
// one POST. The second start in the same home must repeat none of these once-only steps.
TEST(Startup, AFirstStartSetsUpTheAccountAndNotifiesOnce) {
    testsupport::ScopedTestHome home;
    testsupport::LoopbackHttpListener listener;
    PointFirstRunAt(listener.HostAndPort());

    StartResult first = StartOnce();
    ASSERT_TRUE(first.started);
    EXPECT_EQ(first.title, "Orvanta Photo Manager");
    EXPECT_EQ(first.updateChecks, 1) << "the stored time of a new account is long past";
    EXPECT_TRUE(first.messages.empty());
    EXPECT_EQ(first.modalDialogs, std::vector<std::string>{"FirstRunDlg"});

    const std::string data = home.DataHome() + "/Orvanta";
    EXPECT_EQ(first.catalogPath, data + "/db.db3");
    EXPECT_EQ(first.thumbnailDir, data + "/Thumbs");
    EXPECT_TRUE(platform::IsDirectory(first.thumbnailDir));
    EXPECT_EQ(Scalar(first.catalogPath, "SELECT MAX(version) FROM version"), "2");
    EXPECT_EQ(
        Scalar(first.catalogPath, "SELECT displayname || ',' || system FROM albums WHERE id=1"),
        "Quick Find,1");
    EXPECT_EQ(first.workingDirectory + "/", platform::ProgramDirectory());

    // FirstRunURL set to 1 marks the notification as handled; the second start relies on it to
    // send nothing.
    EXPECT_EQ(platform::AppSettings().GetInt("", "FirstRunURL", 0), 1);
    ASSERT_EQ(listener.Requests().size(), 1u);
    const std::string request = listener.Requests()[0];
    // Only the request line is compared, cut at the first CRLF, so the order of the headers and
    // the body do not matter.
    EXPECT_EQ(request.substr(0, request.find("\r\n")), "POST /default/firstrun HTTP/1.1");
    EXPECT_NE(request.find("User-Agent: Orvanta\r\n"), std::string::npos);
    EXPECT_EQ(g_themeColors[LIST], 0x1E1E1Eu) << "black preset";

    // The same home is used, so the settings and catalogue from the first start are reused.
    StartResult second = StartOnce();
    ASSERT_TRUE(second.started);
    EXPECT_EQ(second.updateChecks, 0) << "checked less than 49 hours ago";
    EXPECT_TRUE(second.modalDialogs.empty()) << "the scan is offered once";
    EXPECT_EQ(listener.Requests().size(), 1u) << "no request once FirstRunURL is 1";
}

TEST(Startup, NoListenerStillOpensTheWindowAndMarksTheNotification) {
    testsupport::ScopedTestHome home;
    int port;
    {
        // The listener is opened only to borrow a free port and is closed at once, so the request
        // is refused. Start-up must still succeed and still set FirstRunURL.
        testsupport::LoopbackHttpListener closed; // take a free port, then close it
        port = closed.Port();
    }
    PointFirstRunAt("127.0.0.1:" + std::to_string(port));
    StartResult run = StartOnce();
    EXPECT_TRUE(run.started);
    EXPECT_EQ(platform::AppSettings().GetInt("", "FirstRunURL", 0), 1);
}

TEST(Startup, AnInstallerStartedByTheCheckerEndsStartUpBeforeAnythingElse) {
    testsupport::ScopedTestHome home;
    // An update result of 1 means the checker started an installer. InitInstance must then return
    // false before it makes the data folder or sets the first-run mark.
    StartResult run = StartOnce(1);
    EXPECT_FALSE(run.started);
    EXPECT_EQ(run.updateChecks, 1);
    EXPECT_FALSE(platform::PathExists(home.DataHome() + "/Orvanta"));
    EXPECT_EQ(platform::AppSettings().GetInt("", "FirstRunURL", 0), 0);
}

// Each case writes its bytes as the user's catalogue and sets HasRun, so start-up treats the file
// as existing. The failure must appear as exactly one message box, start-up must go on, and the
// file must still begin with the user's bytes.
TEST(Startup, AnExistingCatalogueIsUpgradedAndFailuresAreShown) {
    struct Case {
        const char* name;
        std::string bytes;   // the catalogue file the user has
        std::string message; // "" = no message box
    };
    // A database with no tables: not empty as a file, so it is the user's.
    std::string noTables;
    {
        testsupport::ScopedTestHome scratch;
        const std::string path = scratch.Temp() + "/no-tables.db3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
        sqlite3_exec(db, "PRAGMA user_version=7", nullptr, nullptr, nullptr);
        sqlite3_close(db);
        noTables = testsupport::ReadFile(path);
        ASSERT_FALSE(noTables.empty());
    }
    const Case cases[] = {
        {"random bytes", std::string(8192, '\x17'), "UNKNOWN_ERROR[26]: file is not a database"},
        {"a database without tables", noTables, "SQLITE_ERROR[1]: no such table: albums"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh home for each case, so nothing the first case left behind reaches the second.
        testsupport::ScopedTestHome home;
        PointFirstRunAt("127.0.0.1:1");
        // The user has a catalogue, so has started the program before.
        platform::AppSettings().WriteInt("", "HasRun", 1);
        platform::CreateDirectories(home.DataHome() + "/Orvanta");
        const std::string catalog = home.DataHome() + "/Orvanta/db.db3";
        testsupport::WriteFile(catalog, c.bytes);
        StartResult run = StartOnce();
        EXPECT_TRUE(run.started) << "start-up always goes on";
        ASSERT_EQ(run.messages.size(), 1u);
        EXPECT_EQ(run.messages[0].text, c.message);
        // Compared as a prefix of the file now on disk: the file may have grown, but its first
        // bytes must still be the user's.
        EXPECT_EQ(testsupport::ReadFile(catalog).substr(0, c.bytes.size()), c.bytes)
            << "the user's file is not replaced by the template";
    }
}

// A catalogue file of zero bytes (a full disk, a copy that died) holds
// nothing: start-up makes it from the template as for a missing one, and a
// journal left beside it is not played back over the template.
TEST(Startup, AnEmptyCatalogueFileIsMadeFromTheTemplate) {
    testsupport::ScopedTestHome home;
    PointFirstRunAt("127.0.0.1:1");
    platform::CreateDirectories(home.DataHome() + "/Orvanta");
    const std::string catalog = home.DataHome() + "/Orvanta/db.db3";
    ASSERT_TRUE(testsupport::WriteFile(catalog, ""));
    {
        // The write-ahead log of another database, taken while it is open.
        const std::string other = home.Temp() + "/other.db3";
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(other.c_str(), &db), SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(db,
                               "PRAGMA journal_mode=WAL;"
                               "CREATE TABLE albums(id INTEGER PRIMARY KEY, junk TEXT);"
                               "INSERT INTO albums VALUES (1, 'stale');",
                               nullptr, nullptr, nullptr),
                  SQLITE_OK);
        // The log is read while the connection is still open, because closing the last connection
        // checkpoints the log and deletes the -wal file.
        const std::string log = testsupport::ReadFile(other + "-wal");
        sqlite3_close(db);
        ASSERT_FALSE(log.empty());
        ASSERT_TRUE(testsupport::WriteFile(catalog + "-wal", log));
    }
    StartResult run = StartOnce();
    ASSERT_TRUE(run.started);
    // gtest evaluates the streamed text only when the expectation fails, and a failure here means
    // at least one message exists.
    EXPECT_TRUE(run.messages.empty()) << run.messages[0].text;
    EXPECT_EQ(Scalar(catalog, "SELECT MAX(version) FROM version"), "2");
    EXPECT_EQ(Scalar(catalog, "SELECT displayname FROM albums WHERE id=1"), "Quick Find");
    // integrity_check returns the single row "ok" for a sound file.
    EXPECT_EQ(Scalar(catalog, "PRAGMA integrity_check"), "ok");
}

// ColorMode 1 loads a preset into g_themeColors. ColorMode 2 reads the colours from settings, and
// with none stored every slot reads 0. Both starts share one home and the global array, so the
// second start must overwrite every slot the first one set.
TEST(Startup, ColourModeChoosesThePresetOrTheStoredColours) {
    testsupport::ScopedTestHome home;
    PointFirstRunAt("127.0.0.1:1");
    platform::AppSettings().WriteInt("", "ColorMode", 1);
    StartOnce();
    EXPECT_EQ(g_themeColors[LIST], 0x969696u);

    platform::AppSettings().WriteInt("", "ColorMode", 2);
    StartOnce();
    for (int slot = 0; slot < kThemeColorCount; ++slot) {
        EXPECT_EQ(g_themeColors[slot], 0u) << ThemeColorStem(slot) << ": nothing stored reads as 0";
    }
}

TEST(Startup, ARenameCutShortLastTimeIsFinishedInTheCatalogue) {
    testsupport::ScopedTestHome home;
    PointFirstRunAt("127.0.0.1:1");
    // The first start makes the catalogue. The test then inserts the rows for folder 50 and asset
    // 70 directly, with ids it chooses, and leaves behind a journal holding a rename that was
    // begun but never ended. The second start must write the new name into the row and delete the
    // journal.
    ASSERT_TRUE(StartOnce().started);
    const std::string catalog = home.DataHome() + "/Orvanta/db.db3";
    const std::string folder = home.Root() + "/pics";
    std::filesystem::create_directories(folder);
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(catalog.c_str(), &db), SQLITE_OK);
        const std::string sql = "INSERT INTO folders (id, path) VALUES (50, '" + folder +
                                "/'); INSERT INTO assets (id, folderid, filename, isfolder, "
                                "isimage) VALUES (70, 50, 'a.jpg', 0, 0);";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
    }
    // The file was moved, then the program ended before its row was written.
    testsupport::WriteFile(folder + "/Image0.jpg", "photo");
    {
        batch::RenameJournal journal(batch::RenameJournalPath(catalog));
        ASSERT_TRUE(journal.Open());
        journal.Begin(70, false, folder + "/a.jpg", folder + "/Image0.jpg");
        // Begin without End leaves the record incomplete. The copy taken while the journal is open
        // is what survives, because closing the journal normally removes its file.
        std::filesystem::copy_file(batch::RenameJournalPath(catalog), home.Root() + "/left");
    }
    // The copy is moved into place only after the journal object is gone, so the removal on close
    // cannot take the leftover file with it.
    std::filesystem::rename(home.Root() + "/left", batch::RenameJournalPath(catalog));

    ASSERT_TRUE(StartOnce().started);
    EXPECT_EQ(Scalar(catalog, "SELECT filename FROM assets WHERE id=70"), "Image0.jpg");
    EXPECT_FALSE(platform::PathExists(batch::RenameJournalPath(catalog)));
}
