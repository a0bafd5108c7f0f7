#pragma once

// What follows a save over a listed picture: its file object takes the
// file's new size, time and pixel size, its thumbnail is made again from
// the new file (the cached one is dropped), and its catalogue row is
// written with the file marked as changed (for the online albums). Plain
// C++; the user-interface thread (the object is the viewer's).

#include <string>

class CCatalog;
class CFileObject;

namespace viewer {

// False when the file is not there or its row could not be written.
bool FollowSavedFile(CFileObject& file, CCatalog& catalog, const std::string& thumbnailDir);

} // namespace viewer
