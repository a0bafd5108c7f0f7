#include "import/FolderChecks.h"

#include <gtest/gtest.h>

using Paths = std::vector<std::string>;

TEST(FolderChecks, AFolderCheckedTheFirstTimeHasItsPhotosChecked) {
    importing::FolderChecks checks;
    EXPECT_TRUE(checks.SetChecked("/card/DCIM/100A", true));
    EXPECT_FALSE(checks.SetChecked("/card/DCIM/100A", true)) << "no change, no new listing";
    EXPECT_TRUE(checks.SetChecked("/card/DCIM/101A", true));
    EXPECT_EQ(checks.Checked(), (Paths{"/card/DCIM/100A", "/card/DCIM/101A"}));
    EXPECT_EQ(checks.TakePending(), (Paths{"/card/DCIM/100A", "/card/DCIM/101A"}));
    EXPECT_TRUE(checks.TakePending().empty());

    // Unchecked, its photos go from the list; checked again, they come back as left.
    EXPECT_TRUE(checks.SetChecked("/card/DCIM/100A", false));
    EXPECT_FALSE(checks.SetChecked("/card/DCIM/100A", false));
    EXPECT_EQ(checks.Checked(), Paths{"/card/DCIM/101A"});
    EXPECT_TRUE(checks.SetChecked("/card/DCIM/100A", true));
    EXPECT_TRUE(checks.TakePending().empty());
    EXPECT_EQ(checks.Checked(), (Paths{"/card/DCIM/101A", "/card/DCIM/100A"}));

    // Unchecked before its photos were listed, a folder counts as new when checked again.
    checks.SetChecked("/card/MISC", true);
    checks.SetChecked("/card/MISC", false);
    checks.SetChecked("/card/MISC", true);
    EXPECT_EQ(checks.TakePending(), Paths{"/card/MISC"});

    checks.Reset();
    EXPECT_TRUE(checks.Checked().empty());
    checks.SetChecked("/card/DCIM/100A", true);
    EXPECT_EQ(checks.TakePending(), Paths{"/card/DCIM/100A"}) << "another device: all new";
}
