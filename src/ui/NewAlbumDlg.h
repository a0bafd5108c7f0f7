#pragma once

// CNewAlbumDlg: the album properties dialog (template 133, "Orvanta -
// Album Properties"): the name (at most 32 characters), the description
// (at most 255), "Publish this album" and, while that is set, who may see
// the album online. OK with an empty name (or only spaces) says so and
// keeps the dialog open. User-interface thread.

#include "ui/AlbumTreeModel.h"
#include "widgets/ThemeDlg.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class CNewAlbumDlg : public CThemeDlg {
public:
    CNewAlbumDlg(const AlbumProperties& initial, QWidget* parent);

    // What the dialog holds now, cleaned as it will be stored.
    AlbumProperties Properties() const;

    QLineEdit* NameEdit() const { return m_name; }
    QPlainTextEdit* DescriptionEdit() const { return m_description; }
    QCheckBox* PublishCheck() const { return m_publish; }
    QComboBox* PrivacyList() const { return m_privacy; }
    QPushButton* OkButton() const { return m_ok; }

    void accept() override;

private:
    void KeepDescriptionShort();

    QLineEdit* m_name = nullptr;
    QPlainTextEdit* m_description = nullptr;
    QCheckBox* m_publish = nullptr;
    QComboBox* m_privacy = nullptr;
    QPushButton* m_ok = nullptr;
};

// Runs the dialog modally; true and `properties` filled on OK.
bool RunAlbumDialog(QWidget* parent, AlbumProperties& properties);

} // namespace ui
