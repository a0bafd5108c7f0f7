#pragma once

// The devices the acquire wizard offers, the folders below a device it
// shows, and the camera's own folders it checks as it opens. Any thread.

#include "platform/Volumes.h"

#include <string>
#include <vector>

namespace importing {

struct AcquireDevice {
    std::string path; // the mount point, without a trailing '/' (except "/")
    std::string name; // what the device list shows
    bool removable = false;
};

// One entry per mounted drive, in mount order.
std::vector<AcquireDevice> AcquireDevices(const std::vector<platform::Volume>& volumes);

// The entry for the wizard's device path: the same path, else the deepest
// device that holds it, else one inside it; the first when none fits. -1
// for an empty list.
int PickDevice(const std::vector<AcquireDevice>& devices, const std::string& devicePath);

// The visible subfolders of a folder (hidden ones left out), sorted by name
// without regard to case. Empty when it cannot be read.
std::vector<std::string> ListSubfolders(const std::string& folder);
// Whether the folder holds at least one visible subfolder (reads no further).
bool HasSubfolder(const std::string& folder);

// The folders a camera keeps its photos in: the subfolders of the device's
// DCIM folder (any letter case), or DCIM itself when it has none. Full paths.
std::vector<std::string> CameraFolders(const std::string& root);

} // namespace importing
