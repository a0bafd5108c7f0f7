#pragma once

// Control ids of the print dialogs. A control's objectName is its kind
// followed by its id ("button1007"), so tests and accessibility tools find it.

#include <QString>

namespace print {

// CPrintDlg (template 136).
inline constexpr int kIdcPrevious = 1000;  // "<"
inline constexpr int kIdcLast = 1001;      // ">|"
inline constexpr int kIdcPageLabel = 1002; // "%d of %d"
inline constexpr int kIdcPreviewFrame = 1003;
inline constexpr int kIdcFirst = 1004; // "|<"
inline constexpr int kIdcOptionsFrame = 1005;
inline constexpr int kIdcNext = 1006; // ">"
inline constexpr int kIdcPrint = 1007;
inline constexpr int kIdcCancel = 1008;
inline constexpr int kIdcCopies = 1009; // the copy count, with its spin buttons (1011)
inline constexpr int kIdcCopiesSpin = 1011;
inline constexpr int kIdcLayoutList = 1012;
inline constexpr int kIdcPrinter = 1015;
inline constexpr int kIdcChangeSettings = 1016;
inline constexpr int kIdcShowMargins = 1054;
inline constexpr int kIdcStatus = 1063;
inline constexpr int kIdcPaperSize = 1064;
inline constexpr int kIdcOrientation = 1065;
inline constexpr int kIdcCropToFit = 1089;
inline constexpr int kIdcRotateToFit = 1090;

// CPrintProgressDlg (template 151).
inline constexpr int kIdcProgressBar = 1091;
inline constexpr int kIdcProgressFileName = 1092;
inline constexpr int kIdcProgressCounter = 1093;
inline constexpr int kIdcProgressCancel = 2;

inline QString ControlName(const char* kind, int id) {
    return QString::fromLatin1(kind) + QString::number(id);
}

} // namespace print
