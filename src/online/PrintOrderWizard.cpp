/*
 * Runs the print ordering wizard as a state machine over four pages, keeping in m_view what the
 * window draws. Next on page 0 builds the transfer manifest and moves to page 1, where the host
 * loads the company's pages. Their external-object calls count only while PageMayAct holds. The
 * first FinalNext goes to page 3 and starts the upload from the manifest as the pages left it.
 * OnUploadDone returns to page 1 with only Finish enabled and loads the company's result page.
 * Close reports to the host once, and a Cancel during the upload defers the close until
 * OnUploadDone.
 */
#include "online/PrintOrderWizard.h"

#include "online/Strings.h"
#include "platform/TextCase.h"
#include "platform/ThreadChecks.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace online {
namespace {

// Titles a page sets are shown in one line; a page cannot make them longer.
constexpr std::size_t kMaxPageTextCharacters = 200;

// A page's text for a title: valid UTF-8 without control characters, cut
// after a number of characters.
std::string PageText(std::string_view text) {
    std::string out;
    std::size_t characters = 0;
    // Counts characters, not bytes. Invalid bytes are dropped one at a time, and single-byte
    // controls below 0x20 are skipped without being counted, so "A\tB" gives "AB", two characters.
    for (std::size_t pos = 0; pos < text.size() && characters < kMaxPageTextCharacters;) {
        const std::size_t length = platform::Utf8SequenceLength(text, pos);
        if (length == 0) {
            ++pos;
            continue;
        }
        if (length > 1 || static_cast<unsigned char>(text[pos]) >= 0x20) {
            out.append(text.substr(pos, length));
            ++characters;
        }
        pos += length;
    }
    return out;
}

std::string Format(const char* format, int a, int b) {
    char text[128];
    // snprintf cuts the text at 127 characters and terminates it, so an overlong result is
    // shortened rather than overflowing.
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

// The three arguments of SetWizardButtons: booleans, or whole numbers whose
// sum lies between 0 and 3.
std::optional<WizardButtons> ButtonsOf(const ScriptValue& back, const ScriptValue& next,
                                       const ScriptValue& finish) {
    // Example: (true, 1, 0) sums to 2 and enables back and next. (2, 2, 0) sums to 4 and is
    // refused, as is any fraction, infinity, NaN or non-number argument.
    double sum = 0;
    for (const ScriptValue* value : {&back, &next, &finish}) {
        if (value->kind == ScriptValue::Kind::Other || !std::isfinite(value->number) ||
            value->number != std::trunc(value->number)) {
            return std::nullopt;
        }
        sum += value->number;
    }
    if (sum < 0 || sum > 3) {
        return std::nullopt;
    }
    // Any nonzero value enables its button, so 2 counts like true.
    return WizardButtons{back.number != 0, next.number != 0, finish.number != 0};
}

} // namespace

CPrintOrderWizard::CPrintOrderWizard(std::vector<ManifestPhoto> photos,
                                     std::vector<PrintProvider> providers, PrintOrderHost& host,
                                     platform::WindowHandle window, PrintOrderOptions options)
    : m_photos(std::move(photos)), m_providers(std::move(providers)), m_host(host),
      m_options(std::move(options)), m_upload(window) {}

CPrintOrderWizard::~CPrintOrderWizard() = default;

void CPrintOrderWizard::Open() {
    ORVANTA_ASSERT_UI_THREAD();
    SetPage(kPageProviders);
}

// Page 2 is set up here with no buttons; pages 0, 1 and 3 set up theirs in their Activate methods.
// An unknown number changes only the page number.
void CPrintOrderWizard::SetPage(int page) {
    m_view.page = page;
    switch (page) {
    case kPageProviders:
        ActivateProviders();
        return;
    case kPageCompany:
        ActivateCompany();
        return;
    case kPageDownload:
        m_view.headerTitle = kDownloadingTitle;
        m_view.headerSubtitle.clear();
        ShowButtons({});
        return;
    case kPageUpload:
        ActivateUpload();
        return;
    default:
        return;
    }
}

void CPrintOrderWizard::ActivateProviders() {
    m_view.caption = kPrintWizardCaption;
    m_view.headerTitle = kSelectProviderTitle;
    m_view.headerSubtitle = kSelectProviderSubtitle;
    // The first company is preselected on the first visit; with no companies nothing is selected
    // and Next stays disabled.
    if (m_view.provider < 0 && !m_providers.empty()) {
        m_view.provider = 0;
    }
    ShowButtons({false, m_view.provider >= 0, false});
}

void CPrintOrderWizard::ActivateCompany() {
    m_view.headerTitle = m_companyTitle;
    m_view.headerSubtitle = m_companySubtitle;
    ShowButtons(m_companyButtons);
    // The start address loads only on the first activation after Next; returning from page 2 or
    // from the upload shows the page again without reloading it.
    if (!m_navigatePending) {
        return;
    }
    m_navigatePending = false;
    // The index is valid here because only Next sets m_navigatePending, and it checks provider >=
    // 0 first.
    LoadIfAllowed(StartAddress(m_providers[static_cast<std::size_t>(m_view.provider)]));
}

void CPrintOrderWizard::ActivateUpload() {
    m_view.headerTitle = kDownloadingTitle;
    m_view.headerSubtitle.clear();
    ShowButtons({});
    // Page 3's file, counter and bar are reset before the first OnUploadFile; a maximum of 1
    // avoids an empty range.
    m_view.sendingPhoto = -1;
    m_view.sendingPath.clear();
    m_view.counterText.clear();
    m_view.barMaximum = 1;
    m_view.barPosition = 0;
    // With no upload pending, page 3 has nothing to do and the wizard closes.
    if (!m_uploadPending) {
        Close();
        return;
    }
    m_uploadPending = false;
    // The job is built from the manifest as the company's pages left it, including any accepted
    // PutProperty changes.
    std::optional<PrintUploadJob> job = UploadJob();
    if (!job) {
        // A manifest naming a file the user did not choose: nothing goes out.
        std::fprintf(stderr, "print order: the manifest names a file outside the selection\n");
        OnUploadDone(kPrintFailed);
        return;
    }
    m_upload.Start(std::move(*job));
}

std::optional<PrintUploadJob> CPrintOrderWizard::UploadJob() const {
    PrintUploadJob job;
    job.connectTimeoutSeconds = m_options.connectTimeoutSeconds;
    job.stallSeconds = m_options.stallSeconds;
    job.files = m_manifest.Files();
    const std::vector<std::string>& photos = m_manifest.Photos();
    // Each file's id must index the manifest's photos, and its source must equal that entry
    // exactly; a single mismatch refuses the whole job.
    for (const ManifestFile& file : job.files) {
        if (file.id < 0 || file.id >= static_cast<int>(photos.size()) ||
            photos[static_cast<std::size_t>(file.id)] != file.source) {
            return std::nullopt;
        }
    }
    return job;
}

void CPrintOrderWizard::ShowButtons(const WizardButtons& buttons) {
    m_view.buttons = buttons;
}

bool CPrintOrderWizard::PageMayAct() const {
    // Page 2 counts too, since a company page may call while it is still loading; after Close no
    // call counts.
    return (m_view.page == kPageCompany || m_view.page == kPageDownload) && !m_closed;
}

void CPrintOrderWizard::LoadIfAllowed(const std::string& address) {
    // The start address and the result pages both pass this check before the host loads them.
    if (!IsPrintPageAddress(address, m_options.testPagePath)) {
        std::fprintf(stderr, "print order: refused to show %s\n", address.c_str());
        return;
    }
    m_host.LoadPage(address);
}

void CPrintOrderWizard::Close() {
    // The host hears about the close once; the sent code goes only when the upload result is
    // kPrintSent.
    if (m_closed) {
        return;
    }
    m_closed = true;
    m_host.CloseWizard(m_result == kPrintSent ? kWizardClosedSent : kWizardClosed);
}

// ---- The user ----

void CPrintOrderWizard::SelectProvider(int index) {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_view.page != kPageProviders) {
        return;
    }
    // An out-of-range index clears the selection rather than being clamped.
    m_view.provider = index >= 0 && index < static_cast<int>(m_providers.size()) ? index : -1;
    ShowButtons({false, m_view.provider >= 0, false});
}

