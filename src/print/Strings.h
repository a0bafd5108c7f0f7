/*
 * Fixed user-interface texts for printing, some paired with numeric string-table ids, plus the ids
 * of the two print dialog templates and the seven layout icons. Every value is an inline
 * constexpr, so including this header in several files still gives one definition of each.
 */
#pragma once

// String-table texts of printing, with their ids, and the resource ids of
// the print dialogs and layout icons.

namespace print {

// Dialog templates.
inline constexpr int kIddPrint = 136;         // CPrintDlg
// Each template id is annotated with the dialog class it belongs to.
inline constexpr int kIddPrintProgress = 151; // CPrintProgressDlg

// Window titles and the name given to the print job; none of these has a string-table id.
inline constexpr char kPrintDlgTitle[] = "Orvanta - Print";
inline constexpr char kPrintProgressTitle[] = "Orvanta - Printing Image(s)";
inline constexpr char kDocumentName[] = "Orvanta Print Job";

inline constexpr int kIdsSelectImages = 130; // shown by the Print command with nothing selected
inline constexpr char kSelectImages[] = "Please select images for printing.";
inline constexpr int kIdsAppName = 140;
inline constexpr char kAppName[] = "Orvanta";
inline constexpr int kIdsNoPrinter = 160;
inline constexpr char kNoPrinter[] =
    "Orvanta didn't find a printer. Please check the printer settings and try again.";
// Unlike its neighbours, this message has no id and names the dialog class in its text.
inline constexpr char kNotInitialized[] = "CPrintDlg not initialized properly.";

inline constexpr int kIdsLandscape = 161;
inline constexpr char kLandscape[] = "Landscape";
inline constexpr int kIdsPortrait = 277;
inline constexpr char kPortrait[] = "Portrait";
// StatusText in PrinterStatus.cpp returns its own "Ready" literal rather than this constant, so
// editing this text does not change the status text.
inline constexpr int kIdsReady = 290;
inline constexpr char kReady[] = "Ready";

inline constexpr char kPaginationInProgress[] = "Pagination in progress...";
// Both formats hold two %d conversions, so whatever expands them must be given two int values, in
// the order they appear.
inline constexpr char kPageLabelFormat[] = "%d of %d";
inline constexpr char kProgressCounterFormat[] = "%d / %d";

// Layout labels and their minimum-paper texts.
inline constexpr char kLabel4x6Cutout[] = "4x6 in. cutout prints:";
// Each layout label stands alone here; the two minimum-paper texts below are not tied to
// particular labels in this header.
inline constexpr char kLabel4x6Album[] = "4x6 in. album prints:";
inline constexpr char kLabel35x5Cutout[] = "3.5x5 in. cutout prints:";
inline constexpr char kLabelWallet[] = "Wallet prints:";
inline constexpr char kLabel5x7Album[] = "5x7 in. album prints:";
inline constexpr char kLabel8x10[] = "8x10 in. photo prints:";
inline constexpr char kLabelFullPage[] = "Full page photo prints:";
inline constexpr char kMinPaperLetter[] = "Min. paper: 8.5 x 11 in.";
inline constexpr char kMinPaperAny[] = "Max print area on any paper size";

// Layout icons (75 × 93 pixels).
inline constexpr int kIconFormatFullPage = 329;
// Consecutive ids from 329 through 335, one per layout icon.
inline constexpr int kIconFormat8x10 = 330;
inline constexpr int kIconFormat5x7Album = 331;
inline constexpr int kIconFormat4x6Cutout = 332;
inline constexpr int kIconFormat4x6Album = 333;
inline constexpr int kIconFormat35x5Cutout = 334;
inline constexpr int kIconFormatWallet = 335;

// Texts of the dialogs' controls.
inline constexpr char kCopiesLabel[] = "Number of copies per image:";
// Labels, frame titles and button texts of the print and progress dialogs, none with a
// string-table id.
inline constexpr char kShowMargins[] = "Show printer margins (preview only)";
inline constexpr char kCropToFit[] = "Crop image to fit";
inline constexpr char kRotateToFit[] = "Rotate image to fit";
inline constexpr char kPreviewFrame[] = "Preview";
inline constexpr char kOptionsFrame[] = "Options";
inline constexpr char kPrinterLabel[] = "Printer:";
inline constexpr char kChangeSettings[] = "Change Printer Settings...";
inline constexpr char kPrinterStatus[] = "Printer Status";
inline constexpr char kPaperSize[] = "Paper size:";
inline constexpr char kOrientation[] = "Orientation:";
inline constexpr char kPrintButton[] = "Print";
inline constexpr char kCancelButton[] = "Cancel";
inline constexpr char kProgressIntro[] = "Please wait while Orvanta is printing your image(s):";
// Ends in a space so a file name can be appended directly.
inline constexpr char kProgressFileName[] = "File name: ";
inline constexpr char kProgressLabel[] = "Progress:";

} // namespace print
