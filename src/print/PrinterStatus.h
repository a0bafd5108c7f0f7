#pragma once

// The printer's status word: one bit per condition, in the numbering the
// status texts are kept in, made from the scheduler's printer-state and
// printer-state-reasons, and the text shown for it. Any thread.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace print {

// Bits of the status word.
enum PrinterStatusBit : std::uint32_t {
    kStatusPaused = 1u << 0,
    kStatusError = 1u << 1,
    kStatusPendingDeletion = 1u << 2,
    kStatusPaperJam = 1u << 3,
    kStatusPaperOut = 1u << 4,
    kStatusManualFeed = 1u << 5,
    kStatusPaperProblem = 1u << 6,
    kStatusOffline = 1u << 7,
    kStatusIoActive = 1u << 8,
    kStatusBusy = 1u << 9,
    kStatusPrinting = 1u << 10,
    kStatusOutputBinFull = 1u << 11,
    kStatusNotAvailable = 1u << 12,
    kStatusWaiting = 1u << 13,
    kStatusProcessing = 1u << 14,
    kStatusInitializing = 1u << 15,
    kStatusWarmingUp = 1u << 16,
    kStatusTonerLow = 1u << 17,
    kStatusNoToner = 1u << 18,
    kStatusPagePunt = 1u << 19,
    kStatusUserIntervention = 1u << 20,
    kStatusOutOfMemory = 1u << 21,
    kStatusDoorOpen = 1u << 22,
    kStatusServerUnknown = 1u << 23,
    kStatusPowerSave = 1u << 24,
};

// The scheduler's printer-state values.
inline constexpr int kCupsStateIdle = 3;
inline constexpr int kCupsStateProcessing = 4;
inline constexpr int kCupsStateStopped = 5;

// The word for a printer-state and its reasons ("media-empty-error", …; the
// -report, -warning and -error endings are ignored, unknown reasons add nothing).
std::uint32_t StatusWordFromCups(int printerState, const std::vector<std::string>& reasons);

// The text for a word that is exactly one bit; "Ready" for 0, for any
// combination of bits and for anything else.
std::string StatusText(std::uint32_t word);

// Asks the scheduler for the printer's state. Nothing when the printer is
// unknown or the scheduler cannot be reached.
std::optional<std::uint32_t> QueryPrinterStatus(const std::string& printerName);

} // namespace print