void CPrintOrderWizard::Back() {
    ORVANTA_ASSERT_UI_THREAD();
    // Back and Next on page 1 call the page's script functions, and only when the page enabled
    // that button; the answer comes later through the external object or ScriptMissing.
    if (m_view.page == kPageCompany && m_view.buttons.back) {
        m_host.CallPageScript("OnBack");
    }
}

void CPrintOrderWizard::Next() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_view.page == kPageCompany && m_view.buttons.next) {
        m_host.CallPageScript("OnNext");
        return;
    }
    if (m_view.page != kPageProviders || m_view.provider < 0) {
        return;
    }
    // If the manifest fails to build, the wizard stays on page 0 with nothing changed.
    if (!m_manifest.Build(m_photos)) {
        return;
    }
    if (std::getenv("ORVANTA_PRINT_TRACE") != nullptr) {
        std::fprintf(stderr, "%s\n", m_manifest.Text().c_str());
    }
    // Each Next from page 0 rearms both the navigation and the upload and resets the result, so
    // returning through FinalBack and choosing again starts afresh.
    m_navigatePending = true;
    m_uploadPending = true;
    m_result = kPrintNotSent;
    m_companyTitle = m_providers[static_cast<std::size_t>(m_view.provider)].name;
    m_companySubtitle.clear();
    // Until the company's page says otherwise the user can go back.
    m_companyButtons = {true, false, false};
    SetPage(kPageCompany);
}

