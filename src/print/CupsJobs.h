#pragma once

// The print jobs of this user on the scheduler, through libcups: finding
// the job a document was just sent as, and releasing or cancelling it. Any
// thread; each call makes its own requests on the thread's connection.

#include <string>

namespace print {

// The scheduler's job states.
inline constexpr int kJobPending = 3;
inline constexpr int kJobHeld = 4;
inline constexpr int kJobProcessing = 5;
inline constexpr int kJobStopped = 6;
inline constexpr int kJobCanceled = 7;
inline constexpr int kJobAborted = 8;
inline constexpr int kJobCompleted = 9;

// The highest job id of this user's jobs, any state, any printer; 0 when none.
int HighestJobId();

// This user's newest job on `printer` titled `title` with an id above
// `afterId` that has not ended; -1 when there is none.
int FindActiveJob(const std::string& printer, const std::string& title, int afterId);

// The job's state, or -1 when the scheduler does not know it.
int JobState(const std::string& printer, int jobId);

// Lets a held job print. False with the scheduler's message otherwise.
bool ReleaseJob(const std::string& printer, int jobId, std::string& error);

// Cancels a job so nothing more of it is printed.
bool CancelJob(const std::string& printer, int jobId, std::string& error);

} // namespace print
