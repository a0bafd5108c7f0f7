#include "platform/Shell.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

// A program started detached gets each argument whole (no shell splits or
// expands it); one that cannot be started is reported, not taken as started.
TEST(Shell, StartDetachedPassesArgumentsWholeAndReportsAMissingProgram) {
    testsupport::ScopedTestHome home;
    const std::string log = home.Root() + "/args.txt";
    const std::string script = home.Root() + "/record.sh";
    std::ofstream(script) << "#!/bin/sh\nprintf '[%s]\\n' \"$@\" > '" << log << ".part'\nmv '"
                          << log << ".part' '" << log << "'\n";
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);

    const std::string name = "/pics/it's a \"pic\" $HOME `x` ;.jpg";
    ASSERT_TRUE(platform::StartDetached(script, {name}));
    for (int i = 0; i < 2000 && !std::filesystem::exists(log); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::ifstream in(log);
    std::string line;
    std::getline(in, line);
    EXPECT_EQ(line, "[" + name + "]");

    EXPECT_FALSE(platform::StartDetached(home.Root() + "/no such program", {"x"}));
    EXPECT_FALSE(platform::StartDetached("", {}));
    EXPECT_FALSE(platform::ShellOpen(""));
}
