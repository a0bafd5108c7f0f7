#pragma once

// The folders checked in the picker page's folder tree. The photos listed
// are those of every checked folder; a folder checked for the first time
// has all its photos checked once they are listed (it is "pending" until
// then), while a folder checked again shows its photos as they were left.
// User-interface thread.

#include <set>
#include <string>
#include <vector>

namespace importing {

class FolderChecks {
public:
    // A new device: nothing checked, nothing ever checked.
    void Reset();

    // The folder's check box changed. True when the checked folders changed,
    // so the photos must be listed again.
    bool SetChecked(const std::string& folder, bool checked);
    bool IsChecked(const std::string& folder) const;

    // The checked folders, in the order they were checked.
    const std::vector<std::string>& Checked() const { return m_checked; }
    // The folders checked for the first time since the last call.
    std::vector<std::string> TakePending();

private:
    std::vector<std::string> m_checked;
    std::set<std::string> m_everChecked;
    std::vector<std::string> m_pending;
};

} // namespace importing
