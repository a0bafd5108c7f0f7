/*
 * Opens the two batch tools modally from the main window's selection. Each copies the selection
 * table into a vector, keeping its order, then builds the dialog and returns the result of exec().
 * Resize first checks that some item is a picture; if none is, it shows a message and returns 0
 * without opening a dialog.
 */
#include "batch/ui/BatchTools.h"

#include "batch/Strings.h"
#include "batch/ui/BatchRename.h"
#include "batch/ui/ResizeDlg.h"
#include "catalogue/Catalog.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"

#include <algorithm>
#include <vector>

namespace batchui {
namespace {

// Reads indexes 0 to GetCount()-1, so the vector keeps the table's order; an empty table gives an
// empty vector.
std::vector<CFileObjectPtr> Items(const CFileObjectTable& selection) {
    std::vector<CFileObjectPtr> items;
    for (int i = 0; i < selection.GetCount(); ++i) {
        items.push_back(selection.GetAt(i));
    }
    return items;
}

} // namespace

int RunBatchRename(QWidget* parent, const CFileObjectTable& selection,
                   CFileObjectRegistry& registry) {
    ORVANTA_ASSERT_UI_THREAD();
    CBatchRename dialog(Items(selection), registry, catalogue::GetCatalogPath(), parent);
    return dialog.exec();
}

int RunBatchResize(QWidget* parent, const CFileObjectTable& selection) {
    ORVANTA_ASSERT_UI_THREAD();
    const std::vector<CFileObjectPtr> items = Items(selection);
    // none_of is also true for an empty vector, so an empty selection gets the message too; null
    // entries count as non-pictures.
    if (std::none_of(items.begin(), items.end(),
                     [](const CFileObjectPtr& item) { return item && item->isimage; })) {
        platform::ShowMessageBox(batch::kNoPictures, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Information);
        return 0;
    }
    CResizeDlg dialog(items, parent);
    return dialog.exec();
}

} // namespace batchui
