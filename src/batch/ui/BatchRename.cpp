/*
 * Lets the user choose a prefix, a digit count, a suffix and which kinds of items to rename, shows
 * the planned names as they change, and starts a RenameRun. The constructor converts each item to
 * a RenameItem once. Every edit restarts a zero-interval single-shot timer, so a burst of
 * keystrokes leads to a single RebuildPreview, which reads the controls, plans the rename into the
 * preview model and shows a note. OnAction rebuilds, checks the pattern, asks for confirmation and
 * hands the run to CBatchDlg::StartRun.
 */
#include "batch/ui/BatchRename.h"

#include "batch/RenameRun.h"
#include "batch/Strings.h"
#include "batch/ui/RenamePreviewModel.h"
#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "widgets/ControlIds.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTreeView>
#include <QVBoxLayout>

#include <cstdio>

namespace {

// Column widths in pixels. The renamed width is also the header's minimum section size, so no
// column can be dragged narrower than it.
constexpr int kOriginalWidth = 150;
constexpr int kRenamedWidth = 120;

// The texts in Strings.h are UTF-8, so they are converted with fromUtf8 rather than from Latin-1.
QString Text(const char* text) {
    return QString::fromUtf8(text);
}

QLineEdit* NumberedEdit(int id, const QString& text, QWidget* parent) {
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(QStringLiteral("edit%1").arg(id));
    return edit;
}

QRadioButton* ScopeRadio(int id, const char* text, QWidget* parent) {
    auto* radio = new QRadioButton(Text(text), parent);
    radio->setObjectName(QStringLiteral("radio%1").arg(id));
    return radio;
}

// Returns "" for None, and RebuildPreview treats an empty note as "no pattern problem".
const char* PatternProblemMessage(batch::PatternProblem problem) {
    switch (problem) {
    case batch::PatternProblem::NoText:
        return batch::kNoPatternText;
    case batch::PatternProblem::Separator:
        return batch::kSeparatorInName;
    case batch::PatternProblem::LeadingDot:
        return batch::kLeadingDot;
    case batch::PatternProblem::TooLong:
        return batch::kNameTooLong;
    case batch::PatternProblem::None:
        break;
    }
    return "";
}

// Fills the single %zu of kNamesTakenNote. The result keeps the note's two trailing newlines,
// which OnAction uses as a gap before the question and RebuildPreview trims. snprintf cuts longer
// output at 512 bytes and still ends it with a terminator.
std::string TakenNote(std::size_t keeping) {
    char text[512];
    std::snprintf(text, sizeof text, batch::kNamesTakenNote, keeping);
    return text;
}

} // namespace

CBatchRename::CBatchRename(std::vector<CFileObjectPtr> items, CFileObjectRegistry& registry,
                           std::string catalogPath, QWidget* parent)
    : CBatchDlg(ctl::kBatchRenameDialog, Text(batch::kRenameTitle), Text(batch::kRenameButton),
                parent),
      m_items(std::move(items)), m_registry(registry), m_catalogPath(std::move(catalogPath)) {
    setObjectName(QStringLiteral("BatchRename"));
    for (const CFileObjectPtr& item : m_items) {
        // A null item becomes a default RenameItem, so that m_renameItems stays index for index
        // with m_items, which is what RenameRun receives.
        m_renameItems.push_back(item ? batch::ToRenameItem(*item) : batch::RenameItem{});
    }
    BuildOptions();
    // With a zero interval, the rebuild runs once control returns to the event loop. Calling
    // start() while the timer is pending restarts it, so several textChanged signals in one pass
    // lead to one rebuild.
    m_rebuild.setSingleShot(true);
    m_rebuild.setInterval(0);
    connect(&m_rebuild, &QTimer::timeout, this, [this] { RebuildPreview(); });
    // The first preview is built before the dialog is shown, from the default "Image" prefix and 4
    // digits.
    RebuildPreview();
    setFixedSize(440, 420);
}

