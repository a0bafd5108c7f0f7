#pragma once

// CDirTreeCtrl: a tree of folders. One root per drive given (or the one
// drive chosen), children listed when an item is first expanded: the
// visible subfolders sorted by name without regard to case; an item shows
// an expand button only when its folder has a subfolder. With check boxes
// it tells its owner of every folder checked or unchecked, by a click, the
// space bar, or selecting the folder (which checks it). User-interface
// thread.

#include <QTreeWidget>

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CDirTreeCtrl : public QTreeWidget {
public:
    explicit CDirTreeCtrl(bool checkBoxes, QWidget* parent = nullptr);

    // (path, text) of each root; the tree starts again.
    void SetRoots(const std::vector<std::pair<std::string, std::string>>& roots);
    void SetRoot(const std::string& path, const std::string& text) { SetRoots({{path, text}}); }

    // Called with the folder and its new state when its check changed.
    void SetOnCheckChanged(std::function<void(const std::string&, bool)> onChanged) {
        m_onCheckChanged = std::move(onChanged);
    }

    // The item of a folder below a root, its parents expanded on the way;
    // null when it is not in the tree.
    QTreeWidgetItem* Reveal(const std::string& path);
    // Checks or unchecks a folder (telling the owner as a click would).
    bool SetFolderChecked(const std::string& path, bool checked);
    bool IsFolderChecked(const std::string& path);

    static std::string PathOf(const QTreeWidgetItem* item);
    // The selected folder, or "".
    std::string SelectedPath() const;

private:
    QTreeWidgetItem* MakeItem(const std::string& path, const std::string& text);
    void FillChildren(QTreeWidgetItem* item);
    void OnItemChanged(QTreeWidgetItem* item);
    void OnSelectionChanged();

    bool m_checkBoxes;
    bool m_filling = false;
    std::function<void(const std::string&, bool)> m_onCheckChanged;
};