void CPrintOrderWizard::Finish() {
    ORVANTA_ASSERT_UI_THREAD();
    if (m_view.page == kPageCompany && m_view.buttons.finish) {
        Close();
    }
}

void CPrintOrderWizard::Cancel() {
    ORVANTA_ASSERT_UI_THREAD();
    // With no upload thread started, Cancel closes at once. Otherwise the Cancel button is
    // disabled, the upload is asked to stop, and OnUploadDone closes.
    if (!m_upload.IsStarted()) {
        Close();
        return;
    }
    m_closeAfterUpload = true;
    m_view.cancelEnabled = false;
    m_upload.Cancel();
}

// ---- The external object ----

std::optional<std::string> CPrintOrderWizard::Property(std::string_view name) const {
    // Reading is allowed on any page, unlike the setters, which go through PageMayAct.
    if (!platform::EqualsIgnoringCase(name, "transfermanifest") || !m_manifest.HasRoot()) {
        return std::nullopt;
    }
    return m_manifest.Text();
}

bool CPrintOrderWizard::PutProperty(std::string_view name, std::string_view value) {
    ORVANTA_ASSERT_UI_THREAD();
    if (!PageMayAct() || !platform::EqualsIgnoringCase(name, "transfermanifest") ||
        !m_manifest.HasRoot()) {
        return false;
    }
    // Put decides whether the manifest is accepted; only the foreign-file refusal is logged, and
    // other refusals return false without a message.
    const ManifestPutResult result = m_manifest.Put(value);
    if (result == ManifestPutResult::ForeignFile) {
        std::fprintf(stderr,
                     "print order: refused a manifest naming a file outside the selection\n");
    }
    return result == ManifestPutResult::Accepted;
}

void CPrintOrderWizard::Caption(std::string_view text) {
    ORVANTA_ASSERT_UI_THREAD();
    if (PageMayAct()) {
        // The page's text is cleaned and follows the program name, so a page cannot replace the
        // whole caption.
        m_view.caption = std::string(kProgramName) + " - " + PageText(text);
    }
}

void CPrintOrderWizard::SetHeaderText(std::string_view title, std::string_view subtitle) {
    ORVANTA_ASSERT_UI_THREAD();
    if (!PageMayAct()) {
        return;
    }
    // The texts are kept even while page 2 shows, and appear when ActivateCompany shows page 1
    // again.
    m_companyTitle = PageText(title);
    m_companySubtitle = PageText(subtitle);
    if (m_view.page == kPageCompany) {
        m_view.headerTitle = m_companyTitle;
        m_view.headerSubtitle = m_companySubtitle;
    }
}

bool CPrintOrderWizard::SetWizardButtons(ScriptValue back, ScriptValue next, ScriptValue finish) {
    ORVANTA_ASSERT_UI_THREAD();
    const std::optional<WizardButtons> buttons = ButtonsOf(back, next, finish);
    if (!PageMayAct() || !buttons) {
        return false;
    }
    // While the page loads (page 2 shows) the buttons wait for page 1.
    m_companyButtons = *buttons;
    // On page 2 the stored buttons are not shown; ActivateCompany shows them when loading ends.
    if (m_view.page == kPageCompany) {
        ShowButtons(m_companyButtons);
    }
    return true;
}

