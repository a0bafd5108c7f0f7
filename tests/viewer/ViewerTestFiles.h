#pragma once

// File objects for the viewer's model tests: made by a registry that
// never touches a catalogue, named after their index, pictures unless
// told otherwise.

#include "files/objects/FileObjectRegistry.h"

#include <string>
#include <vector>

namespace viewer::testing {

class TestFiles {
public:
    CFileObjectPtr Make(const std::string& path, bool image = true, int width = 640,
                        int height = 480) {
        CFileObjectPtr file = m_registry.GetFileObject(path, -1, true);
        file->isimage = image;
        file->width = width;
        file->height = height;
        return file;
    }
    // `count` pictures "/pictures/IMG_<i>.JPG".
    std::vector<CFileObjectPtr> Pictures(int count) {
        std::vector<CFileObjectPtr> files;
        for (int i = 0; i < count; ++i) {
            files.push_back(Make("/pictures/IMG_" + std::to_string(i) + ".JPG"));
        }
        return files;
    }

private:
    CFileObjectRegistry m_registry;
};

} // namespace viewer::testing
