/*
 * Builds and drives the batch resize dialog. The constructor keeps the full path of each picture
 * in the selection and remembers the first one with a known width and height for the examples. It
 * then builds the size and append fields. Every edit of either field reruns UpdateExamples, which
 * reads both fields through ReadControls. OnAction checks those same options and starts a
 * batch::ResizeRun over the kept paths. It also stores the size, so Summary reports the size the
 * run used.
 */
#include "batch/ui/ResizeDlg.h"

#include "batch/ResizeRun.h"
#include "batch/Strings.h"
#include "platform/MessageBox.h"
#include "platform/Paths.h"
#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

QString Text(const char* text) {
    return QString::fromUtf8(text);
}

QLabel* Paragraph(const char* text, QWidget* parent) {
    auto* label = new QLabel(Text(text), parent);
    label->setWordWrap(true);
    return label;
}

// Only the window-text colour of the label's palette changes, which greys the example text.
QLabel* ExampleLine(QWidget* parent) {
    auto* label = new QLabel(parent);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, QColor(0x5A, 0x5A, 0x5A));
    label->setPalette(palette);
    return label;
}

// The warning text for each problem CheckResizeOptions reports; None has no text and falls through
// to an empty string.
const char* ProblemMessage(batch::ResizeProblem problem) {
    switch (problem) {
    case batch::ResizeProblem::NoAppendText:
        return batch::kNoAppendText;
    case batch::ResizeProblem::TooSmall:
        return batch::kSizeTooSmall;
    case batch::ResizeProblem::Separator:
        return batch::kSeparatorInAppend;
    case batch::ResizeProblem::None:
        break;
    }
    return "";
}

} // namespace

CResizeDlg::CResizeDlg(const std::vector<CFileObjectPtr>& selection, QWidget* parent)
    : CBatchDlg(ctl::kBatchResizeDialog, Text(batch::kResizeTitle), Text(batch::kResizeButton),
                parent) {
    setObjectName(QStringLiteral("BatchResize"));
    for (const CFileObjectPtr& item : selection) {
        // Null items and non-pictures are skipped, so m_sources can be shorter than the selection.
        if (!item || !item->isimage) {
            continue;
        }
        m_sources.push_back(item->GetFullPath());
        // Only the first picture with a positive width and height becomes the example; a picture
        // of unknown size (-1) is passed over here but is still resized.
        if (m_exampleName.empty() && item->width > 0 && item->height > 0) {
            m_exampleName = item->GetFileName();
            m_exampleWidth = static_cast<std::uint32_t>(item->width);
            m_exampleHeight = static_cast<std::uint32_t>(item->height);
        }
    }
    // UpdateExamples reads the line edits, so it can only run after BuildOptions has created them.
    BuildOptions();
    UpdateExamples();
    setFixedSize(420, 350);
}

void CResizeDlg::BuildOptions() {
    QWidget* page = OptionsPage();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    auto* sizeGroup = new QGroupBox(QStringLiteral("Size"), page);
    auto* sizeLayout = new QGridLayout(sizeGroup);
    sizeLayout->addWidget(Paragraph(batch::kResizeIntro, sizeGroup), 0, 0, 1, 3);
    m_size = new QLineEdit(QStringLiteral("800"), sizeGroup);
    m_size->setObjectName(QStringLiteral("edit%1").arg(ctl::kResizeSize));
    // Accepts zero to five digits and nothing else, so the field may be empty and never exceeds
    // 99999.
    m_size->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,5}")), m_size));
    m_size->setMaximumWidth(70);
    sizeLayout->addWidget(new QLabel(Text(batch::kSizeLabel), sizeGroup), 1, 0);
    sizeLayout->addWidget(m_size, 1, 1);
    m_sizeExample = ExampleLine(sizeGroup);
    sizeLayout->addWidget(m_sizeExample, 1, 2);
    sizeLayout->setColumnStretch(2, 1);
    layout->addWidget(sizeGroup);

    auto* nameGroup = new QGroupBox(QStringLiteral("Name"), page);
    auto* nameLayout = new QGridLayout(nameGroup);
    nameLayout->addWidget(Paragraph(batch::kAppendIntro, nameGroup), 0, 0, 1, 2);
    m_append = new QLineEdit(QStringLiteral("_resized"), nameGroup);
    m_append->setObjectName(QStringLiteral("edit%1").arg(ctl::kResizeAppend));
    nameLayout->addWidget(new QLabel(Text(batch::kAppendLabel), nameGroup), 1, 0);
    nameLayout->addWidget(m_append, 1, 1);
    m_nameExample = ExampleLine(nameGroup);
    m_nameExample->setAlignment(Qt::AlignRight);
    nameLayout->addWidget(m_nameExample, 2, 0, 1, 2);
    layout->addWidget(nameGroup);
    layout->addStretch(1);

    // Any keystroke in either field rewrites both example lines.
    connect(m_size, &QLineEdit::textChanged, this, [this] { UpdateExamples(); });
    connect(m_append, &QLineEdit::textChanged, this, [this] { UpdateExamples(); });
}

batch::ResizeOptions CResizeDlg::ReadControls() const {
    // The size text goes through batch::ParseSize; the append text is used exactly as typed.
    return {batch::ParseSize(m_size->text().toStdString()), m_append->text().toStdString()};
}

void CResizeDlg::UpdateExamples() {
    const batch::ResizeOptions options = ReadControls();
    QString size;
    // Without an example picture, or with a size below batch::kMinResizeSize, the size line is
    // cleared.
    if (m_exampleWidth > 0 && options.maxSize >= batch::kMinResizeSize) {
        const auto fit = batch::FitWithin(m_exampleWidth, m_exampleHeight, options.maxSize);
        // An empty FitWithin result means the picture already fits, so the line says no copy will
        // be written for it.
        size = fit ? QStringLiteral("%1 × %2 becomes %3 × %4")
                         .arg(m_exampleWidth)
                         .arg(m_exampleHeight)
                         .arg(fit->width)
                         .arg(fit->height)
                   : QStringLiteral("%1 × %2 already fits: no copy")
                         .arg(m_exampleWidth)
                         .arg(m_exampleHeight);
    }
    m_sizeExample->setText(size);
    QString name;
    // Needs at least one source and options CheckResizeOptions accepts. The line shows the last
    // path component of the first source's copy path, which may be a different picture from the
    // size line's example.
    if (!m_sources.empty() && batch::CheckResizeOptions(options) == batch::ResizeProblem::None) {
        name = QStringLiteral("Copies are named like %1")
                   .arg(QString::fromStdString(platform::LastPathComponent(
                       batch::ResizedCopyPath(m_sources.front(), options.appendText))));
    }
    m_nameExample->setText(name);
}

void CResizeDlg::OnAction() {
    ORVANTA_ASSERT_UI_THREAD();
    const batch::ResizeOptions options = ReadControls();
    // Invalid options keep the dialog open with a warning, and no run starts.
    if (const batch::ResizeProblem problem = batch::CheckResizeOptions(options);
        problem != batch::ResizeProblem::None) {
        platform::ShowMessageBox(ProblemMessage(problem), platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        return;
    }
    m_runSize = options.maxSize;
    // The step count passed is the number of picture paths, one per source.
    StartRun(std::make_unique<batch::ResizeRun>(m_sources, options, Window()),
             static_cast<int>(m_sources.size()), Text(batch::kResizing));
}

// Uses the size captured in OnAction, not the field's current text.
std::string CResizeDlg::Summary(const batch::RunReport& report) const {
    return batch::ResizeSummary(report, m_runSize);
}
