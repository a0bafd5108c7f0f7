#pragma once

// CBatchRename: the "Batch Rename" dialog (template 331). Gives the selected
// items numbered names from a prefix, a zero-padded position and a suffix,
// for images only, all files, or all files and folders; a live preview
// lists each item's present and new name and marks the ones that will keep
// their names. The renaming runs on batch::RenameRun with a catalogue
// connection of its own. User-interface thread.

#include "batch/RenamePattern.h"
#include "batch/ui/BatchDlg.h"
#include "files/objects/FileObject.h"

#include <QTimer>

#include <string>
#include <vector>

class CFileObjectRegistry;
class QLabel;
class QLineEdit;
class QRadioButton;
class QTreeView;
class RenamePreviewModel;

class CBatchRename : public CBatchDlg {
public:
    // `items`: the selection in selection order, files and folders alike.
    // The registry is the main window's; the worker opens the catalogue at
    // `catalogPath` for itself.
    CBatchRename(std::vector<CFileObjectPtr> items, CFileObjectRegistry& registry,
                 std::string catalogPath, QWidget* parent);

    QLineEdit* PrefixEdit() const { return m_prefix; }
    QLineEdit* SuffixEdit() const { return m_suffix; }
    QLineEdit* DigitsEdit() const { return m_digits; }
    QRadioButton* ScopeButton(batch::RenameScope scope) const;
    QTreeView* PreviewList() const { return m_preview; }
    const RenamePreviewModel& Preview() const { return *m_model; }
    // The line under the preview: why the pattern cannot be used, or how
    // many items keep their names. Hidden when there is nothing to say.
    QLabel* Note() const { return m_note; }

    // The options as the controls hold them now.
    batch::RenameOptions ReadControls() const;
    // Rebuilds the preview from the controls (also done on every change).
    void RebuildPreview();

protected:
    void OnAction() override;
    std::string Summary(const batch::RunReport& report) const override;

private:
    void BuildOptions();

    std::vector<CFileObjectPtr> m_items;
    std::vector<batch::RenameItem> m_renameItems;
    CFileObjectRegistry& m_registry;
    std::string m_catalogPath;

    QLineEdit* m_prefix = nullptr;
    QLineEdit* m_suffix = nullptr;
    QLineEdit* m_digits = nullptr;
    QRadioButton* m_imagesOnly = nullptr;
    QRadioButton* m_allFiles = nullptr;
    QRadioButton* m_allFilesAndFolders = nullptr;
    QTreeView* m_preview = nullptr;
    RenamePreviewModel* m_model = nullptr;
    QLabel* m_note = nullptr;
    // Typing several characters at once rebuilds the preview once.
    QTimer m_rebuild;
};
