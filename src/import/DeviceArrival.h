#pragma once

// What the main window does when drives come and go: whether the acquire
// wizard opens, for which device, and whether the drive list is reloaded.
// Any thread.

#include "platform/Volumes.h"

#include <string>

namespace importing {

struct ArrivalDecision {
    // A removable drive came or went: the drive list follows.
    bool reloadDrives = false;
    // The device the acquire wizard opens for; empty: none opens.
    std::string openWizardFor;
};

// `showAcquire` is the setting "ShowAquire"; `wizardOpen` whether an
// acquire wizard is open already (a second one never opens).
ArrivalDecision DecideOnMounts(const platform::MountChanges& changes, bool showAcquire,
                               bool wizardOpen);

} // namespace importing
