/*
 * Builds the batch test shoot: a private home with a copy of the template catalogue, a folder, a
 * thumbnail cache and a registry. Add and AddFolder put files there together with their catalogue
 * rows, and CatalogueAgainstDisk, NamesOnDisk and DoneOrUntouched compare the catalogue with the
 * folder afterwards. KillAfter and RunInChild fork, so a batch worker can be killed midway or run
 * with changed process state, and ObeyFilePermissions drops root's file capabilities in such a
 * child. MessageLog registers a window with the process message loop and collects what is posted
 * to it when the test thread drains the loop.
 */
#include "BatchFixture.h"

#include "batch/Strings.h"

#include "files/thumbnails/CachePaths.h"
#include "files/thumbnails/ThumbnailCache.h"
#include "platform/MessageLoop.h"
#include "platform/Paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <linux/capability.h>
#include <set>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace batchtest {

Shoot::Shoot() {
    fs::create_directories(folder);
    fs::create_directories(thumbs);
    // The thumbnail folder and catalogue path are set before the registry is made, so code under
    // test finds this shoot's files. The album and keyword ids are looked up once here so that Add
    // can link every photo to them.
    files::SetThumbnailDir(thumbs);
    catalogue::SetCatalogPath(catalog);
    registry = std::make_unique<CFileObjectRegistry>(catalog);
    registry->Catalog().InsertAlbum("Holiday", "Holiday", "", 0, 0, 0);
    albumId = std::stoi(Value("SELECT id FROM albums WHERE title='Holiday'"));
    keywordId = registry->KeywordIdForName("sea");
}

CFileObjectPtr Shoot::Add(const std::string& name, bool isImage, const std::string& bytes) {
    const std::string path = folder + "/" + name;
    // When bytes is empty, each file gets content of its own derived from its name, so files can
    // be told apart by content.
    testsupport::WriteFile(path, bytes.empty() ? "bytes of " + name : bytes);
    CFileObjectPtr h = registry->GetFileObject(path, registry->FolderIdForPath(folder), true);
    // Fields are set on the live object before InsertAsset, so the row is written with them; the
    // keyword links, album membership and cache file come after the insert.
    h->isimage = isImage;
    CCatalog& catalog = registry->Catalog();
    if (isImage) {
        h->title = name;
        h->keywordIds = {keywordId};
    }
    catalog.InsertAsset(h.get());
    if (isImage) {
        catalog.WriteKeywordLinks(h.get());
        catalog.AddToAlbum(albumId, h.get());
        // The cached thumbnail goes at the path derived from the asset id; CatalogueAgainstDisk
        // checks that path for every photo row.
        testsupport::WriteFile(thumbnails::CachePath(thumbs, h->assetId), "png of " + name);
    }
    return h;
}

CFileObjectPtr Shoot::AddFolder(const std::string& name) {
    const std::string path = folder + "/" + name;
    fs::create_directories(path);
    CFileObjectPtr h = registry->GetFileObject(path, registry->FolderIdForPath(folder), true);
    h->isfolder = true;
    registry->Catalog().InsertAsset(h.get());
    return h;
}

// Looks up the registry's objects for names that already exist, in the order given, so positions
// in a batch follow the list.
std::vector<CFileObjectPtr> Shoot::Objects(const std::vector<std::string>& names) {
    std::vector<CFileObjectPtr> out;
    for (const std::string& name : names) {
        out.push_back(
            registry->GetFileObject(folder + "/" + name, registry->FolderIdForPath(folder)));
    }
    return out;
}

// Returns the first cell of the query's first column, or an empty string when the query returns no
// rows.
std::string Shoot::Value(const std::string& sql) const {
    const std::vector<std::string> column = testsupport::RawColumn(catalog, sql);
    return column.empty() ? std::string() : column[0];
}

std::vector<std::string> Shoot::NamesOnDisk() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // directory_iterator gives no particular order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

// Builds a text report instead of failing, so a single expectation shows every mismatch at once.
std::string Shoot::CatalogueAgainstDisk() const {
    // Folder paths are stored with a trailing slash, hence the added "/".
    const std::string folderId = Value("SELECT id FROM folders WHERE path='" + folder + "/'");
    const std::vector<std::string> rows =
        testsupport::RawColumn(catalog, "SELECT filename FROM assets WHERE folderid=" + folderId);
    const std::set<std::string> inCatalogue(rows.begin(), rows.end());
    const std::vector<std::string> disk = NamesOnDisk();
    const std::set<std::string> onDisk(disk.begin(), disk.end());
    std::string wrong;
    for (const std::string& name : inCatalogue) {
        if (!onDisk.contains(name)) {
            wrong += "row without a file: " + name + "\n";
        }
    }
    for (const std::string& name : onDisk) {
        if (!inCatalogue.contains(name)) {
            wrong += "file without a row: " + name + "\n";
        }
    }
    // The sets collapse duplicates, so fewer set entries than rows means two rows share a file
    // name.
    if (rows.size() != inCatalogue.size()) {
        wrong += "two rows for one name\n";
    }
    const std::string images = Value("SELECT COUNT(*) FROM assets WHERE isimage=1");
    const std::string titled =
        Value("SELECT COUNT(*) FROM assets, image WHERE image.assetid=assets.id AND "
              "image.title<>''");
    const std::string kept =
        Value("SELECT COUNT(*) FROM assets WHERE isimage=1 AND id IN (SELECT assetid FROM "
              "assettokeyword) AND id IN (SELECT assetid FROM assettoalbum)");
    // These counts cover all assets, not only this folder. Titles come from the image table, and
    // kept needs both a keyword link and an album link. Example: 3 photos with one title lost
    // gives "3 photos, 2 titled, 3 with keyword and album".
    if (titled != images || kept != images) {
        wrong += images + " photos, " + titled + " titled, " + kept + " with keyword and album\n";
    }
    for (const std::string& id :
         testsupport::RawColumn(catalog, "SELECT id FROM assets WHERE isimage=1")) {
        if (!fs::exists(thumbnails::CachePath(thumbs, std::stoi(id)))) {
            wrong += "no cached thumbnail for asset " + id + "\n";
        }
    }
    return wrong;
}

