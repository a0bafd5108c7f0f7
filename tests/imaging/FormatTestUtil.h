#pragma once

// Helpers of the format tests: files made by ImageMagick in a private
// temporary folder, comparison with ImageMagick's decode, and the broken
// copies (empty, truncated, corrupted) every decoder must refuse cleanly.

#include "imaging/Image.h"

#include "TestEnv.h"

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace imagingtest {

// Runs ImageMagick's convert with the arguments (each quoted); true when
// it succeeded and wrote `output` (the last argument).
bool Convert(std::initializer_list<std::string> args);
// convert source, then the options, then output.
bool ConvertTo(const std::string& source, const std::vector<std::string>& options,
               const std::string& output);

// A small colourful source picture (13 × 7, gradient and a rectangle) and
// a black-and-white one (9 × 5), written as PNG into `folder`.
std::string MakeColorSource(const std::string& folder);
std::string MakeBilevelSource(const std::string& folder);

// A private temporary folder holding the two source pictures, where a
// format test has ImageMagick write the files it decodes.
class MagickFolder {
public:
    MagickFolder();
    const std::string& Color() const { return m_color; }
    const std::string& Bilevel() const { return m_bilevel; }
    std::string PathOf(const std::string& name) const { return m_home.Temp() + "/" + name; }

private:
    testsupport::ScopedTestHome m_home;
    std::string m_color;
    std::string m_bilevel;
};

// One file of a format test: its name, its source picture and the convert
// options that make it.
struct MagickCase {
    const char* name;
    std::string source;
    std::vector<std::string> options;
};

// Loads `path` with the given type and compares it with ImageMagick's
// decode; sizes must match and no channel may differ by more than
// `tolerance`.
void ExpectLikeMagick(const std::string& path, int type, int tolerance = 0);

// Empty, truncated (header only, half, all but the last byte when
// `lastByteMatters`) and header-corrupted copies of `bytes` fail to decode
// as `type`, with an error text and no picture.
void ExpectBrokenCopiesFail(const std::vector<std::uint8_t>& bytes, int type,
                            std::size_t headerBytes, bool lastByteMatters = true);

} // namespace imagingtest
