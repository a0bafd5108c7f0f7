/*
 * Refuses an empty path list with the select-images message and a Rejected result; otherwise it
 * hands the paths to a new dialog and returns that dialog's DoModal result unchanged.
 */
#include "print/ui/PrintCommand.h"

#include "print/Strings.h"
#include "print/ui/PrintDlg.h"

#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"

namespace print {

int RunPrintCommand(QWidget* parent, const std::vector<std::string>& imagePaths) {
    ORVANTA_ASSERT_UI_THREAD();
    if (imagePaths.empty()) {
        platform::ShowMessageBox(kSelectImages, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::None, kAppName);
        return QDialog::Rejected;
    }
    CPrintDlg dialog(parent);
    dialog.SetFiles(imagePaths);
    return dialog.DoModal();
}

} // namespace print
