/*
 * Reads and controls this user's jobs on the scheduler through libcups on the default connection.
 * Each lookup builds a JobList, which fetches the job array when made, frees it when the loop
 * ends, and is scanned in full; nothing is kept between calls. ReleaseJob sends a hand-built IPP
 * Release-Job request and CancelJob goes through cupsCancelJob2. Both count any status above
 * successful-ok-conflicting-attributes as failure and then copy the library's last error text.
 */
#include "print/CupsJobs.h"

#include <cups/cups.h>

#include <algorithm>

namespace print {

namespace {

// The jobs cupsGetJobs2 hands out, freed on every path.
class JobList {
public:
    JobList(const char* printer, int which) {
        // The 1 limits the list to the requesting user's jobs; a null printer asks for every
        // printer.
        m_count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &m_jobs, printer, 1, which);
    }
    ~JobList() { cupsFreeJobs(m_count, m_jobs); }
    JobList(const JobList&) = delete;
    JobList& operator=(const JobList&) = delete;

    const cups_job_t* begin() const { return m_jobs; }
    // A negative count, as from a failed request, gives an empty range, so the lookups then see no
    // jobs.
    const cups_job_t* end() const { return m_jobs + std::max(m_count, 0); }

private:
    cups_job_t* m_jobs = nullptr;
    int m_count = 0;
};

} // namespace

int HighestJobId() {
    int highest = 0;
    for (const cups_job_t& job : JobList(nullptr, CUPS_WHICHJOBS_ALL)) {
        // e.g. ids 12, 40 and 17 give 40; passed to FindActiveJob as afterId, only higher ids
        // count there.
        highest = std::max(highest, job.id);
    }
    return highest;
}

int FindActiveJob(const std::string& printer, const std::string& title, int afterId) {
    int found = -1;
    for (const cups_job_t& job : JobList(printer.c_str(), CUPS_WHICHJOBS_ACTIVE)) {
        // Null titles are skipped; among matches the highest id wins, e.g. afterId 40 with matches
        // 41 and 43 gives 43.
        if (job.id > afterId && job.id > found && job.title && title == job.title) {
            found = job.id;
        }
    }
    return found;
}

int JobState(const std::string& printer, int jobId) {
    for (const cups_job_t& job : JobList(printer.c_str(), CUPS_WHICHJOBS_ALL)) {
        if (job.id == jobId) {
            return job.state;
        }
    }
    return -1;
}

bool ReleaseJob(const std::string& printer, int jobId, std::string& error) {
    char uri[1024];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", printer.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_RELEASE_JOB);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    ippDelete(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/jobs/"));
    if (cupsLastError() > IPP_STATUS_OK_CONFLICTING) {
        error = cupsLastErrorString();
        return false;
    }
    return true;
}

bool CancelJob(const std::string& printer, int jobId, std::string& error) {
    if (cupsCancelJob2(CUPS_HTTP_DEFAULT, printer.c_str(), jobId, 0) > IPP_STATUS_OK_CONFLICTING) {
        error = cupsLastErrorString();
        return false;
    }
    return true;
}

} // namespace print
