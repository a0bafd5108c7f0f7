/*
 * Starts a private CUPS scheduler by running the project's shell script in a forked child and
 * polls until its socket accepts a connection; only then does it point CUPS_SERVER at it.
 * AddPdfQueue, Command and WaitUntilQueueEmpty run shell lines through std::system, with arguments
 * wrapped by Quoted. Command and WaitUntilQueueEmpty name the socket in those lines. The
 * destructor stops the scheduler, restores CUPS_SERVER and deletes the temporary folder.
 * SharedCupsd keeps one instance for the process.
 */
#include "PrivateCupsd.h"

#include "TestEnv.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace testsupport {

namespace {

constexpr auto kPollStep = std::chrono::milliseconds(50);
constexpr int kStartPolls = 400;  // 20 s
constexpr int kQueuePolls = 1200; // 60 s

std::string Script() {
    return SourceDir() + "/scripts/private-cupsd.sh";
}

// A successful connect is the readiness test; the path is cut to fit sun_path, and the descriptor
// is closed either way.
bool CanConnect(const std::string& socketPath) {
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    close(fd);
    return ok;
}

// Wraps text in single quotes for /bin/sh and writes each quote inside as '\'', so it's becomes
// 'it'\''s'.
std::string Quoted(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

} // namespace

PrivateCupsd::PrivateCupsd() {
    std::string pattern = "/tmp/orvanta-cups-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) {
        m_error = "mkdtemp failed";
        return;
    }
    m_dir = pattern;
    const char* old = std::getenv("CUPS_SERVER");
    // A one-character NUL string marks an unset variable, because an empty string is a value
    // CUPS_SERVER can hold.
    m_savedServer = old ? old : std::string(1, '\0');

    const std::string sh = "/bin/sh";
    const std::string script = Script();
    const std::string run = "run";
    std::vector<char*> argv{const_cast<char*>(sh.c_str()), const_cast<char*>(script.c_str()),
                            const_cast<char*>(run.c_str()), m_dir.data(), nullptr};
    const pid_t parent = getpid();
    m_pid = fork();
    if (m_pid == 0) {
        // The scheduler goes when the test process goes, however it ends.
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        // Covers the parent dying before prctl took effect: the child would then already have a
        // new parent and would never get the signal.
        if (getppid() != parent) {
            _exit(1);
        }
        const int null = open("/dev/null", O_RDWR);
        dup2(null, 0);
        dup2(null, 1);
        dup2(null, 2);
        execv(sh.c_str(), argv.data());
        _exit(127);
    }
    if (m_pid < 0) {
        m_error = "fork failed";
        return;
    }
    // Stops when the socket answers, when the script exits, or after the 20 s; on timeout m_pid is
    // kept, so the destructor still stops the child.
    for (int i = 0; i < kStartPolls; ++i) {
        if (CanConnect(Socket())) {
            setenv("CUPS_SERVER", Socket().c_str(), 1);
            return;
        }
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // The child is already reaped here, so the destructor must neither signal this pid nor
            // wait on it.
            m_pid = -1;
            m_error = "cupsd ended at once; see " + m_dir + "/log/error_log";
            return;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    m_error = "cupsd did not open its socket; see " + m_dir + "/log/error_log";
}

PrivateCupsd::~PrivateCupsd() {
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        waitpid(m_pid, &status, 0);
    }
    if (m_savedServer == std::string(1, '\0')) {
        unsetenv("CUPS_SERVER");
    } else {
        setenv("CUPS_SERVER", m_savedServer.c_str(), 1);
    }
    if (!m_dir.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
}

bool PrivateCupsd::AddPdfQueue(const std::string& name) const {
    return Ok() && std::system(("/bin/sh " + Quoted(Script()) + " add-pdf " + Quoted(m_dir) + " " +
                                Quoted(name))
                                   .c_str()) == 0;
}

std::string PrivateCupsd::OutputPdf(const std::string& name) const {
    return m_dir + "/out/" + name + ".pdf";
}

bool PrivateCupsd::Command(const std::string& command) const {
    // The command text is not quoted, so callers pass shell words ready to run; the CUPS_SERVER
    // prefix points it at this scheduler whatever the process environment holds.
    const std::string line = "CUPS_SERVER=" + Quoted(Socket()) + " " + command + " >/dev/null 2>&1";
    return Ok() && std::system(line.c_str()) == 0;
}

bool PrivateCupsd::WaitUntilQueueEmpty(const std::string& name) const {
    // lpstat -o prints one line per unfinished job, so empty output counts as an idle queue.
    const std::string line = "test -z \"$(CUPS_SERVER=" + Quoted(Socket()) + " lpstat -o " +
                             Quoted(name) + " 2>/dev/null)\"";
    for (int i = 0; i < kQueuePolls; ++i) {
        if (std::system(line.c_str()) == 0) {
            return true;
        }
        std::this_thread::sleep_for(kPollStep);
    }
    return false;
}

PrivateCupsd& SharedCupsd() {
    // Built on the first call and destroyed at normal process exit, which stops the scheduler
    // then.
    static PrivateCupsd cupsd;
    return cupsd;
}

} // namespace testsupport
