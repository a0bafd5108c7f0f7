#pragma once

// Batch rename's worker: gives the selected items their numbered names in
// selection order, through the file operations' move core with a catalogue
// connection of its own (opened for the run, closed at its end), so that
// each item's catalogue row, and with it its albums, keywords and cached
// thumbnail, follows the file. A new name that another file has is never
// taken: that item keeps its name and the report says why. Each rename is
// noted in the rename journal so that one cut short by the end of the
// process is finished when the catalogue is opened next.

#include "batch/BatchRun.h"
#include "batch/RenamePattern.h"
#include "files/objects/FileObject.h"

#include <string>
#include <vector>

class CCatalog;
class CFileObjectRegistry;

namespace batch {

class RenameJournal;

// What batch rename needs of a file object.
RenameItem ToRenameItem(const CFileObject& object);

class RenameRun : public BatchRun {
public:
    RenameRun(CFileObjectRegistry& registry, std::string catalogPath,
              std::vector<CFileObjectPtr> items, RenameOptions options,
              platform::WindowHandle window);
    ~RenameRun() override;

private:
    void Work(RunReport& report) override;
    void RenameOne(CCatalog& catalog, RenameJournal& journal, std::size_t position,
                   RunReport& report);

    CFileObjectRegistry& m_registry;
    std::string m_catalogPath;
    std::vector<CFileObjectPtr> m_items;
    RenameOptions m_options;
};

} // namespace batch
