#pragma once

// CPrintOrderWizard: what the print ordering wizard does, without its
// window. It holds the wizard's pages (0 the printing companies, 1 the
// company's pages in the browser, 2 waiting while they load, 3 sending the
// photos), the header texts and buttons each shows, the transfer manifest
// and the upload, and turns the user's clicks, the browser's loading events,
// the calls of the company's pages (the external object) and the upload's
// messages into page changes. The window (COnlinePrintWizard) shows the view
// and does what the host interface asks. User-interface thread.
//
// The company's pages are outside content, so the calls they make act only
// while their page is the wizard's (page 1, or page 2 while it loads):
// a page left behind by FinalBack, or one that runs while the photos go
// out, changes nothing. The wizard never closes while the upload thread
// runs: Cancel then stops the upload and closes once the thread has ended.

#include "online/PrintProviders.h"
#include "online/PrintUpload.h"
#include "online/TransferManifest.h"
#include "platform/MessageLoop.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace online {

inline constexpr int kPageProviders = 0;
inline constexpr int kPageCompany = 1;
inline constexpr int kPageDownload = 2;
inline constexpr int kPageUpload = 3;

// How the wizard ends (the dialog's result).
inline constexpr int kWizardClosedSent = 1; // the photos went out
inline constexpr int kWizardClosed = 0;     // anything else

struct WizardButtons {
    bool back = false;
    bool next = false;
    bool finish = false;
    friend bool operator==(const WizardButtons&, const WizardButtons&) = default;
};

struct PrintOrderView {
    int page = kPageProviders;
    std::string caption;
    std::string headerTitle;
    std::string headerSubtitle;
    WizardButtons buttons;
    bool cancelEnabled = true;
    int provider = -1; // the selected company, -1 for none

    // Page 2's bar.
    int downloadMaximum = 100;
    int downloadPosition = 0;

    // Page 3: the file being sent (an index into the wizard's photos, -1
    // before the first), its path, the counter text and the bar.
    int sendingPhoto = -1;
    std::string sendingPath;
    std::string counterText;
    std::uint64_t barMaximum = 1;
    std::uint64_t barPosition = 0;
};

// What the window does for the wizard.
class PrintOrderHost {
public:
    virtual ~PrintOrderHost() = default;
    // Loads an address (already judged allowed) in page 1's browser.
    virtual void LoadPage(const std::string& address) = 0;
    // Empties page 1's browser, so the page left there runs no more.
    virtual void ClearPage() = 0;
    // Calls the loaded page's script function ("OnBack", "OnNext") once the
    // button's handler has returned; the page answers with ScriptCalled.
    virtual void CallPageScript(const std::string& function) = 0;
    // Ends the wizard with kWizardClosedSent or kWizardClosed.
    virtual void CloseWizard(int code) = 0;
};

// An argument of SetWizardButtons as the script passed it.
struct ScriptValue {
    enum class Kind { Boolean, Number, Other };
    Kind kind = Kind::Other;
    double number = 0; // a boolean counts as 0 or 1

    static ScriptValue Boolean(bool value) { return {Kind::Boolean, value ? 1.0 : 0.0}; }
    static ScriptValue Number(double value) { return {Kind::Number, value}; }
    static ScriptValue Other() { return {}; }
};

struct PrintOrderOptions {
    std::string testPagePath; // the shipped test page; the only file a page may show
    long connectTimeoutSeconds = 30;
    long stallSeconds = 60;
};

class CPrintOrderWizard {
public:
    CPrintOrderWizard(std::vector<ManifestPhoto> photos, std::vector<PrintProvider> providers,
                      PrintOrderHost& host, platform::WindowHandle window,
                      PrintOrderOptions options);
    ~CPrintOrderWizard();
    CPrintOrderWizard(const CPrintOrderWizard&) = delete;
    CPrintOrderWizard& operator=(const CPrintOrderWizard&) = delete;

    // Page 0 becomes active.
    void Open();

    // ---- The user ----
    void SelectProvider(int index);
    void Back();
    void Next();
    void Finish();
    // The Cancel button, Escape or the window's close: closes the wizard,
    // or, while the photos go out, stops the upload and closes when it ended.
    void Cancel();

    // ---- The external object of the company's pages ----
    // "transfermanifest" (any letter case): the manifest's text; anything
    // else, or no manifest: nothing.
    std::optional<std::string> Property(std::string_view name) const;
    // A page's changed manifest; false when refused.
    bool PutProperty(std::string_view name, std::string_view value);
    void Caption(std::string_view text);
    void SetHeaderText(std::string_view title, std::string_view subtitle);
    // False when the call was ignored.
    bool SetWizardButtons(ScriptValue back, ScriptValue next, ScriptValue finish);
    void FinalBack();
    void FinalNext();
    void CancelCall() {}
    bool PassportAuthenticate() const { return true; }

    // ---- The browser of page 1 ----
    void DownloadBegin();
    void DownloadComplete(bool succeeded);
    // A maximum and a position; -1 as the position means the maximum.
    void DownloadProgress(int maximum, int position);
    // The page had no such function: Back without "OnBack" returns to the
    // companies, Next without "OnNext" does nothing.
    void ScriptMissing(const std::string& function);

    // ---- The upload's messages ----
    void OnUploadFile(int number, int count, const std::string& path);
    void OnUploadProgress(std::uint64_t sent, std::uint64_t length);
    void OnUploadDone(int result);

    const PrintOrderView& View() const { return m_view; }
    const std::vector<PrintProvider>& Providers() const { return m_providers; }
    const std::vector<ManifestPhoto>& Photos() const { return m_photos; }
    const CTransferManifest& Manifest() const { return m_manifest; }
    // kPrintNotSent until an upload ended, then its result.
    int Result() const { return m_result; }
    bool NavigatePending() const { return m_navigatePending; }
    bool UploadPending() const { return m_uploadPending; }
    bool UploadRunning() const { return m_upload.IsStarted(); }
    bool Closed() const { return m_closed; }

private:
    void SetPage(int page);
    void ActivateProviders();
    void ActivateCompany();
    void ActivateUpload();
    // Calls of the company's pages count while their page is the wizard's.
    bool PageMayAct() const;
    void ShowButtons(const WizardButtons& buttons);
    void Close();
    void LoadIfAllowed(const std::string& address);
    // The upload job of the manifest; nothing when a file element names a
    // file that is not one of the manifest's photos.
    std::optional<PrintUploadJob> UploadJob() const;

    std::vector<ManifestPhoto> m_photos;
    std::vector<PrintProvider> m_providers;
    PrintOrderHost& m_host;
    PrintOrderOptions m_options;
    CTransferManifest m_manifest;
    CPrintUpload m_upload;
    PrintOrderView m_view;
    // What page 1 shows when it is active; its pages change them.
    std::string m_companyTitle;
    std::string m_companySubtitle;
    WizardButtons m_companyButtons;
    bool m_navigatePending = false;
    bool m_uploadPending = false;
    bool m_closeAfterUpload = false;
    bool m_closed = false;
    int m_result = kPrintNotSent;
};

} // namespace online
