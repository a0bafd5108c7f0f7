#pragma once

// Tests of folders that may not be read run as root here, and root reads
// every folder whatever its permissions say. RunsWithoutFileOverride()
// runs the current test once more in a child process that has given up
// the two capabilities that override file permissions, and checks that
// the child passed. In the parent it returns false (the test body is
// skipped there); in the child, or for a user who is not root, it returns
// true and the body runs where permissions hold.

#include <gtest/gtest.h>

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace testsupport {

inline constexpr char kNoFileOverrideVariable[] = "ORVANTA_TEST_NO_FILE_OVERRIDE";

inline bool RunsWithoutFileOverride() {
    if (::geteuid() != 0 || std::getenv(kNoFileOverrideVariable) != nullptr) {
        return true;
    }
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const pid_t child = ::fork();
    if (child == 0) {
        // Gone from the bounding set, so the program started next has them
        // neither permitted nor effective.
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_OVERRIDE, 0, 0, 0);
        ::prctl(PR_CAPBSET_DROP, CAP_DAC_READ_SEARCH, 0, 0, 0);
        ::setenv(kNoFileOverrideVariable, "1", 1);
        char self[] = "/proc/self/exe";
        char* argv[] = {self, const_cast<char*>(filter.c_str()), nullptr};
        ::execv(self, argv);
        ::_exit(127);
    }
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "the run without file overrides failed (status " << status << ")";
    return false;
}

} // namespace testsupport
