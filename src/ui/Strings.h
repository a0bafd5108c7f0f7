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

} // namespace ui
