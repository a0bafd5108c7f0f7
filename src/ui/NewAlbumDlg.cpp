/*
 * Builds the album properties dialog from an AlbumProperties value, reads it back through
 * Properties, and runs it modally in RunAlbumDialog. The controls sit in one vertical layout, top
 * to bottom: name, description, the publish check, the privacy list, then OK and Cancel on a
 * right-aligned row. Properties passes what the controls hold through CleanAlbumProperties, and
 * accept checks that cleaned result rather than the raw text. After every change,
 * KeepDescriptionShort cuts the description back to its limit.
 */
#include "ui/NewAlbumDlg.h"

#include "platform/MessageBox.h"
#include "platform/ThreadChecks.h"
#include "ui/Strings.h"
#include "widgets/ControlIds.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>

namespace ui {
namespace {

constexpr int kMargin = 14;

// Joins a kind and a control id into an object name; for example ("check", 7) gives "check7".
QString ControlName(const char* kind, int id) {
    return QStringLiteral("%1%2").arg(QLatin1String(kind)).arg(id);
}

} // namespace

CNewAlbumDlg::CNewAlbumDlg(const AlbumProperties& initial, QWidget* parent)
    : CThemeDlg(ctl::kAlbumDialog, parent) {
    ORVANTA_ASSERT_UI_THREAD();
    setObjectName(QStringLiteral("NewAlbumDlg"));
    SetTitle(QString::fromUtf8(kAlbumDialogTitle));

    auto* layout = new QVBoxLayout(this);
    // The top and bottom margins add 10 and 8 pixels to kBandHeight and kBottomHeight, so the
    // controls stay clear of those areas.
    layout->setContentsMargins(kMargin, kBandHeight + 10, kMargin, kBottomHeight + 8);
    layout->setSpacing(6);

    auto* nameLabel = new QLabel(QString::fromUtf8(kAlbumNameLabel), this);
    layout->addWidget(nameLabel);
    m_name = new QLineEdit(QString::fromStdString(initial.name), this);
    m_name->setObjectName(ControlName("edit", ctl::kAlbumName));
    m_name->setMaxLength(kAlbumNameMax);
    // If the label's text holds a mnemonic, pressing it moves focus to this edit.
    nameLabel->setBuddy(m_name);
    layout->addWidget(m_name);

    auto* descriptionLabel = new QLabel(QString::fromUtf8(kAlbumDescriptionLabel), this);
    layout->addSpacing(4);
    layout->addWidget(descriptionLabel);
    m_description = new QPlainTextEdit(QString::fromStdString(initial.description), this);
    m_description->setObjectName(ControlName("edit", ctl::kAlbumDescription));
    // Tab moves to the next control instead of putting a tab character into the description.
    m_description->setTabChangesFocus(true);
    m_description->setFixedHeight(72);
    descriptionLabel->setBuddy(m_description);
    // Every change, whether typed or pasted, is checked against the description limit.
    connect(m_description, &QPlainTextEdit::textChanged, this, [this] { KeepDescriptionShort(); });
    layout->addWidget(m_description);

    layout->addSpacing(4);
    m_publish = new QCheckBox(QString::fromUtf8(kAlbumPublishCheck), this);
    m_publish->setObjectName(ControlName("check", ctl::kAlbumPublished));
    m_publish->setChecked(initial.published);
    layout->addWidget(m_publish);

    auto* privacyLabel = new QLabel(QString::fromUtf8(kAlbumPrivacyLabel), this);
    layout->addWidget(privacyLabel);
    m_privacy = new QComboBox(this);
    m_privacy->setObjectName(ControlName("combo", ctl::kAlbumPrivacy));
    for (const char* choice : kAlbumPrivacyChoices) {
        m_privacy->addItem(QString::fromUtf8(choice));
    }
    m_privacy->setCurrentIndex(
        initial.privacy >= 0 && initial.privacy < kAlbumPrivacyLevels ? initial.privacy : 0);
    privacyLabel->setBuddy(m_privacy);
    layout->addWidget(m_privacy);
    // The privacy level matters only for a published album.
    m_privacy->setEnabled(m_publish->isChecked());
    privacyLabel->setEnabled(m_publish->isChecked());
    // toggled fires only when the state changes, which is why the starting state is set by hand
    // above; after that, this keeps the label and the list in step with the check.
    connect(m_publish, &QCheckBox::toggled, this, [this, privacyLabel](bool on) {
        m_privacy->setEnabled(on);
        privacyLabel->setEnabled(on);
    });

    layout->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(ControlName("button", ctl::kOk));
    // As the default button, it lets Enter in the name edit go through accept and its name check.
    m_ok->setDefault(true);
    m_ok->setMinimumWidth(84);
    connect(m_ok, &QPushButton::clicked, this, &CNewAlbumDlg::accept);
    buttons->addWidget(m_ok);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(ControlName("button", ctl::kCancel));
    cancel->setMinimumWidth(84);
    connect(cancel, &QPushButton::clicked, this, &CNewAlbumDlg::reject);
    buttons->addWidget(cancel);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    setFixedSize(340, 330);
    // Focus and selection start on the name, so typing replaces the initial name at once.
    m_name->setFocus(Qt::OtherFocusReason);
    m_name->selectAll();
}

AlbumProperties CNewAlbumDlg::Properties() const {
    AlbumProperties properties;
    properties.name = m_name->text().toStdString();
    properties.description = m_description->toPlainText().toStdString();
    properties.published = m_publish->isChecked();
    properties.privacy = m_privacy->currentIndex();
    // The cleaned result is what gets stored, and accept tests its name, so the cleaning decides
    // what counts as an empty name.
    return CleanAlbumProperties(properties);
}

void CNewAlbumDlg::accept() {
    if (Properties().name.empty()) {
        // An empty name (or one of spaces only) keeps the dialog open.
        platform::ShowMessageBox(kAlbumNameMissing, platform::MessageBoxButtons::Ok,
                                 platform::MessageBoxIcon::Warning);
        // Focus and selection go back to the name so a new one can be typed straight away.
        m_name->setFocus(Qt::OtherFocusReason);
        m_name->selectAll();
        return;
    }
    // Only a non-empty cleaned name closes the dialog as Accepted.
    CThemeDlg::accept();
}

void CNewAlbumDlg::KeepDescriptionShort() {
    const QString text = m_description->toPlainText();
    // Length is counted in code points through toUcs4, so a character stored as a UTF-16 surrogate
    // pair counts once.
    if (text.toUcs4().size() <= kAlbumDescriptionMax) {
        return;
    }
    // Typed or pasted past the limit: the end goes, as a limited edit refuses it.
    const QList<uint> codes = text.toUcs4().mid(0, kAlbumDescriptionMax);
    const QString cut =
        QString::fromUcs4(reinterpret_cast<const char32_t*>(codes.constData()), codes.size());
    // Blocking signals keeps setPlainText from firing textChanged, which would call this method
    // again.
    m_description->blockSignals(true);
    m_description->setPlainText(cut);
    m_description->blockSignals(false);
    // setPlainText leaves the cursor at the start; moving it to the end lets typing go on where it
    // stopped.
    m_description->moveCursor(QTextCursor::End);
}

bool RunAlbumDialog(QWidget* parent, AlbumProperties& properties) {
    // The dialog lives on the stack, and exec blocks until OK passes the name check or Cancel is
    // pressed.
    CNewAlbumDlg dialog(properties, parent);
    if (dialog.exec() != QDialog::Accepted) {
        return false;
    }
    // The caller's `properties` change only on OK; after Cancel they keep their values.
    properties = dialog.Properties();
    return true;
}

} // namespace ui