void CBatchRename::BuildOptions() {
    QWidget* page = OptionsPage();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    auto* top = new QHBoxLayout;
    top->setSpacing(10);

    auto* names = new QGroupBox(QStringLiteral("New names"), page);
    auto* grid = new QGridLayout(names);
    grid->setHorizontalSpacing(8);
    m_prefix = NumberedEdit(ctl::kRenamePrefix, QStringLiteral("Image"), names);
    m_digits = NumberedEdit(ctl::kRenameDigits, QStringLiteral("4"), names);
    // Accepts empty text or at most two digits, for example "" or "12" but not "123". What an
    // empty field means is left to ParseDigits.
    m_digits->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("[0-9]{0,2}")), m_digits));
    m_digits->setMaximumWidth(44);
    m_suffix = NumberedEdit(ctl::kRenameSuffix, QString(), names);
    grid->addWidget(new QLabel(Text(batch::kPrefixLabel), names), 0, 0);
    grid->addWidget(m_prefix, 0, 1, 1, 2);
    grid->addWidget(new QLabel(Text(batch::kDigitsLabel), names), 1, 0);
    grid->addWidget(m_digits, 1, 1);
    grid->addWidget(new QLabel(Text(batch::kSuffixLabel), names), 2, 0);
    grid->addWidget(m_suffix, 2, 1, 1, 2);
    grid->setColumnStretch(2, 1);
    top->addWidget(names, 3);

    auto* scope = new QGroupBox(QStringLiteral("Rename"), page);
    auto* scopeLayout = new QVBoxLayout(scope);
    m_imagesOnly = ScopeRadio(ctl::kRenameImagesOnly, batch::kImagesOnly, scope);
    m_allFiles = ScopeRadio(ctl::kRenameAllFiles, batch::kAllFiles, scope);
    m_allFilesAndFolders =
        ScopeRadio(ctl::kRenameAllFilesAndFolders, batch::kAllFilesAndFolders, scope);
    m_imagesOnly->setChecked(true);
    auto* group = new QButtonGroup(scope);
    for (QRadioButton* radio : {m_imagesOnly, m_allFiles, m_allFilesAndFolders}) {
        group->addButton(radio);
        scopeLayout->addWidget(radio);
        // A radio click rebuilds at once, without the timer, because it comes as a single event
        // rather than a burst.
        connect(radio, &QRadioButton::clicked, this, [this] { RebuildPreview(); });
    }
    scopeLayout->addStretch(1);
    top->addWidget(scope, 2);
    layout->addLayout(top);

    m_model = new RenamePreviewModel(this);
    m_preview = new QTreeView(page);
    m_preview->setObjectName(QStringLiteral("PreviewList"));
    m_preview->setModel(m_model);
    m_preview->setRootIsDecorated(false);
    m_preview->setUniformRowHeights(true);
    m_preview->setAlternatingRowColors(true);
    m_preview->setSelectionMode(QAbstractItemView::NoSelection);
    m_preview->setFocusPolicy(Qt::NoFocus);
    m_preview->header()->setSectionsMovable(false);
    m_preview->header()->setStretchLastSection(true);
    m_preview->header()->setMinimumSectionSize(kRenamedWidth);
    m_preview->setColumnWidth(0, kOriginalWidth);
    m_preview->setColumnWidth(1, kRenamedWidth);
    layout->addWidget(m_preview, 1);

    m_note = new QLabel(page);
    m_note->setObjectName(QStringLiteral("Note"));
    m_note->setWordWrap(true);
    QPalette palette = m_note->palette();
    palette.setColor(QPalette::WindowText, QColor(0xB0, 0x1E, 0x1E));
    m_note->setPalette(palette);
    m_note->hide();
    layout->addWidget(m_note);

    for (QLineEdit* edit : {m_prefix, m_digits, m_suffix}) {
        // Typing only restarts the timer, which coalesces the rebuilds.
        connect(edit, &QLineEdit::textChanged, this, [this] { m_rebuild.start(); });
    }
}

