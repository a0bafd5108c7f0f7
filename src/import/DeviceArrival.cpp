/*
 * Decides from one batch of mount changes whether the drive list reloads, and whether the acquire
 * wizard opens for the first removable mount that arrived.
 */
#include "import/DeviceArrival.h"

#include <algorithm>

namespace importing {

ArrivalDecision DecideOnMounts(const platform::MountChanges& changes, bool showAcquire,
                               bool wizardOpen) {
    ArrivalDecision decision;
    const auto arrived =
        std::find_if(changes.arrived.begin(), changes.arrived.end(), platform::IsRemovableMount);
    decision.reloadDrives =
        arrived != changes.arrived.end() ||
        std::any_of(changes.removed.begin(), changes.removed.end(), platform::IsRemovableMount);
    // Reloading also follows a removed drive, while opening needs an arrival, the setting on and
    // no wizard open.
    if (arrived != changes.arrived.end() && showAcquire && !wizardOpen) {
        decision.openWizardFor = arrived->mountPoint;
    }
    return decision;
}

} // namespace importing
