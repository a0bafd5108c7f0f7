/*
 * Checks that ComputerId makes a GUID once and stores it under ServerGUID in the unnamed section.
 * Later calls, and a fresh SettingsStore on the same file, get that stored value back. A stored
 * value that is empty, malformed or removed is replaced by a new one. NewGuid must give distinct,
 * upper-case, braced 38-character strings.
 */
#include "platform/ComputerId.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(ComputerId, IsMadeOnceAndKeptAcrossRuns) {
    testsupport::ScopedTestHome home;
    const std::string path = home.ConfigHome() + "/Orvanta/Orvanta.conf";
    platform::SettingsStore settings(path);
    const std::string id = platform::ComputerId(settings);
    EXPECT_TRUE(platform::IsGuidText(id)) << id;
    // Index 15 follows '{', eight digits, '-', four digits and '-', so it is the version digit of
    // the GUID.
    EXPECT_EQ(id[15], '4'); // a random GUID
    EXPECT_EQ(platform::ComputerId(settings), id);
    platform::SettingsStore nextRun(path);
    EXPECT_EQ(platform::ComputerId(nextRun), id);
    EXPECT_EQ(nextRun.GetString("", "ServerGUID"), id);
}

TEST(ComputerId, AMissingOrUnusableValueIsReplaced) {
    testsupport::ScopedTestHome home;
    platform::SettingsStore settings(home.ConfigHome() + "/Orvanta/Orvanta.conf");
    const std::string first = platform::ComputerId(settings);
    // The last sample's final group has eleven digits instead of twelve, so it must fail
    // IsGuidText although it looks right.
    for (const char* stored : {"", "not a guid", "{0A1B2C3D-0000-4000-8000-00000000C0D}"}) {
        settings.WriteString("", "ServerGUID", stored);
        const std::string id = platform::ComputerId(settings);
        EXPECT_TRUE(platform::IsGuidText(id)) << stored;
        EXPECT_NE(id, first) << stored;
        EXPECT_EQ(settings.GetString("", "ServerGUID"), id);
    }
    settings.Remove("", "ServerGUID");
    EXPECT_NE(platform::ComputerId(settings), first);
}

TEST(ComputerId, GuidsDifferAndHaveTheRegistryForm) {
    std::set<std::string> seen;
    for (int i = 0; i < 100; ++i) {
        const std::string guid = platform::NewGuid();
        // 38 is two braces, 32 hex digits and four hyphens.
        ASSERT_EQ(guid.size(), 38u);
        ASSERT_TRUE(platform::IsGuidText(guid)) << guid;
        ASSERT_EQ(guid.find_first_of("abcdef"), std::string::npos) << guid;
        seen.insert(guid);
    }
    EXPECT_EQ(seen.size(), 100u);
}

} // namespace
