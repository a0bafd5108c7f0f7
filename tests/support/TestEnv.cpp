/*
 * Gives each test a temporary home folder and points HOME, the three XDG folders and TMPDIR into
 * it while the object lives. The destructor restores their earlier values and deletes the folder.
 * The other functions build paths into the source tree, where environment variables can override
 * the compiled-in folders, and read, write and list files.
 */
#include "TestEnv.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace testsupport {
namespace {

constexpr const char* kVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                      "TMPDIR"};

std::string EnvOr(const char* name, const char* fallback) {
    const char* value = std::getenv(name);
    return value != nullptr ? value : fallback;
}

} // namespace

namespace {

// Test homes live in memory where the machine has it, so catalogue commits
// do not wait on the disk; ORVANTA_TEST_TMP chooses another place.
std::string TestBase() {
    // TestBase runs before the constructor changes TMPDIR, so a second ScopedTestHome made while
    // one lives would fall to the first one's Temp() only when neither earlier choice applies.
    if (const char* chosen = std::getenv("ORVANTA_TEST_TMP")) {
        return chosen;
    }
    if (access("/dev/shm", W_OK) == 0) {
        return "/dev/shm";
    }
    return EnvOr("TMPDIR", "/tmp");
}

} // namespace

ScopedTestHome::ScopedTestHome() {
    std::string base = TestBase();
    std::string pattern = base + "/orvanta-test-XXXXXX";
    // mkdtemp rewrites the trailing XXXXXX in place, so it needs a writable, NUL-terminated
    // buffer.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (mkdtemp(buffer.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    m_root = buffer.data();
    for (const char* name : kVariables) {
        const char* old = std::getenv(name);
        // All values are saved before any setenv; the NUL marker lets the destructor unset a
        // variable instead of setting it empty.
        m_saved.emplace_back(name, old != nullptr ? std::string(old) : std::string(1, '\0'));
    }
    // Only Home() and Temp() are created here; the XDG folders are set but not created.
    std::filesystem::create_directories(Home());
    std::filesystem::create_directories(Temp());
    setenv("HOME", Home().c_str(), 1);
    setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
    setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    setenv("XDG_CACHE_HOME", (Home() + "/.cache").c_str(), 1);
    setenv("TMPDIR", Temp().c_str(), 1);
}

ScopedTestHome::~ScopedTestHome() {
    for (const auto& [name, value] : m_saved) {
        if (value == std::string(1, '\0')) {
            unsetenv(name.c_str());
        } else {
            setenv(name.c_str(), value.c_str(), 1);
        }
    }
    std::error_code ignored;
    // Errors are swallowed so that the destructor never throws.
    std::filesystem::remove_all(m_root, ignored);
}

std::string SourceDir() {
    // The environment overrides the folder compiled in as ORVANTA_SOURCE_DIR.
    return EnvOr("ORVANTA_SOURCE_DIR", ORVANTA_SOURCE_DIR);
}

std::string BinDir() {
    return EnvOr("ORVANTA_BIN_DIR", ORVANTA_BIN_DIR);
}

std::string SharedTestData(const std::string& relative) {
    return SourceDir() + "/../shared/testdata/" + relative;
}

std::string ProjectTestData(const std::string& relative) {
    return SourceDir() + "/tests/data/" + relative;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    // A missing or unreadable file reads as an empty string, the same as an empty file.
    return out.str();
}

bool WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    return static_cast<bool>(out);
}

std::vector<std::string> SortedNamesIn(const std::string& folder) {
    std::vector<std::string> names;
    // Throws std::filesystem::filesystem_error when the folder cannot be opened; "." and ".."
    // never appear, and the names are sorted by byte value.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace testsupport
