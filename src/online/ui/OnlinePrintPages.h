#pragma once

// The pages of the print ordering wizard that the program draws itself:
// the printing companies (page 0), the waiting page while a company's page
// loads (page 2) and the sending page (page 3). Page 1, the company's own
// pages, is COPWMainHtmlPage in OPWHtmlCtrl.h. Each page only shows what the
// wizard's model says; the wizard forwards its clicks. User-interface thread.

#include "files/objects/FileObject.h"
#include "online/PrintProviders.h"

#include <QWidget>

#include <functional>
#include <vector>

class CThumbnailManager;
class QLabel;
class QListWidget;
class QProgressBar;

namespace online {
struct PrintOrderView;
}

// Page 0: list view 1073 with the companies, name over address.
class COPWProviderList : public QWidget {
public:
    COPWProviderList(const std::vector<online::PrintProvider>& providers, QWidget* parent);

    QListWidget* List() const { return m_list; }
    // Shows the model's selection without reporting it back.
    void ShowSelection(int provider);

    std::function<void(int)> onSelect; // the user picked a row (-1: none)
    std::function<void()> onActivate;  // a double click or Enter on a row

private:
    QListWidget* m_list = nullptr;
};

// Page 2: the texts and bar 1074.
class COPWDownloadProgress : public QWidget {
public:
    explicit COPWDownloadProgress(QWidget* parent);
    void Show(const online::PrintOrderView& view);
    QProgressBar* Bar() const { return m_bar; }

private:
    QProgressBar* m_bar = nullptr;
};

// Page 3: the photo being sent (thumbnail 1078), its name (1076), the bar
// (1075) and the counter (1077).
class COPWUploadProgress : public QWidget {
public:
    COPWUploadProgress(const CFileObjectRefTable& files, const CThumbnailManager* thumbnails,
                       QWidget* parent);
    void Show(const online::PrintOrderView& view);

    QLabel* FileName() const { return m_fileName; }
    QLabel* Counter() const { return m_counter; }
    QProgressBar* Bar() const { return m_bar; }

private:
    class PhotoArea;

    PhotoArea* m_thumbnail = nullptr;
    QLabel* m_fileName = nullptr;
    QLabel* m_counter = nullptr;
    QProgressBar* m_bar = nullptr;
};
