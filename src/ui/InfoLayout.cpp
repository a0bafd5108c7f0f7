/*
 * Computes the info bar's geometry in one pass and hit-tests it. LayoutInfoFields flows the shown
 * fields down columns and places the stars inside the rating's value. StarAt and FieldAt then look
 * points up in that result, so they need the layout built from the values currently shown.
 */
#include "ui/InfoLayout.h"

namespace ui {
namespace {

constexpr int kLeft = 130;
constexpr int kTop = 15;
constexpr int kRowHeight = 15;
constexpr int kRowStep = 17;
constexpr int kLabelWidth = 100;
constexpr int kValueRight = 250;
constexpr int kColumnStep = 252;
constexpr int kBottomMargin = 15;
constexpr int kAfterStars = 20;

} // namespace

InfoLayout LayoutInfoFields(const InfoValues& values, int clientHeight, int starWidth,
                            int starHeight) {
    InfoLayout layout;
    int x = kLeft;
    int y = kTop;
    for (int field = 0; field < kInfoFieldCount; ++field) {
        // Editable fields always take a row, even when empty; only empty read-only fields are
        // skipped.
        if (field > kLastEditableField && values[field].empty()) {
            continue;
        }
        InfoFieldPlace& place = layout.fields[field];
        place.visible = true;
        place.label = {x, y, kLabelWidth, kRowHeight};
        place.value = {x + kLabelWidth, y, kValueRight - kLabelWidth, kRowHeight};
        y += kRowStep;
        // The check comes after stepping: with a client height of 200 the limit is 185, rows sit
        // at y 15 to 168, and the next one (185 + 15 > 185) starts a new column, so a column holds
        // ten rows.
        if (y + kRowHeight > clientHeight - kBottomMargin) {
            y = kTop;
            x += kColumnStep;
        }
    }
    // The rating is an editable field and always placed, so its value rectangle is the anchor for
    // the stars.
    InfoFieldPlace& rating = layout.fields[kFieldRating];
    for (int i = 0; i < kStarCount; ++i) {
        layout.stars[i] = {rating.value.x + i * starWidth, rating.value.y, starWidth, starHeight};
    }
    // The value ends 20 pixels past the last star: with 16-pixel stars its width is 5 * 16 + 20 =
    // 100.
    rating.value.width = layout.stars[kStarCount - 1].Right() + kAfterStars - rating.value.x;
    return layout;
}

int StarAt(const InfoLayout& layout, int x, int y) {
    for (int i = 0; i < kStarCount; ++i) {
        if (layout.stars[i].Contains(x, y)) {
            return i + 1;
        }
    }
    return 0;
}

int FieldAt(const InfoLayout& layout, int x, int y, int imageCount) {
    // With more than one image the scan starts at field 1, so a click on the file name opens no
    // editor.
    for (int field = imageCount > 1 ? 1 : 0; field <= kLastEditableField; ++field) {
        const InfoFieldPlace& place = layout.fields[field];
        if (place.visible && place.value.Contains(x, y)) {
            return field;
        }
    }
    return -1;
}

} // namespace ui
