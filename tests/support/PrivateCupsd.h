#pragma once

// A private CUPS scheduler for tests: its configuration, spool, logs, socket
// and output under a temporary folder, started with the project's
// scripts/private-cupsd.sh, with CUPS_SERVER pointing at it while it lives.
// It never touches the machine's own printers. The scheduler dies with the
// test process even when the test crashes.

#include <string>
#include <sys/types.h>

namespace testsupport {

class PrivateCupsd {
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd&) = delete;
    PrivateCupsd& operator=(const PrivateCupsd&) = delete;

    // False (with Error() saying why) when the scheduler did not come up.
    bool Ok() const { return m_error.empty(); }
    const std::string& Error() const { return m_error; }
    const std::string& Dir() const { return m_dir; }
    std::string Socket() const { return m_dir + "/cups.sock"; }

    // Adds a queue with the generic PDF driver whose pages go to OutputPdf(name).
    bool AddPdfQueue(const std::string& name) const;
    std::string OutputPdf(const std::string& name) const;
    // Runs a CUPS command-line tool against this scheduler ("cupsdisable -r x Q").
    bool Command(const std::string& command) const;
    // Waits until the queue has no pending, held or processing job (gives up
    // after a minute, as a safety net only).
    bool WaitUntilQueueEmpty(const std::string& name) const;

private:
    std::string m_dir;
    std::string m_error;
    std::string m_savedServer; // "\0" when CUPS_SERVER was unset
    pid_t m_pid = -1;
};

// One scheduler for the whole test process, started on first use.
PrivateCupsd& SharedCupsd();

} // namespace testsupport
