/*
 * Keeps the checked folders in check order, the set of folders checked since Reset, and the
 * pending first-time checks that TakePending hands over once the photos are listed.
 */
#include "import/FolderChecks.h"

#include <algorithm>

namespace importing {

void FolderChecks::Reset() {
    m_checked.clear();
    m_everChecked.clear();
    m_pending.clear();
}

bool FolderChecks::SetChecked(const std::string& folder, bool checked) {
    const auto found = std::find(m_checked.begin(), m_checked.end(), folder);
    if (!checked) {
        if (found == m_checked.end()) {
            return false;
        }
        m_checked.erase(found);
        // Unchecked before its photos were listed: checked again, it is new.
        if (std::erase(m_pending, folder) > 0) {
            m_everChecked.erase(folder);
        }
        return true;
    }
    if (found != m_checked.end()) {
        return false;
    }
    m_checked.push_back(folder);
    // insert's second is true only for a folder not checked since Reset.
    if (m_everChecked.insert(folder).second) {
        m_pending.push_back(folder);
    }
    return true;
}

bool FolderChecks::IsChecked(const std::string& folder) const {
    return std::find(m_checked.begin(), m_checked.end(), folder) != m_checked.end();
}

std::vector<std::string> FolderChecks::TakePending() {
    std::vector<std::string> pending;
    // Swapping empties m_pending, so each first-time folder is handed over once.
    pending.swap(m_pending);
    return pending;
}

} // namespace importing