// Returns nullptr for a value outside the three named scopes.
QRadioButton* CBatchRename::ScopeButton(batch::RenameScope scope) const {
    switch (scope) {
    case batch::RenameScope::ImagesOnly:
        return m_imagesOnly;
    case batch::RenameScope::AllFiles:
        return m_allFiles;
    case batch::RenameScope::AllFilesAndFolders:
        return m_allFilesAndFolders;
    }
    return nullptr;
}

batch::RenameOptions CBatchRename::ReadControls() const {
    batch::RenameOptions options;
    options.prefix = m_prefix->text().toStdString();
    options.suffix = m_suffix->text().toStdString();
    options.digits = batch::ParseDigits(m_digits->text().toStdString());
    // The exclusive group with Images Only checked at the start keeps exactly one radio checked.
    // Images Only is also the fallback when neither of the other two is checked.
    options.scope = m_allFilesAndFolders->isChecked() ? batch::RenameScope::AllFilesAndFolders
                    : m_allFiles->isChecked()         ? batch::RenameScope::AllFiles
                                                      : batch::RenameScope::ImagesOnly;
    return options;
}

void CBatchRename::RebuildPreview() {
    ORVANTA_ASSERT_UI_THREAD();
    // Stops any pending timer, so a rebuild requested before this call does not run a second time.
    m_rebuild.stop();
    const batch::RenameOptions options = ReadControls();
    m_model->SetRows(batch::PlanRename(m_renameItems, options));
    // A pattern problem takes the note's place. The count of names that are kept is shown only
    // when the pattern itself is usable.
    std::string note = PatternProblemMessage(batch::CheckPattern(options));
    // Rows marked NameTaken and rows marked TooLong both keep their present names. For example, 2
    // taken and 1 too long give "3 of the new names ...".
    const std::size_t keeping = batch::CountRows(m_model->Rows(), batch::RowState::NameTaken) +
                                batch::CountRows(m_model->Rows(), batch::RowState::TooLong);
    if (note.empty() && keeping > 0) {
        note = TakenNote(keeping);
        // Removes the trailing newlines, which are meant only for the gap before the question in
        // the message box.
        note.erase(note.find_last_not_of('\n') + 1);
    }
    m_note->setText(QString::fromStdString(note));
    m_note->setVisible(!note.empty());
}

void CBatchRename::OnAction() {
    ORVANTA_ASSERT_UI_THREAD();
    // Rebuilds first, so the rows counted below match the controls even if the timer has not fired
    // yet.
    RebuildPreview();
    const batch::RenameOptions options = ReadControls();
    if (const batch::PatternProblem problem = batch::CheckPattern(options);
        problem != batch::PatternProblem::None) {
        platform::ShowMessageBox(PatternProblemMessage(problem), platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        return;
    }
    const std::size_t keeping = batch::CountRows(m_model->Rows(), batch::RowState::NameTaken) +
                                batch::CountRows(m_model->Rows(), batch::RowState::TooLong);
    // For example, with 3 names kept, the box reads the filled kNamesTakenNote, a blank line, then
    // the question. With none kept, it shows the question alone.
    const std::string question = (keeping > 0 ? TakenNote(keeping) : "") + batch::kRenameQuestion;
    if (platform::ShowMessageBox(question, platform::MessageBoxButtons::YesNo,
                                 platform::MessageBoxIcon::Question) !=
        platform::MessageBoxAnswer::Yes) {
        return;
    }
    // The progress range is the full number of selected items, m_items.size(), including items the
    // chosen scope will not rename.
    StartRun(
        std::make_unique<batch::RenameRun>(m_registry, m_catalogPath, m_items, options, Window()),
        static_cast<int>(m_items.size()), Text(batch::kRenaming));
}

std::string CBatchRename::Summary(const batch::RunReport& report) const {
    return batch::RenameSummary(report);
}