// For each position i, exactly one of the new name and the old name must exist; both or neither
// fails an expectation that names the old file. Example: a kill after 4 of 10 renames returns 4.
std::size_t Shoot::DoneOrUntouched(const std::vector<std::string>& names,
                                   const std::function<std::string(std::size_t)>& newName) const {
    std::size_t done = 0;
    for (std::size_t i = 0; i < names.size(); ++i) {
        const bool renamed = fs::exists(folder + "/" + newName(i));
        EXPECT_NE(renamed, fs::exists(folder + "/" + names[i])) << names[i];
        done += renamed ? 1 : 0;
    }
    return done;
}

std::size_t KillAfter(std::size_t items,
                      const std::function<std::unique_ptr<batch::BatchRun>(unsigned)>& start,
                      bool& killed) {
    int pipe[2];
    // If the pipe cannot be made, it returns 0 without forking and leaves killed as it was.
    if (::pipe(pipe) != 0) {
        return 0;
    }
    const pid_t pid = ::fork();
    // The child registers a window that writes one byte per finished item and notes the run-done
    // message, then drives the loop until the run ends. A failed write ends it with code 3, and
    // _exit leaves without running the copied process's destructors or exit handlers.
    if (pid == 0) {
        ::close(pipe[0]);
        platform::MessageLoop& loop = platform::MessageLoop::Instance();
        bool ended = false;
        const platform::WindowHandle window = loop.Register([&](const platform::Message& m) {
            ended = ended || m.id == batch::kMsgRunDone;
            const char byte = 'x';
            if (m.id == batch::kMsgItemDone && ::write(pipe[1], &byte, 1) != 1) {
                ::_exit(3);
            }
            return std::intptr_t{0};
        });
        const std::unique_ptr<batch::BatchRun> run = start(window);
        run->Start();
        while (!ended) {
            loop.DrainPending();
            ::usleep(200);
        }
        ::_exit(0);
    }
    ::close(pipe[1]);
    char byte;
    std::size_t seen = 0;
    // Reading stops after items bytes, or when read returns 0 or fails because the child exited
    // and closed its end first.
    while (seen < items && ::read(pipe[0], &byte, 1) == 1) {
        ++seen;
    }
    ::kill(pid, SIGKILL);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ::close(pipe[0]);
    // killed is true only when SIGKILL ended the child; a child that finished its run before the
    // kill exits normally and gives false.
    killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    return seen;
}

int RunInChild(const std::function<int()>& body) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(body());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Gives the exit code, or the signal number negated: -9 for a child ended by SIGKILL.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
}

void ObeyFilePermissions() {
    // Only root needs this; for any other user it returns at once.
    if (::geteuid() != 0) {
        return;
    }
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    ::syscall(SYS_capget, &header, data);
    // Capabilities sit in two 32-bit words, so capability n is bit n%32 of word n/32. Clearing the
    // permitted set as well as the effective one means the capability cannot be raised again.
    for (const int cap : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER}) {
        const unsigned bit = 1u << (cap % 32);
        data[cap / 32].effective &= ~bit;
        data[cap / 32].permitted &= ~bit;
        data[cap / 32].inheritable &= ~bit;
    }
    ::syscall(SYS_capset, &header, data);
}

MessageLog::MessageLog() {
    // The callback appends each message's id and wParam, but it runs only while something drains
    // the loop, which Drain does.
    m_window = platform::MessageLoop::Instance().Register([this](const platform::Message& m) {
        m_messages.emplace_back(m.id, m.wParam);
        return std::intptr_t{0};
    });
}

MessageLog::~MessageLog() {
    // Unregistering stops the loop from calling into a log that has been destroyed.
    platform::MessageLoop::Instance().Unregister(m_window);
}

// Delivers everything pending, then returns a copy of every message received so far, earlier
// drains included; the log is never cleared.
std::vector<std::pair<unsigned, std::uintptr_t>> MessageLog::Drain() {
    platform::MessageLoop::Instance().DrainPending();
    return m_messages;
}

} // namespace batchtest