void CPrintOrderWizard::FinalBack() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!PageMayAct()) {
        return;
    }
    // The browser is emptied before page 0 shows, so the page left behind makes no more calls;
    // PageMayAct also ignores them once the page is 0.
    m_host.ClearPage();
    SetPage(kPageProviders);
}

void CPrintOrderWizard::FinalNext() {
    ORVANTA_ASSERT_UI_THREAD();
    if (!PageMayAct()) {
        return;
    }
    // The first FinalNext after Next moves to the upload; ActivateUpload clears m_uploadPending,
    // so a later FinalNext closes.
    if (m_uploadPending) {
        SetPage(kPageUpload);
        return;
    }
    // After the upload the company's result page ends the wizard this way.
    Close();
}

// ---- The browser ----

void CPrintOrderWizard::DownloadBegin() {
    ORVANTA_ASSERT_UI_THREAD();
    // A load starting on page 1 switches to page 2 with its bar reset; a load while on page 2 or
    // after Close changes nothing.
    if (m_view.page == kPageCompany && !m_closed) {
        m_view.downloadMaximum = 100;
        m_view.downloadPosition = 0;
        SetPage(kPageDownload);
    }
}

void CPrintOrderWizard::DownloadComplete(bool succeeded) {
    ORVANTA_ASSERT_UI_THREAD();
    if (!succeeded) {
        // Whatever the failed page offered, the user can go back.
        m_companyButtons.back = true;
    }
    // Page 2 returns to page 1 whether or not the load succeeded, showing the stored title and
    // buttons.
    if (m_view.page == kPageDownload) {
        SetPage(kPageCompany);
    }
}

void CPrintOrderWizard::DownloadProgress(int maximum, int position) {
    ORVANTA_ASSERT_UI_THREAD();
    // Example: (0, 5) gives maximum 1 and position 1, and (100, -1) gives 100 and 100.
    m_view.downloadMaximum = std::max(maximum, 1);
    m_view.downloadPosition =
        position < 0 ? m_view.downloadMaximum : std::min(position, m_view.downloadMaximum);
}

void CPrintOrderWizard::ScriptMissing(const std::string& function) {
    ORVANTA_ASSERT_UI_THREAD();
    // Handled as FinalBack, so it too acts only while PageMayAct holds; a missing OnNext changes
    // nothing.
    if (function == "OnBack") {
        FinalBack();
    }
}

// ---- The upload ----

void CPrintOrderWizard::OnUploadFile(int number, int count, const std::string& path) {
    ORVANTA_ASSERT_UI_THREAD();
    m_view.sendingPath = path;
    m_view.sendingPhoto = -1;
    // The path is looked up among the chosen photos to find the one to show; a path not among them
    // leaves -1 while the counter still advances.
    for (std::size_t i = 0; i < m_photos.size(); ++i) {
        if (m_photos[i].path == path) {
            m_view.sendingPhoto = static_cast<int>(i);
            break;
        }
    }
    m_view.counterText = Format(kSendingFileFormat, number, count);
    // The bar first counts files, so file 2 of 5 shows 2 of 5; OnUploadProgress then reuses it for
    // the byte counts it receives.
    m_view.barMaximum = static_cast<std::uint64_t>(std::max(count, 1));
    m_view.barPosition = static_cast<std::uint64_t>(number);
}

void CPrintOrderWizard::OnUploadProgress(std::uint64_t sent, std::uint64_t length) {
    ORVANTA_ASSERT_UI_THREAD();
    m_view.barMaximum = std::max<std::uint64_t>(length, 1);
    m_view.barPosition = std::min(sent, m_view.barMaximum);
}

void CPrintOrderWizard::OnUploadDone(int result) {
    ORVANTA_ASSERT_UI_THREAD();
    // Wait runs before the result is recorded or the wizard closes.
    m_upload.Wait();
    m_result = result;
    if (m_closeAfterUpload) {
        Close();
        return;
    }
    // The order is on its way (or failed): no way back, the wizard can end.
    m_companyButtons = {false, false, true};
    SetPage(kPageCompany);
    // Any result other than sent or cancelled loads the failure page; if the manifest names no
    // such page, page 1 just offers Finish.
    const char* page = result == kPrintSent        ? "successpage"
                       : result == kPrintCancelled ? "cancelledpage"
                                                   : "failurepage";
    if (const std::optional<std::string> address = m_manifest.ResultPage(page)) {
        LoadIfAllowed(*address);
    }
}

} // namespace online
