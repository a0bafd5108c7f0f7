#pragma once

// CAboutDlg: the About box (dialog 100), a themed dialog with the program's
// mark, its name, "Version: " and the version, and one "&Close" button.
// User-interface thread.

#include "widgets/ThemeDlg.h"

class QLabel;

class CAboutDlg : public CThemeDlg {
public:
    explicit CAboutDlg(QWidget* parent);

    // The program's version, major.minor.patch.build.
    static QString FileVersion();
    QLabel* VersionLabel() const { return m_version; }

protected:
    void OnDraw(QPainter& painter) override;

private:
    QLabel* m_version = nullptr;
};
