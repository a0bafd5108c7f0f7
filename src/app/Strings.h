#pragma once

// String-table texts of the application core, with their ids. The window
// title (string 128) lives with the windows in widgets/Strings.h.

namespace app {

inline constexpr int kIdsAppName = 57344; // "Orvanta"
inline constexpr char kAppName[] = "Orvanta";

inline constexpr int kIdAppAbout = 57664; // "&About"

} // namespace app
