// The main frame's Edit With: the selected pictures go to the external
// editor the user chose ("EDIT_WITH"); the first time, or when that program
// is gone, the user chooses one first (as Manage does).

#include "ui/MainFrame.h"

#include "platform/MessageBox.h"
#include "platform/Settings.h"
#include "platform/ThreadChecks.h"
#include "ui/ExternalEditor.h"
#include "ui/Strings.h"
#include "widgets/FileListCtrl.h"

#include <QFileDialog>

#include <filesystem>

namespace ui {

void CMainFrame::OnEditWith() {
    ORVANTA_ASSERT_UI_THREAD();
    std::string program = m_settings.GetString("", kEditWithSetting, "");
    if (!IsProgramFile(program)) {
        program = ChooseEditor();
        if (program.empty()) {
            return; // cancelled
        }
    }
    OpenInEditor(program, PicturePaths(m_fileList->Selection()));
}

std::string CMainFrame::ChooseEditor() {
    ORVANTA_ASSERT_UI_THREAD();
    const std::string current = m_settings.GetString("", kEditWithSetting, "");
    QFileDialog dialog(this, QString::fromUtf8(kChooseEditorTitle));
    dialog.setObjectName(QStringLiteral("ChooseEditor"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QString::fromUtf8(kProgramsFilter));
    const std::filesystem::path start(current.empty() ? "/usr/bin/" : current);
    dialog.setDirectory(QString::fromStdString(start.parent_path().string()));
    if (!current.empty()) {
        dialog.selectFile(QString::fromStdString(current));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return {};
    }
    const std::string chosen = dialog.selectedFiles().front().toStdString();
    if (!IsProgramFile(chosen)) {
        // A document or a folder would never start: say so and keep the old choice.
        char text[1024];
        std::snprintf(text, sizeof text, kNotAProgram, chosen.c_str());
        platform::ShowMessageBox(text);
        return {};
    }
    m_settings.WriteString("", kEditWithSetting, chosen);
    return chosen;
}

} // namespace ui
