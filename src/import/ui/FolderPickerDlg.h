#pragma once

// CFolderPickerDlg: chooses the folder photos are imported into. A folder
// tree over the home folder, the pictures folder and the mounted drives,
// and a line to type a path; OK takes an existing folder the program may
// write to, or makes a new folder inside an existing one. User-interface
// thread.

#include <QDialog>

#include <string>

class CDirTreeCtrl;
class QLineEdit;

namespace importing {

class CFolderPickerDlg : public QDialog {
public:
    CFolderPickerDlg(const std::string& start, QWidget* parent = nullptr);

    // The folder accepted.
    const std::string& Folder() const { return m_folder; }
    CDirTreeCtrl* Tree() const { return m_tree; }
    QLineEdit* PathEdit() const { return m_edit; }

    void accept() override;

private:
    CDirTreeCtrl* m_tree = nullptr;
    QLineEdit* m_edit = nullptr;
    std::string m_start;
    std::string m_folder;
};

} // namespace importing
