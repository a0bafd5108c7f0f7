/*
 * Tests the whole-file helpers. ReadWholeFile reads a regular file up to a size limit and reports
 * every other outcome as a FileResult status with an errno. WriteFileAtomically and
 * CopyFileAtomically either put complete new content in place or leave the old target. Existing
 * chooses between replacing and keeping a present target, and Durability chooses synced or
 * unsynced writes. After a failing fill, a killed writer and concurrent writers, the target and
 * the folder listing must be intact.
 */
#include "platform/WholeFile.h"

#include "platform/Paths.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using platform::Durability;
using platform::Existing;
using platform::FileStatus;

namespace {

// Copies the characters of text into a byte vector for comparing with file content.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

} // namespace

TEST(ReadWholeFile, ReadsRegularFilesUpToTheLimitAndRefusesTheRest) {
    testsupport::ScopedTestHome home;
    const std::string file = home.Root() + "/four.jpg";
    testsupport::WriteFile(file, "JPEG");
    const std::string pipe = home.Root() + "/camera.pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    struct Case {
        std::string path;
        std::uint64_t maxBytes;
        FileStatus status;
        int errorNumber;
    } cases[] = {
        {file, 4, FileStatus::Ok, 0},
        {file, 3, FileStatus::TooLarge, 0},
        {home.Root() + "/missing.jpg", 100, FileStatus::CannotOpen, ENOENT},
        {home.Root(), 100, FileStatus::NotAFile, 0},
        {"/dev/zero", 100, FileStatus::NotAFile, 0},
        // No writer ever opens it: refused at once rather than waited on.
        {pipe, 100, FileStatus::NotAFile, 0},
    };
    // A limit equal to the size of "JPEG", 4, is accepted, and 3 gives TooLarge. errorNumber is
    // set only for the open failure. A directory, the endless /dev/zero and a FIFO are all
    // NotAFile.
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        const platform::FileResult read = platform::ReadWholeFile(c.path, c.maxBytes, out);
        EXPECT_EQ(read.status, c.status) << c.path;
        EXPECT_EQ(read.errorNumber, c.errorNumber) << c.path;
        // FileResult converts to true only for Ok.
        EXPECT_EQ(static_cast<bool>(read), c.status == FileStatus::Ok) << c.path;
        if (read) {
            EXPECT_EQ(out, Bytes("JPEG"));
        }
    }
}

TEST(WriteFileAtomically, ReplacesOnlyWhenTheNewContentIsComplete) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/settings.ini";
    testsupport::WriteFile(path, "old");
    for (Durability durability : {Durability::Synced, Durability::Unsynced}) {
        EXPECT_TRUE(platform::WriteFileAtomically(path, Bytes("new"), durability));
        EXPECT_EQ(testsupport::ReadFile(path), "new");
        // Restoring the old content makes each durability start from the same file.
        testsupport::WriteFile(path, "old");
    }

    // A fill that fails half-way (a full disk) leaves the old file.
    const platform::FileResult failed =
        platform::WriteFileAtomically(path, Durability::Synced, Existing::Replace, [](int fd) {
            // The callback writes two bytes, sets errno to ENOSPC and reports failure; the
            // result's errorNumber carries that errno.
            const bool half = ::write(fd, "ne", 2) == 2;
            errno = ENOSPC;
            return !half;
        });
    EXPECT_EQ(failed.status, FileStatus::CannotWrite);
    EXPECT_EQ(failed.errorNumber, ENOSPC);
    EXPECT_EQ(testsupport::ReadFile(path), "old");

    const platform::FileResult nowhere = platform::WriteFileAtomically(
        home.Root() + "/no/such/folder/x.png", Bytes("png"), Durability::Unsynced);
    EXPECT_EQ(nowhere.status, FileStatus::CannotCreate);
    // A missing parent folder fails at creation with ENOENT.
    EXPECT_EQ(nowhere.errorNumber, ENOENT);

    // With Existing::Keep an existing target is reported as Exists, and what the fill produced
    // does not replace it.
    const platform::FileResult kept = platform::WriteFileAtomically(
        path, Durability::Unsynced, Existing::Keep, [](int) { return true; });
    EXPECT_EQ(kept.status, FileStatus::Exists);
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    // Besides home and tmp, only the target remains in the folder.
    EXPECT_EQ(testsupport::SortedNamesIn(home.Root()),
              (std::vector<std::string>{"home", "settings.ini", "tmp"}))
        << "no temporary file is left";
}

