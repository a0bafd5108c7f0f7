#pragma once

// Where the info bar puts its fields: label and value rectangles in columns
// of rows 17 pixels apart, the five rating stars, and what lies under the
// mouse. Plain C++ arithmetic in the bar's logical pixels; user-interface
// thread.

#include "ui/FrameLayout.h"
#include "ui/InfoFields.h"

#include <array>

namespace ui {

struct InfoFieldPlace {
    bool visible = false;
    LayoutRect label;
    LayoutRect value;
};

inline constexpr int kStarCount = 5;

struct InfoLayout {
    std::array<InfoFieldPlace, kInfoFieldCount> fields;
    std::array<LayoutRect, kStarCount> stars;
};

// The fields from (130, 15) down in rows of 17 pixels, a new column 252
// pixels on when the next row would end below the client height less 15.
// Read-only fields with an empty value take no row. The stars sit side by
// side at the left of the rating's value, which ends 20 pixels after them.
InfoLayout LayoutInfoFields(const InfoValues& values, int clientHeight, int starWidth,
                            int starHeight);

// The star under the point, 1 to 5; 0 on the rating's value but on no star.
int StarAt(const InfoLayout& layout, int x, int y);

// The editable field (file name to copyright, the rating among them) whose
// value holds the point, or -1; the file name only with a single image.
int FieldAt(const InfoLayout& layout, int x, int y, int imageCount);

} // namespace ui
