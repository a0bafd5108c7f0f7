#pragma once

// A shoot in a private HOME: a folder of photos recorded in a catalogue
// copied from the template, with titles, a keyword, an album and a cached
// thumbnail each; the registry the main window would hold; and the means to
// run a batch worker in a child process (to kill it, or to give it a small
// disk or a folder it may not write).

#include "batch/BatchRun.h"
#include "files/objects/FileObjectRegistry.h"

#include "CatalogFixture.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace batchtest {

struct Shoot {
    testsupport::ScopedTestHome home;
    std::string catalog = testsupport::CopyTemplateCatalog(home);
    std::string thumbs = home.Root() + "/Thumbs";
    std::string folder = home.Root() + "/Shoot";
    std::unique_ptr<CFileObjectRegistry> registry;
    std::int32_t albumId = -1;
    std::int32_t keywordId = -1;

    Shoot();

    // A file on disk with the given bytes; for a photo (isImage) also its
    // catalogue rows (title = its name), the keyword "sea", membership of
    // the album "Holiday" and a thumbnail in the cache.
    CFileObjectPtr Add(const std::string& name, bool isImage = true, const std::string& bytes = "");
    CFileObjectPtr AddFolder(const std::string& name);
    // The live objects of these names in the shoot's folder, in that order.
    std::vector<CFileObjectPtr> Objects(const std::vector<std::string>& names);

    std::string Value(const std::string& sql) const;
    // Every asset row of the shoot's folder names a file on disk, every file
    // has a row, each photo row keeps its title, keyword, album and cache
    // file. Returns what is wrong, empty when all is in step.
    std::string CatalogueAgainstDisk() const;
    // File names in the folder, sorted.
    std::vector<std::string> NamesOnDisk() const;
    // After a run that may have stopped anywhere: each of `names` must be
    // found either under its new name (newName of its position) or under
    // its old one, never both or neither. Returns how many were renamed.
    std::size_t DoneOrUntouched(const std::vector<std::string>& names,
                                const std::function<std::string(std::size_t)>& newName) const;
};

// Starts a worker in a forked child (`start` makes it, reporting to the
// window it is given) and kills the child with SIGKILL once the worker has
// reported `items` items, wherever it is at that moment. Returns how many
// items the parent saw reported; `killed` says whether the kill ended it.
std::size_t KillAfter(std::size_t items,
                      const std::function<std::unique_ptr<batch::BatchRun>(unsigned)>& start,
                      bool& killed);

// Runs `body` in a forked child and returns its exit status (-signal when a
// signal ended it). `body` returns the child's exit code.
int RunInChild(const std::function<int()>& body);

// For a child that must meet permission refusals even when the tests run as
// root: drops the capabilities that let root write anywhere.
void ObeyFilePermissions();

// Posted messages of a run, delivered by draining on the test thread.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    unsigned Window() const { return m_window; }
    // Ids and wParams, in arrival order.
    std::vector<std::pair<unsigned, std::uintptr_t>> Drain();

private:
    unsigned m_window = 0;
    std::vector<std::pair<unsigned, std::uintptr_t>> m_messages;
};

} // namespace batchtest
