#pragma once

// COnlinePrintWizard: the "Order Prints" wizard (caption string 148). A
// themed dialog with a header (the page's title and subtitle), four pages
// and the wizard's buttons, over CPrintOrderWizard, which holds its state
// and behaviour. The wizard shows the model's view, forwards the clicks,
// the browser's loading events, the pages' external calls (CImpIDispatch)
// and the upload's messages, and does what the model asks of its host:
// load a page, call a page's OnBack or OnNext, close. One wizard at a time.
// User-interface thread.
//
// The main frame opens it with RunOnlinePrintWizard.

#include "files/objects/FileObject.h"
#include "online/PrintOrderWizard.h"
#include "widgets/ThemeDlg.h"

#include <QTimer>

#include <memory>

class CGlassButton;
class CImpIDispatch;
class COPWDownloadProgress;
class COPWMainHtmlPage;
class COPWProviderList;
class COPWUploadProgress;
class CThumbnailManager;
class QStackedWidget;

struct OnlinePrintOptions {
    // The companies; the user's or the installation's list when empty.
    std::vector<online::PrintProvider> providers;
    // The shipped test page (the only local page a company entry may name).
    std::string testPagePath;
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;
};

class COnlinePrintWizard : public CThemeDlg, private online::PrintOrderHost {
public:
    static constexpr int kWidth = 780;
    static constexpr int kHeight = 600;
    static constexpr int kHeaderHeight = 64;
    static constexpr int kButtonRowHeight = 50;

    COnlinePrintWizard(QWidget* parent, const CFileObjectRefTable& files,
                       const CThumbnailManager* thumbnails,
                       OnlinePrintOptions options = DefaultOptions());
    ~COnlinePrintWizard() override;

    static OnlinePrintOptions DefaultOptions();
    // The wizard that is open, or null.
    static COnlinePrintWizard* Current();

    const online::CPrintOrderWizard& Model() const { return *m_model; }
    CImpIDispatch& External() const { return *m_external; }
    COPWMainHtmlPage* CompanyPage() const { return m_companyPage; }
    // The control with the id the wizard gives it (tests find them by it too).
    QWidget* Control(int id) const;
    // The page the wizard shows (a fast load keeps the company's page in
    // view rather than flashing the waiting page).
    int ShownPage() const;

    // Escape and the window's close: the model's Cancel.
    void reject() override;

protected:
    void OnDraw(QPainter& painter) override;
    void showEvent(QShowEvent* event) override;

private:
    // online::PrintOrderHost
    void LoadPage(const std::string& address) override;
    void ClearPage() override;
    void CallPageScript(const std::string& function) override;
    void CloseWizard(int code) override;

    void BuildControls();
    void Connect();
    std::intptr_t OnMessage(const platform::Message& message);
    void Refresh();
    void PlaceButtons();
    void DrawHeader(QPainter& painter, const QRect& area) const;

    CFileObjectRefTable m_files;
    platform::WindowHandle m_handle = 0;
    std::unique_ptr<online::CPrintOrderWizard> m_model;
    CImpIDispatch* m_external = nullptr;
    bool m_opened = false;
    bool m_closing = false;

    QStackedWidget* m_pages = nullptr;
    COPWProviderList* m_providerPage = nullptr;
    COPWMainHtmlPage* m_companyPage = nullptr;
    COPWDownloadProgress* m_downloadPage = nullptr;
    COPWUploadProgress* m_uploadPage = nullptr;
    CGlassButton* m_back = nullptr;
    CGlassButton* m_next = nullptr;
    CGlassButton* m_finish = nullptr;
    CGlassButton* m_cancel = nullptr;
    // The waiting page shows only when a load takes a moment.
    QTimer m_waitingPageDelay;
    bool m_waitingPageDue = false;
    // The header of the page in view.
    std::string m_headerTitle;
    std::string m_headerSubtitle;
};

namespace online {

// The order-prints command's entry point (32834, Ctrl+Shift+P): with no
// picture among the files, the message "Please select images for
// printing."; otherwise the wizard, modally over `parent`. Returns the
// wizard's result (kWizardClosedSent when photos went out).
int RunOnlinePrintWizard(QWidget* parent, const CFileObjectRefTable& files,
                         const CThumbnailManager* thumbnails);

} // namespace online
