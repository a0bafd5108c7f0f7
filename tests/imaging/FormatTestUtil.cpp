/*
 * Runs ImageMagick's convert through the shell to make test pictures, compares the library's
 * decode with ImageMagick's own, and checks that damaged copies of a file are refused. Every
 * argument passes through Quote before it reaches std::system, so spaces, # and quotes inside
 * options reach convert unchanged. MagickFolder creates its scoped home first and then writes both
 * source pictures into that home's temporary folder.
 */
#include "FormatTestUtil.h"

#include "ImageTestUtil.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace imagingtest {

namespace {

// Shell single quoting: inside '...' nothing is special except the quote itself, which is written
// as '\'' (close, escaped quote, reopen); it's becomes 'it'\''s'.
std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s) {
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return out + "'";
}

void ExpectFails(const std::vector<std::uint8_t>& bytes, int type, const std::string& what) {
    SCOPED_TRACE(what);
    CxImage image;
    const bool ok = image.Decode(bytes, type);
    EXPECT_FALSE(ok) << "decoded " << image.Width() << "x" << image.Height();
    EXPECT_FALSE(image.GetLastError().empty());
    EXPECT_FALSE(image.IsValid());
}

bool RunConvert(const std::vector<std::string>& args) {
    // convert is called by absolute path and its stderr is discarded, so a failure shows only as a
    // false result. std::system returns the shell's status, which is 0 only when convert exited
    // successfully.
    std::string command = "/usr/bin/convert";
    for (const std::string& a : args) {
        command += " " + Quote(a);
    }
    command += " 2>/dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace

bool Convert(std::initializer_list<std::string> args) {
    return RunConvert(args);
}

bool ConvertTo(const std::string& source, const std::vector<std::string>& options,
               const std::string& output) {
    std::vector<std::string> args = {source};
    args.insert(args.end(), options.begin(), options.end());
    args.push_back(output);
    return RunConvert(args);
}

std::string MakeColorSource(const std::string& folder) {
    const std::string path = folder + "/color-source.png";
    // EXPECT rather than ASSERT, so the path is still returned on failure and the later load
    // reports the missing file.
    EXPECT_TRUE(Convert({"-size", "13x7", "gradient:red-blue", "-fill", "yellow", "-draw",
                         "rectangle 2,2 6,5", "-fill", "#30c060", "-draw", "point 12,6", path}));
    return path;
}

// Members are initialised in declaration order, so m_home exists before m_color and m_bilevel call
// Temp() on it; declaring m_home after them would use it before its construction.
MagickFolder::MagickFolder()
    : m_color(MakeColorSource(m_home.Temp())), m_bilevel(MakeBilevelSource(m_home.Temp())) {}

std::string MakeBilevelSource(const std::string& folder) {
    const std::string path = folder + "/bilevel-source.png";
    EXPECT_TRUE(Convert({"-size", "9x5", "xc:white", "-fill", "black", "-draw", "line 0,0 8,4",
                         "-draw", "point 8,0", "-type", "bilevel", path}));
    return path;
}

void ExpectLikeMagick(const std::string& path, int type, int tolerance) {
    SCOPED_TRACE(path);
    CxImage image;
    // ASSERT ends the helper when loading fails, so no comparison runs against an invalid picture.
    ASSERT_TRUE(image.LoadFile(path, type)) << image.GetLastError();
    EXPECT_EQ(image.GetType(), type);
    const auto reference = MagickDecode(path);
    ASSERT_TRUE(reference.has_value()) << "reference decoder failed";
    EXPECT_EQ(image.Width(), reference->width);
    EXPECT_EQ(image.Height(), reference->height);
    EXPECT_LE(MaxDifference(ToRgba(image), *reference), tolerance);
}

void ExpectBrokenCopiesFail(const std::vector<std::uint8_t>& bytes, int type,
                            std::size_t headerBytes, bool lastByteMatters) {
    // The header must be shorter than the data, so each cut below is a strict prefix. With 154
    // bytes and a 54-byte header, the copies are 0, 27, 54, 104 and 153 bytes long.
    ASSERT_GT(bytes.size(), headerBytes);
    ExpectFails({}, type, "empty");
    ExpectFails({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes / 2)}, type,
                "inside the header");
    ExpectFails({bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(headerBytes)}, type,
                "header only");
    ExpectFails({bytes.begin(),
                 bytes.begin() +
                     static_cast<std::ptrdiff_t>(headerBytes + (bytes.size() - headerBytes) / 2)},
                type, "half the data");
    if (lastByteMatters) {
        ExpectFails({bytes.begin(), bytes.end() - 1}, type, "last byte missing");
    }
    std::vector<std::uint8_t> corrupt = bytes;
    // The first four bytes, or fewer for shorter input, are bitwise inverted, so each one differs
    // from its original value.
    for (std::size_t i = 0; i < std::min<std::size_t>(4, corrupt.size()); ++i) {
        corrupt[i] = static_cast<std::uint8_t>(~corrupt[i]);
    }
    ExpectFails(corrupt, type, "corrupted signature");
}

} // namespace imagingtest
