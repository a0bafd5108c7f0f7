#pragma once

// String-table texts shared by the program's windows, with their ids.

namespace widgets {

inline constexpr int kIdsAppTitle = 128; // the main window and themed dialogs
inline constexpr char kAppTitle[] = "Orvanta Photo Manager";
inline constexpr int kIdsMessageCaption = 140;
inline constexpr char kMessageCaption[] = "Orvanta";

// The colour dialog's template title.
inline constexpr char kColorDialogTitle[] = "Dialog";

} // namespace widgets
