#pragma once

// CResizeDlg: the "Batch Resize" dialog (template 332). Writes a JPEG copy
// of each selected picture beside it, fitted into the size given and named
// with the text to append; items that are not pictures are dropped when the
// dialog is filled. Under each field a line shows what the first picture
// will become. The work runs on batch::ResizeRun. User-interface thread.

#include "batch/ResizeOptions.h"
#include "batch/ui/BatchDlg.h"
#include "files/objects/FileObject.h"

#include <string>
#include <vector>

class QLabel;
class QLineEdit;

class CResizeDlg : public CBatchDlg {
public:
    explicit CResizeDlg(const std::vector<CFileObjectPtr>& selection, QWidget* parent);

    QLineEdit* SizeEdit() const { return m_size; }
    QLineEdit* AppendEdit() const { return m_append; }
    QLabel* SizeExample() const { return m_sizeExample; }
    QLabel* NameExample() const { return m_nameExample; }
    // The pictures of the selection, in selection order.
    const std::vector<std::string>& Sources() const { return m_sources; }

    batch::ResizeOptions ReadControls() const;

protected:
    void OnAction() override;
    std::string Summary(const batch::RunReport& report) const override;

private:
    void BuildOptions();
    void UpdateExamples();

    std::vector<std::string> m_sources;
    // The first picture whose size the catalogue knows, for the example line.
    std::string m_exampleName;
    std::uint32_t m_exampleWidth = 0;
    std::uint32_t m_exampleHeight = 0;
    int m_runSize = 0;

    QLineEdit* m_size = nullptr;
    QLineEdit* m_append = nullptr;
    QLabel* m_sizeExample = nullptr;
    QLabel* m_nameExample = nullptr;
};
