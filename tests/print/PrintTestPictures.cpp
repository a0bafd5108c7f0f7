/*
 * Builds and inspects pictures for the print tests. It makes striped and solid 24-bit pictures,
 * saves them as JPEG or PNG, and shows a fitted picture as it would be drawn. It also reads
 * colours with y counted from the top.
 */
#include "PrintTestPictures.h"

#include "imaging/ImageFormats.h"

namespace printtest {

CxImage StripedPicture(int width, int height) {
    CxImage picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24);
    for (int x = 0; x < width; ++x) {
        RgbQuad c = kGreen;
        // Columns go green in the outer tenth on each side, red up to the middle and blue after
        // it. With width 300 that is 0–29 green, 30–149 red, 150–269 blue and 270–299 green.
        if (x >= width / 10 && x < width / 2) {
            c = kRed;
        } else if (x >= width / 2 && x < width - width / 10) {
            c = kBlue;
        }
        for (int y = 0; y < height; ++y) {
            picture.SetPixelColor(x, y, c);
        }
    }
    return picture;
}

CxImage SolidPicture(int width, int height, RgbQuad color) {
    CxImage picture(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), 24);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.SetPixelColor(x, y, color);
        }
    }
    return picture;
}

bool WritePicture(const CxImage& picture, const std::string& path) {
    CxImage copy(picture);
    // A ".jpg" ending selects JPEG, and any other path is saved as PNG.
    const bool jpeg = path.size() > 4 && path.substr(path.size() - 4) == ".jpg";
    return copy.SaveFile(path, jpeg ? imaging::kFormatJpg : imaging::kFormatPng);
}

CxImage AsDrawn(const print::FittedPicture& picture) {
    CxImage drawn(picture.pixels);
    if (picture.turned) {
        // The picture is turned clockwise, as it would be when drawn.
        drawn.RotateRight90();
    }
    return drawn;
}

RgbQuad TopDownColor(const CxImage& picture, int x, int y) {
    // y is flipped against the height, so row 0 is the picture's top row.
    const RgbQuad c = picture.GetPixelColor(x, static_cast<int>(picture.Height()) - 1 - y);
    // The colour is rebuilt from its three channels, so comparisons with kRed, kGreen and kBlue
    // ignore the fourth byte.
    return MakeRgb(c.red, c.green, c.blue);
}

} // namespace printtest