TEST(WriteFileAtomically, AWriterKilledHalfWayLeavesTheOldFileAndNothingElse) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/copy.jpg";
    testsupport::WriteFile(path, "old");
    // The child writes part of the content and kills itself with SIGKILL, so no cleanup or
    // destructor runs; _exit is reached only if the write fails.
    const pid_t pid = ::fork();
    if (pid == 0) {
        platform::WriteFileAtomically(path, Durability::Unsynced, Existing::Replace, [](int fd) {
            if (::write(fd, "ne", 2) == 2) {
                ::kill(::getpid(), SIGKILL);
            }
            return false;
        });
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // The child must have died by the signal, not by getting past the write.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(testsupport::ReadFile(path), "old");
    EXPECT_EQ(testsupport::SortedNamesIn(home.Root()),
              (std::vector<std::string>{"copy.jpg", "home", "tmp"}))
        << "no half-written file under any name";
}

TEST(WriteFileAtomically, ThreadsWritingOneFileEachLeaveOneWholeVersion) {
    testsupport::ScopedTestHome home;
    const std::string path = home.Root() + "/thumb.png";
    constexpr int kThreads = 8;
    // Each writer writes 1 << 20 = 1048576 bytes of its own letter, 'a' to 'h'.
    constexpr std::size_t kSize = 1 << 20;
    std::vector<std::thread> writers;
    // One byte per writer (not std::vector<bool>, whose bits share words).
    std::vector<char> written(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value so each thread keeps its own index, while path and written are
        // shared by reference.
        writers.emplace_back([&, t] {
            const std::vector<std::uint8_t> bytes(kSize, static_cast<std::uint8_t>('a' + t));
            written[t] = static_cast<char>(static_cast<bool>(
                platform::WriteFileAtomically(path, bytes, Durability::Unsynced)));
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_TRUE(written[t]) << "writer " << t;
    }
    // A shared temporary name would mix the writers' bytes.
    const std::string content = testsupport::ReadFile(path);
    ASSERT_EQ(content.size(), kSize);
    // Every byte equals the first, so the file holds one writer's content whole.
    EXPECT_EQ(content.find_first_not_of(content[0]), std::string::npos);
    EXPECT_EQ(testsupport::SortedNamesIn(home.Root()),
              (std::vector<std::string>{"home", "thumb.png", "tmp"}));
}

TEST(CopyFileAtomically, KeepsOrReplacesTheTargetAndLeavesNoHalfCopy) {
    testsupport::ScopedTestHome home;
    const std::string deep = home.Root() + "/a/b";
    ASSERT_TRUE(platform::CreateDirectories(deep));
    testsupport::WriteFile(deep + "/one", "first");
    testsupport::WriteFile(deep + "/two", "second");
    // With Keep, copying onto an existing name reports Exists and leaves its content, while
    // copying to a new name creates it.
    EXPECT_EQ(platform::CopyFileAtomically(deep + "/one", deep + "/two", Existing::Keep).status,
              FileStatus::Exists);
    EXPECT_EQ(testsupport::ReadFile(deep + "/two"), "second");
    EXPECT_TRUE(platform::CopyFileAtomically(deep + "/one", deep + "/three", Existing::Keep));
    EXPECT_EQ(testsupport::ReadFile(deep + "/three"), "first");
    // A missing source fails without creating the target name.
    EXPECT_FALSE(platform::CopyFileAtomically(deep + "/missing", deep + "/four", Existing::Keep));
    EXPECT_FALSE(platform::PathExists(deep + "/four"));

    const std::string a = home.Root() + "/a.jpg", b = home.Root() + "/b.jpg";
    testsupport::WriteFile(a, "new");
    testsupport::WriteFile(b, "old");
    ASSERT_EQ(::chmod(a.c_str(), 0640), 0);
    EXPECT_TRUE(platform::CopyFileAtomically(a, b, Existing::Replace));
    EXPECT_EQ(testsupport::ReadFile(b), "new");
    struct stat st {};
    ASSERT_EQ(::stat(b.c_str(), &st), 0);
    // The mask 07777 takes the permission, setuid, setgid and sticky bits, which must equal the
    // source's 0640.
    EXPECT_EQ(st.st_mode & 07777, 0640u) << "the copy has the original's permissions";
    EXPECT_FALSE(platform::CopyFileAtomically(home.Root() + "/missing", b, Existing::Replace));
    EXPECT_EQ(testsupport::ReadFile(b), "new") << "a failed copy leaves the target";
    // A directory as source is refused as NotAFile.
    EXPECT_EQ(platform::CopyFileAtomically(deep, b, Existing::Replace).status,
              FileStatus::NotAFile);
    EXPECT_EQ(testsupport::SortedNamesIn(home.Root()),
              (std::vector<std::string>{"a", "a.jpg", "b.jpg", "home", "tmp"}))
        << "no temporary file is left";
}
