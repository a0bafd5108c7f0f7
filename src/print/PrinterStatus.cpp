/*
 * Turns the scheduler's printer-state and printer-state-reasons into the status word, and turns a
 * word into one display text. QueryPrinterStatus fetches one named destination from CUPS, splits
 * its comma-separated reasons, and passes them with the numeric state to StatusWordFromCups. That
 * function removes each reason's severity ending and maps it through kReasonBits. StatusText looks
 * the word up in kStatusTexts by bit number.
 */
#include "print/PrinterStatus.h"

#include <cups/cups.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <string_view>

namespace print {

namespace {

// id is kept alongside each text; StatusText reads only text.
struct StatusString {
    int id;
    const char* text;
};

// Indexed by bit number.
constexpr std::array<StatusString, 25> kStatusTexts{{
    {294, "The printer is paused."},
    {280, "Not used."},
    {295, "The printer is offline."},
    {291, "Paper is jammed in the printer"},
    {292, "The printer is out of paper."},
    {283, "The printer is in a manual feed state."},
    {293, "The printer has a paper problem."},
    {286, "The printer is offline."},
    {282, "The printer is in an active input/output state"},
    {278, "The printer is busy."},
    {297, "The printer is printing."},
    {288, "The printer's output bin is full."},
    {285, "The printer is not available for printing."},
    {302, "The printer is waiting."},
    {298, "The printer is busy processing."},
    {281, "The printer is initializing."},
    {303, "The printer is warming up."},
    {300, "The printer is low on toner."},
    {284, "The printer is out of toner."},
    {289, "The printer cannot print the current page."},
    {301, "The printer has an error that requires the user to do something."},
    {287, "The printer has run out of memory."},
    {279, "The printer door is open."},
    {299, "The printer status is unknown."},
    {296, "The printer is in power save mode."},
}};

// Several keywords can share one bit, and every entry that matches ORs its bit in.
struct ReasonBit {
    std::string_view reason;
    std::uint32_t bit;
};

// printer-state-reasons keywords (RFC 8011 and the scheduler's own) and the
// condition each stands for.
constexpr ReasonBit kReasonBits[] = {
    {"paused", kStatusPaused},
    {"moving-to-paused", kStatusPaused},
    {"media-jam", kStatusPaperJam},
    {"media-empty", kStatusPaperOut},
    {"media-needed", kStatusPaperOut},
    {"input-tray-missing", kStatusPaperProblem},
    {"offline", kStatusOffline},
    {"shutdown", kStatusOffline},
    {"timed-out", kStatusOffline},
    {"output-area-full", kStatusOutputBinFull},
    {"output-tray-missing", kStatusOutputBinFull},
    {"cups-missing-filter", kStatusNotAvailable},
    {"cups-insecure-filter", kStatusNotAvailable},
    {"connecting-to-device", kStatusWaiting},
    {"cups-waiting-for-job-completed", kStatusWaiting},
    {"toner-low", kStatusTonerLow},
    {"marker-supply-low", kStatusTonerLow},
    {"toner-empty", kStatusNoToner},
    {"marker-supply-empty", kStatusNoToner},
    {"interpreter-resource-unavailable", kStatusOutOfMemory},
    {"spool-area-full", kStatusOutOfMemory},
    {"door-open", kStatusDoorOpen},
    {"cover-open", kStatusDoorOpen},
    {"interlock-open", kStatusDoorOpen},
    {"marker-waste-full", kStatusUserIntervention},
    {"marker-waste-almost-full", kStatusUserIntervention},
};

std::string_view WithoutSeverity(std::string_view reason) {
    // Only the first matching ending is removed, and only when something is left:
    // "media-empty-error" becomes "media-empty", while "-error" alone stays unchanged.
    for (std::string_view suffix : {"-report", "-warning", "-error"}) {
        if (reason.size() > suffix.size() &&
            reason.substr(reason.size() - suffix.size()) == suffix) {
            return reason.substr(0, reason.size() - suffix.size());
        }
    }
    return reason;
}

struct DestsDeleter {
    // cupsGetNamedDest returns a single destination, so it is freed as an array of one.
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

} // namespace

std::uint32_t StatusWordFromCups(int printerState, const std::vector<std::string>& reasons) {
    std::uint32_t word = 0;
    // Processing alone sets the printing bit; idle adds nothing by itself.
    if (printerState == kCupsStateProcessing) {
        word |= kStatusPrinting;
    }
    for (const std::string& reason : reasons) {
        const std::string_view plain = WithoutSeverity(reason);
        for (const ReasonBit& rb : kReasonBits) {
            // The match is exact after stripping, so "toner-low-warning" sets kStatusTonerLow but
            // "toner-lowish" sets nothing.
            if (rb.reason == plain) {
                word |= rb.bit;
            }
        }
    }
    // A stopped queue with no reason given is paused all the same.
    if (printerState == kCupsStateStopped && word == 0) {
        // word is zero here only when no reason matched, so a stopped queue reporting only unknown
        // reasons is still shown as paused.
        word = kStatusPaused;
    }
    return word;
}

std::string StatusText(std::uint32_t word) {
    for (std::size_t bit = 0; bit < kStatusTexts.size(); ++bit) {
        // Only a single set bit matches: kStatusPaperOut (1 << 4) gives entry 4, while
        // kStatusPaperOut | kStatusTonerLow matches no entry and falls through.
        if (word == (1u << bit)) {
            return kStatusTexts[bit].text;
        }
    }
    return "Ready";
}

std::optional<std::uint32_t> QueryPrinterStatus(const std::string& printerName) {
    std::unique_ptr<cups_dest_t, DestsDeleter> dest(
        cupsGetNamedDest(CUPS_HTTP_DEFAULT, printerName.c_str(), nullptr));
    if (!dest) {
        return std::nullopt;
    }
    const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
    const char* reasonList =
        cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
    std::vector<std::string> reasons;
    if (reasonList) {
        std::string_view all(reasonList);
        // Splits on commas: "media-empty-warning,toner-low" yields two reasons. A trailing comma
        // adds no empty entry, but ",," in the middle adds an empty one that matches nothing.
        while (!all.empty()) {
            const auto comma = all.find(',');
            reasons.emplace_back(all.substr(0, comma));
            all = comma == std::string_view::npos ? std::string_view{} : all.substr(comma + 1);
        }
    }
    // A missing printer-state counts as idle. A non-numeric one becomes 0 through atoi, which sets
    // no state bit either.
    return StatusWordFromCups(state ? std::atoi(state) : kCupsStateIdle, reasons);
}

} // namespace print
