#pragma once

// String-table texts of the main frame, with their ids.

namespace ui {

inline constexpr int kIdsMiniBasket = 131;
inline constexpr char kMiniBasketText[] = "Mini Basket";
inline constexpr int kIdsSelectFirst = 154;
inline constexpr char kSelectFirstText[] =
    "Please select at least one item before performing this operation.";

inline constexpr char kPathNotValid[] = "The path entered is not valid.";
inline constexpr char kSearchPrefix[] = "Search: ";
inline constexpr char kMyPictures[] = "My Pictures";

// The help window (template 152) and the Help menu (147).
inline constexpr char kHelpTitle[] = "Orvanta - Interactive Help";
inline constexpr char kHelpSearchLabel[] = "Search:";
inline constexpr char kHelpSearchPlaceholder[] = "Words to find in the help";
inline constexpr char kHelpHome[] = "Home";
inline constexpr char kHelpClose[] = "Close";
inline constexpr char kHelpShowOnStartup[] = "Show on startup";
// %1: why the browser could not be loaded.
inline constexpr char kHelpNoBrowser[] = "The help pages cannot be shown: %1.";
inline constexpr char kHelpMissing[] =
    "The help pages are missing from this installation. They belong in %s.";
// String 2000 is the address of the help pages on the web; it and the
// contact page's address are set when the program is built.
inline constexpr int kIdsOnlineHelpAddress = 2000;

} // namespace ui
