/*
 * Implements a lazy folder tree. Each item keeps its full path and a filled flag in item data
 * roles, and its subfolders are read from disk only the first time it is expanded. Reveal walks
 * from the root that holds a path down through the matching children, filling and expanding each
 * level, and the check helpers build on it. Check changes reach the owner's callback through
 * itemChanged, except while m_filling is set.
 */
#include "import/ui/DirTreeCtrl.h"

#include "import/AcquireDevices.h"
#include "platform/ThreadChecks.h"

#include <QHeaderView>
#include <QStyle>

namespace {

// The item's full path, and whether its subfolders have been listed yet.
constexpr int kPathRole = Qt::UserRole;
constexpr int kFilledRole = Qt::UserRole + 1;

std::string Child(const std::string& folder, const std::string& name) {
    // Avoids a double slash under the root: ("/", "a") gives "/a", and ("/mnt", "a") gives
    // "/mnt/a".
    return folder == "/" ? "/" + name : folder + "/" + name;
}

// Whether `inner` is `outer` or lies below it.
bool Holds(const std::string& outer, const std::string& inner) {
    if (outer == inner || outer == "/") {
        return true;
    }
    // The '/' test rules out a mere prefix: "/mnt/card" holds "/mnt/card/DCIM" but not
    // "/mnt/cards".
    return inner.size() > outer.size() && inner.compare(0, outer.size(), outer) == 0 &&
           inner[outer.size()] == '/';
}

} // namespace

CDirTreeCtrl::CDirTreeCtrl(bool checkBoxes, QWidget* parent)
    : QTreeWidget(parent), m_checkBoxes(checkBoxes) {
    setObjectName(QStringLiteral("DirTree"));
    setHeaderHidden(true);
    setColumnCount(1);
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    header()->setStretchLastSection(true);
    connect(this, &QTreeWidget::itemExpanded, this,
            [this](QTreeWidgetItem* item) { FillChildren(item); });
    connect(this, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* item, int) { OnItemChanged(item); });
    connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

void CDirTreeCtrl::SetRoots(const std::vector<std::pair<std::string, std::string>>& roots) {
    ORVANTA_ASSERT_UI_THREAD();
    // Set while items are removed and added, so the itemChanged signals this raises are not
    // reported as the user's checks.
    m_filling = true;
    clear();
    for (const auto& [path, text] : roots) {
        addTopLevelItem(MakeItem(path, text));
    }
    m_filling = false;
    // Expanding the only root lists its children through the itemExpanded connection.
    if (topLevelItemCount() == 1) {
        topLevelItem(0)->setExpanded(true);
    }
}

QTreeWidgetItem* CDirTreeCtrl::MakeItem(const std::string& path, const std::string& text) {
    auto* item = new QTreeWidgetItem;
    item->setText(0, QString::fromStdString(text));
    item->setToolTip(0, QString::fromStdString(path));
    item->setData(0, kPathRole, QString::fromStdString(path));
    item->setData(0, kFilledRole, false);
    item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    // The subfolder test lets a folder that has not been listed yet show an expand button;
    // FillChildren corrects the policy once the children are known.
    item->setChildIndicatorPolicy(importing::HasSubfolder(path)
                                      ? QTreeWidgetItem::ShowIndicator
                                      : QTreeWidgetItem::DontShowIndicatorWhenChildless);
    if (m_checkBoxes) {
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, Qt::Unchecked);
    }
    return item;
}

void CDirTreeCtrl::FillChildren(QTreeWidgetItem* item) {
    // The filled flag makes the listing happen once per item, so collapsing and expanding again
    // adds no duplicates.
    if (item == nullptr || item->data(0, kFilledRole).toBool()) {
        return;
    }
    m_filling = true;
    item->setData(0, kFilledRole, true);
    const std::string path = PathOf(item);
    for (const std::string& name : importing::ListSubfolders(path)) {
        item->addChild(MakeItem(Child(path, name), name));
    }
    // If the listing found nothing, the expand button now disappears.
    item->setChildIndicatorPolicy(QTreeWidgetItem::DontShowIndicatorWhenChildless);
    m_filling = false;
}

std::string CDirTreeCtrl::PathOf(const QTreeWidgetItem* item) {
    return item == nullptr ? std::string() : item->data(0, kPathRole).toString().toStdString();
}

std::string CDirTreeCtrl::SelectedPath() const {
    const QList<QTreeWidgetItem*> selected = selectedItems();
    return selected.isEmpty() ? std::string() : PathOf(selected.front());
}

QTreeWidgetItem* CDirTreeCtrl::Reveal(const std::string& path) {
    ORVANTA_ASSERT_UI_THREAD();
    QTreeWidgetItem* item = nullptr;
    // The first root that holds the path is taken; a "/" root holds every path.
    for (int i = 0; i < topLevelItemCount() && item == nullptr; ++i) {
        if (Holds(PathOf(topLevelItem(i)), path)) {
            item = topLevelItem(i);
        }
    }
    // Descends one level per pass into the first child that holds the path. For example, root
    // "/home/u" and path "/home/u/Pictures/2020" pass through "/home/u/Pictures". A folder missing
    // from the listing ends the walk with null.
    while (item != nullptr && PathOf(item) != path) {
        FillChildren(item);
        item->setExpanded(true);
        QTreeWidgetItem* next = nullptr;
        for (int i = 0; i < item->childCount() && next == nullptr; ++i) {
            if (Holds(PathOf(item->child(i)), path)) {
                next = item->child(i);
            }
        }
        item = next;
    }
    return item;
}

bool CDirTreeCtrl::SetFolderChecked(const std::string& path, bool checked) {
    QTreeWidgetItem* item = Reveal(path);
    // The folder is revealed, and its parents expanded, even when the tree has no check boxes and
    // false is returned.
    if (item == nullptr || !m_checkBoxes) {
        return false;
    }
    item->setCheckState(0, checked ? Qt::Checked : Qt::Unchecked); // tells the owner
    return true;
}

bool CDirTreeCtrl::IsFolderChecked(const std::string& path) {
    // Reveals the folder as a side effect; a folder that is not found counts as unchecked.
    const QTreeWidgetItem* item = Reveal(path);
    return item != nullptr && item->checkState(0) == Qt::Checked;
}

void CDirTreeCtrl::OnItemChanged(QTreeWidgetItem* item) {
    if (m_filling || !m_checkBoxes || !m_onCheckChanged) {
        return;
    }
    m_onCheckChanged(PathOf(item), item->checkState(0) == Qt::Checked);
}

void CDirTreeCtrl::OnSelectionChanged() {
    // Selecting a folder checks it.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // Selection only checks: a folder that is already checked stays as it is, and nothing here
    // unchecks. The new check reaches the owner through itemChanged.
    if (m_checkBoxes && !selected.isEmpty() && selected.front()->checkState(0) != Qt::Checked) {
        selected.front()->setCheckState(0, Qt::Checked);
    }
}
