#pragma once

// A picture that compresses and filters like a photo: smooth colour fields
// with a little noise, the same for every run. Shared by the benchmarks.

#include "imaging/Image.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>

namespace bench {

inline CxImage MakePhotoLike(std::uint32_t width, std::uint32_t height) {
    CxImage image(width, height, 24);
    std::mt19937 random(42);
    std::uniform_int_distribution<int> noise(-6, 6);
    for (std::uint32_t y = 0; y < height; ++y) {
        std::uint8_t* row = image.GetBits(y);
        for (std::uint32_t x = 0; x < width; ++x) {
            const double fx = x / 400.0, fy = y / 300.0;
            const double r = 128 + 100 * std::sin(fx) * std::cos(fy * 0.7);
            const double g = 128 + 90 * std::sin(fx * 0.5 + fy);
            const double b = 128 + 80 * std::cos(fx * 0.3 - fy * 0.9);
            row[3 * x] = static_cast<std::uint8_t>(std::clamp(b + noise(random), 0.0, 255.0));
            row[3 * x + 1] = static_cast<std::uint8_t>(std::clamp(g + noise(random), 0.0, 255.0));
            row[3 * x + 2] = static_cast<std::uint8_t>(std::clamp(r + noise(random), 0.0, 255.0));
        }
    }
    return image;
}

} // namespace bench
