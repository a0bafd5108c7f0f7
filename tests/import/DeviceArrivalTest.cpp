/*
 * Runs DecideOnMounts over a table of mount changes and checks two results: whether the drive list
 * reloads, and which mount point the acquire wizard opens for, if any.
 */
#include "import/DeviceArrival.h"

#include <gtest/gtest.h>

TEST(DeviceArrival, TheWizardOpensOnceForACardAndOnlyWhenWanted) {
    const platform::Volume card{"/media/me/CARD", "/dev/sdb1", "vfat"};
    const platform::Volume camera{"/run/media/me/EOS", "/dev/sdc1", "vfat"};
    const platform::Volume disk{"/srv/data", "/dev/vdb1", "ext4"};
    // The removable flag, set by hand, makes even a mount under /mnt count as a card.
    platform::Volume stick{"/mnt/stick", "/dev/sdd1", "exfat"};
    stick.removable = true;
    struct Case {
        const char* what;
        std::vector<platform::Volume> arrived, removed;
        bool showAcquire, wizardOpen;
        bool reload;
        std::string wizardFor;
    } cases[] = {
        {"a card", {card}, {}, true, false, true, "/media/me/CARD"},
        {"a camera below /run/media", {camera}, {}, true, false, true, "/run/media/me/EOS"},
        {"a removable device anywhere", {stick}, {}, true, false, true, "/mnt/stick"},
        {"a fixed disk first, then a card", {disk, card}, {}, true, false, true, "/media/me/CARD"},
        {"ShowAquire is 0", {card}, {}, false, false, true, ""},
        {"a wizard is open", {card}, {}, true, true, true, ""},
        {"a card removed", {}, {card}, true, false, true, ""},
        {"a fixed disk", {disk}, {disk}, true, false, false, ""},
    };
    // The cases expect any change that involves a card or a removable volume to reload the list,
    // and a change of fixed disks alone not to. The wizard is expected to open only for an
    // arriving card, only when showing it is wanted, and only when no wizard is already open.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const importing::ArrivalDecision decision =
            importing::DecideOnMounts({c.arrived, c.removed}, c.showAcquire, c.wizardOpen);
        EXPECT_EQ(decision.reloadDrives, c.reload);
        EXPECT_EQ(decision.openWizardFor, c.wizardFor);
    }
}
