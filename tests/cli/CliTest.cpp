/*
 * End-to-end tests of the command-line program, run as a child process inside a test home. They
 * cover argument errors and exit statuses, indexing counts across runs, interrupts and kills
 * mid-run, files that do not decode or take too long, escaping of printed metadata, and how an
 * empty or foreign catalogue file is treated. Collection builds a small picture folder. Cli starts
 * the program and can send it a signal once the catalogue reaches a given asset count. AssetCount
 * and Scalar read the catalogue file directly with SQLite.
 */
#include "files/properties/ImageProperties.h"
#include "imaging/Image.h"

#include "ChildProcess.h"
#include "SampleFiles.h"
#include "TestEnv.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <regex>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using CliRun = testsupport::ChildRun;

// Opened read-only so that polling during a run never writes the catalogue; a file or table that
// cannot be read counts as 0 assets.
int AssetCount(const std::string& catalog) {
    sqlite3* db = nullptr;
    int count = 0;
    if (sqlite3_open_v2(catalog.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
        sqlite3_exec(
            db, "SELECT COUNT(*) FROM assets",
            [](void* c, int, char** v, char**) {
                *static_cast<int*>(c) = v[0] ? std::atoi(v[0]) : 0;
                return 0;
            },
            &count, nullptr);
    }
    sqlite3_close(db);
    return count;
}

// Runs orvanta-cli with the arguments; with `signal`, sends it once the
// catalogue holds at least `afterAssets` assets.
CliRun Cli(const std::vector<std::string>& args, int signal = 0, int afterAssets = 0,
           const std::string& catalog = "") {
    // The condition polls the asset count of catalog; with the default afterAssets of 0 it is true
    // at once.
    return testsupport::RunChild(testsupport::BinDir() + "/orvanta-cli", args,
                                 {signal, [&] { return AssetCount(catalog) >= afterAssets; }});
}

// Returns the first column of the last row, NULL for SQL NULL, or "<error>" when the file does not
// open or the query yields no row.
std::string Scalar(const std::string& path, const std::string& sql) {
    sqlite3* db = nullptr;
    std::string value = "<error>";
    if (sqlite3_open(path.c_str(), &db) == SQLITE_OK) {
        sqlite3_exec(
            db, sql.c_str(),
            [](void* v, int, char** values, char**) {
                *static_cast<std::string*>(v) = values[0] ? values[0] : "NULL";
                return 0;
            },
            &value, nullptr);
    }
    sqlite3_close(db);
    return value;
}

// A scoped home with a pics folder holding two PNG pictures at different depths, a text file and a
// .jpg whose content does not decode. The program's catalogue sits under the home's data
// directory.
struct Collection {
    testsupport::ScopedTestHome home;
    std::string pics = home.Root() + "/pics";
    std::string catalog = home.DataHome() + "/Orvanta/db.db3";

    Collection() {
        Picture(pics + "/beach.png", 300, 200);
        Picture(pics + "/2009/sea.png", 50, 40);
        testsupport::WriteFile(pics + "/notes.txt", "text");
        testsupport::WriteFile(pics + "/broken.jpg", "\xFF\xD8\xFF\xE0 not really a jpeg");
    }
    // ASSERT_TRUE in a void function returns only from this helper, so on failure the test carries
    // on without the file.
    static void Picture(const std::string& path, std::uint32_t w, std::uint32_t h) {
        fs::create_directories(fs::path(path).parent_path());
        CxImage image(w, h, 24);
        ASSERT_TRUE(image.SaveFile(path, imaging::kFormatPng));
    }
};

} // namespace

TEST(Cli, CommandLinesAndTheirExitStatus) {
    Collection c;
    ASSERT_EQ(Cli({"index", c.pics}).status, 0);
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out; // a regular expression the whole output must match
        const char* err;
    };
    // Indexing first lets search, show and albums answer from a filled catalogue. Usage errors
    // exit with 1, and a path not in the catalogue exits with 3.
    const Case cases[] = {
        {{}, 1, "", "usage: orvanta-cli COMMAND[\\s\\S]*"},
        {{"--help"}, 0, "usage: orvanta-cli COMMAND[\\s\\S]*", ""},
        {{"frobnicate"}, 1, "", "orvanta-cli: unknown command 'frobnicate'\n[\\s\\S]*"},
        {{"index", "--help"}, 0, "usage: orvanta-cli index[\\s\\S]*", ""},
        {{"index"}, 1, "", "orvanta-cli: index needs at least one folder\n[\\s\\S]*"},
        {{"index", c.home.Root() + "/missing"},
         1,
         "",
         "orvanta-cli: '.*missing' is not a folder\n[\\s\\S]*"},
        {{"index", "--bogus", c.pics}, 1, "", "orvanta-cli: unknown option '--bogus'\n[\\s\\S]*"},
        {{"index", "--file-limit", "soon", c.pics},
         1,
         "",
         "orvanta-cli: --file-limit needs a number of seconds\n[\\s\\S]*"},
        {{"index", c.pics, "--file-limit"},
         1,
         "",
         "orvanta-cli: --file-limit needs a number of seconds\n[\\s\\S]*"},
        {{"search"}, 1, "", "orvanta-cli: search needs a query\n[\\s\\S]*"},
        {{"search", "beach"}, 0, ".*/pics/beach.png\n", ""},
        {{"search", "filename:sea", "rating:>4"}, 0, ".*/pics/2009/sea.png\n", ""},
        {{"search", "nothing-like-this"}, 0, "", ""},
        {{"show", c.pics + "/beach.png"},
         0,
         "path: .*/pics/beach.png\nasset id: \\d+\nfolder id: \\d+\nkind: image\n[\\s\\S]*width: "
         "300\nheight: 200\n[\\s\\S]*",
         ""},
        {{"show", c.pics + "/nope.png"},
         3,
         "",
         "orvanta-cli: .*/pics/nope.png: not in the catalogue\n"},
        {{"show"}, 1, "", "orvanta-cli: show needs at least one path\n[\\s\\S]*"},
        {{"albums"}, 0, "1  Quick Find  \\(system, 2 members\\)\n  2  Recently Added[\\s\\S]*", ""},
        {{"albums", "extra"}, 1, "", "orvanta-cli: albums takes no arguments\n[\\s\\S]*"},
    };
    // The trace joins the arguments, so a failing case names its command line.
    for (const Case& k : cases) {
        std::string line;
        for (const auto& a : k.args) {
            line += a + " ";
        }
        SCOPED_TRACE(line);
        CliRun run = Cli(k.args);
        EXPECT_EQ(run.status, k.status);
        // regex_match must match the whole output, so a trailing [\s\S]* stands for the rest of a
        // usage text.
        EXPECT_TRUE(std::regex_match(run.out, std::regex(k.out))) << run.out;
        EXPECT_TRUE(std::regex_match(run.err, std::regex(k.err))) << run.err;
    }
}

TEST(Cli, IndexingTwiceRecordsEachFileOnceAndPicksUpNewOnes) {
    Collection c;
    // Written well before the scan: a file changed in the second it was read
    // counts as changed again on the next run.
    for (const auto& entry : fs::recursive_directory_iterator(c.pics)) {
        fs::last_write_time(entry.path(), fs::file_time_type::clock::now() - 1h);
    }
    CliRun first = Cli({"index", "--failures", c.pics});
    ASSERT_EQ(first.status, 0) << first.err;
    // Four files are seen: the two PNGs are new and broken.jpg fails, while notes.txt is seen
    // without being a picture.
    EXPECT_NE(first.out.find("files seen: 4\nnew pictures: 2\nupdated: 0\nfailed: 1\n"),
              std::string::npos)
        << first.out;
    EXPECT_NE(first.out.find("failed: " + c.pics + "/broken.jpg: "), std::string::npos)
        << "a picture that does not decode is reported and the run goes on";
    EXPECT_EQ(Scalar(c.catalog, "SELECT COUNT(*) FROM assets"), "5") << "4 files and a folder";

    // Backdated like the others, so only this file counts as new on the second run.
    Collection::Picture(c.pics + "/2009/new.png", 10, 10);
    fs::last_write_time(c.pics + "/2009/new.png", fs::file_time_type::clock::now() - 1h);
    CliRun second = Cli({"index", c.pics});
    ASSERT_EQ(second.status, 0);
    EXPECT_NE(second.out.find("files seen: 5\nnew pictures: 1\nupdated: 0\n"), std::string::npos)
        << second.out;
    EXPECT_EQ(Scalar(c.catalog, "SELECT COUNT(*) FROM assets"), "6");
    // No folder and file name pair occurs twice, so the second run did not add the old files
    // again.
    EXPECT_EQ(Scalar(c.catalog, "SELECT COUNT(*) FROM (SELECT folderid, filename FROM assets "
                                "GROUP BY folderid, filename HAVING COUNT(*) > 1)"),
              "0");
    EXPECT_EQ(std::distance(fs::directory_iterator(c.home.DataHome() + "/Orvanta/Thumbs"),
                            fs::directory_iterator()),
              3)
        << "one cache file per picture";
}

TEST(Cli, AnInterruptStopsAfterTheCurrentFileWithTheCatalogueIntact) {
    Collection c;
    // 400 small pictures make the run long enough for the interrupt to land part-way.
    for (int i = 0; i < 400; ++i) {
        Collection::Picture(c.pics + "/many/p" + std::to_string(i) + ".png", 40, 30);
    }
    // Running albums first creates the catalogue, so AssetCount polls a file that exists from the
    // start.
    ASSERT_EQ(Cli({"albums"}).status, 0); // makes the catalogue
    CliRun run = Cli({"index", c.pics}, SIGINT, 50, c.catalog);
    // 130 is 128 plus SIGINT's number, the status expected for an interrupted run.
    ASSERT_EQ(run.status, 130) << run.err;
    EXPECT_NE(run.err.find("interrupted"), std::string::npos);
    EXPECT_NE(run.out.find("files seen: "), std::string::npos) << "the summary is still printed";
    EXPECT_EQ(Scalar(c.catalog, "PRAGMA integrity_check"), "ok");
    const int recorded = std::stoi(Scalar(c.catalog, "SELECT COUNT(*) FROM assets"));
    EXPECT_GE(recorded, 50);
    EXPECT_LT(recorded, 400) << "it stopped early";
}

TEST(Cli, KillingAnIndexingRunLeavesASoundCatalogue) {
    Collection c;
    fs::create_directories(c.pics + "/files");
    // 1500 small files that are not pictures lengthen the run, so each kill lands at a different
    // point.
    for (int i = 0; i < 1500; ++i) {
        testsupport::WriteFile(c.pics + "/files/f" + std::to_string(i) + ".dat", "x");
    }
    // A complete first run over 2009 alone leaves rows that every killed run must keep.
    ASSERT_EQ(Cli({"index", c.pics + "/2009"}).status, 0);
    // Ids and file names of all rows, in id order, joined into one string, so a prefix comparison
    // shows the earlier rows intact.
    const std::string before = Scalar(
        c.catalog, "SELECT group_concat(id || filename) FROM (SELECT * FROM assets ORDER BY id)");
    for (int kill = 0; kill < 3; ++kill) {
        // The kills are sent after 100, 400 and 700 assets.
        CliRun run = Cli({"index", c.pics}, SIGKILL, 100 + kill * 300, c.catalog);
        EXPECT_EQ(run.status, 128 + SIGKILL);
        EXPECT_EQ(Scalar(c.catalog, "PRAGMA integrity_check"), "ok");
        const std::string after =
            Scalar(c.catalog, "SELECT group_concat(id || filename) FROM (SELECT * FROM assets "
                              "ORDER BY id)");
        // New rows may follow, but the text up to the old length must match.
        EXPECT_EQ(after.substr(0, before.size()), before) << "every row from before is still there";
    }
}

// Files that once stopped a run: an animated cursor named .ico (RIFF data
// that kept the metadata library going for ever) and a named pipe named
// .jpg (whose open waited for a writer). Both are reported as pictures that
// do not decode, and the run goes on to the next file.
TEST(Cli, FilesThatOnceHungTheRunAreReportedAndItGoesOn) {
    Collection c;
    const std::vector<std::uint8_t> cursor = imagingtest::MakeTruncatedAnimatedCursor();
    ASSERT_TRUE(testsupport::WriteFile(c.pics + "/truncated_animated_cursor.ico",
                                       std::string(cursor.begin(), cursor.end())));
    // The pipe is made with mkfifo, and nothing ever writes to it.
    ASSERT_EQ(::mkfifo((c.pics + "/named_pipe.jpg").c_str(), 0644), 0);
    CliRun run = Cli({"index", "--failures", c.pics});
    ASSERT_EQ(run.status, 0) << run.err;
    // The Collection's four files plus these two make six; broken.jpg and both new files fail.
    EXPECT_NE(run.out.find("files seen: 6\nnew pictures: 2\nupdated: 0\nfailed: 3\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("failed: " + c.pics +
                           "/truncated_animated_cursor.ico: Decode: Unknown or wrong format\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("failed: " + c.pics + "/named_pipe.jpg: Decode: not a file"),
              std::string::npos)
        << run.out;
}

// A picture whose reading runs past the limit is given up, reported, and
// counted as failed; the run records the rest and ends normally while the
// reading given up on may still be going.
TEST(Cli, APictureThatRunsPastTheFileLimitIsGivenUp) {
    testsupport::ScopedTestHome home;
    const std::string pics = home.Root() + "/pics";
    // Far too large to decode within a millisecond.
    Collection::Picture(pics + "/large.png", 2000, 2000);
    ASSERT_TRUE(testsupport::WriteFile(pics + "/notes.txt", "text"));
    // --file-limit 0.001 gives each file one millisecond of reading.
    CliRun run = Cli({"index", "--failures", "--file-limit", "0.001", pics});
    ASSERT_EQ(run.status, 0) << run.err;
    // notes.txt is seen and recorded while large.png fails, so there is no new picture.
    EXPECT_NE(run.out.find("files seen: 2\nnew pictures: 0\nupdated: 0\nfailed: 1\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.out.find("failed: " + pics +
                           "/large.png: its reading ran past the limit of 0.001 s and was "
                           "given up\n"),
              std::string::npos)
        << run.out;
    EXPECT_NE(run.err.find("gave up on " + pics + "/large.png after 0.001 s"), std::string::npos)
        << run.err;
    const std::string catalog = home.DataHome() + "/Orvanta/db.db3";
    // The catalogue is sound and holds the text file, so recording went on after large.png was
    // given up.
    EXPECT_EQ(Scalar(catalog, "PRAGMA integrity_check"), "ok");
    EXPECT_EQ(Scalar(catalog, "SELECT COUNT(*) FROM assets WHERE filename='notes.txt'"), "1");
}

// show prints a maker note (binary) as its size and a hex prefix, and every
// text with its control characters escaped: nothing raw reaches the terminal.
TEST(Cli, ShowEscapesControlCharactersAndPrintsBinaryAsHex) {
    testsupport::ScopedTestHome home;
    const std::string pics = home.Root() + "/pics";
    const std::string path = pics + "/maker_note_with_control_bytes.jpg";
    fs::create_directories(pics);
    // A plain picture gets two metadata items written into it: a description containing control
    // characters, and a binary maker note that contains zero bytes.
    ASSERT_TRUE(CxImage(40, 30, 24).SaveFile(path, imaging::kFormatJpg));
    const std::string note("\x1b]0;owned\x07\x00\x01\x02\x1b[2JNikon\x00\x7f", 24);
    ImageMetadata metadata;
    ASSERT_TRUE(metadata.ReadFile(path));
    metadata.SetItem(AsciiItem(propertytag::kImageDescription, "Bay\x1b[31m\rred"));
    metadata.SetItem(PropertyItem{propertytag::kMakerNote, kPropertyUndefined,
                                  std::vector<std::uint8_t>(note.begin(), note.end())});
    ASSERT_TRUE(metadata.WriteFile(path));
    // Backdated as in the indexing test, so the run reads the file as it now is.
    fs::last_write_time(path, fs::file_time_type::clock::now() - 1h);
    ASSERT_EQ(Cli({"index", pics}).status, 0);

    CliRun run = Cli({"show", path});
    ASSERT_EQ(run.status, 0) << run.err;
    // The description's control characters are printed as backslash escapes.
    EXPECT_NE(run.out.find("\ndescription: Bay\\x1b[31m\\rred\n"), std::string::npos) << run.out;
    // The catalogue keeps the note as text, without its zero bytes.
    EXPECT_NE(run.out.find("\nmakernote: 22 bytes: 1b 5d 30 3b 6f 77 6e 65 64 07 01 02 1b 5b 32 4a "
                           "...\n"),
              std::string::npos)
        << run.out;
    // Below 0x20 only a newline may appear, and 0x7f may not appear at all.
    for (char ch : run.out) {
        EXPECT_FALSE((static_cast<unsigned char>(ch) < 0x20 && ch != '\n') || ch == 0x7f)
            << "a raw control character in the output";
    }
}

// A catalogue file of zero bytes holds nothing and is made from the
// template, as a missing one is; a file with content, even one that is no
// database, is the user's and stays as it is.
TEST(Cli, AnEmptyCatalogueFileIsMadeFromTheTemplate) {
    testsupport::ScopedTestHome home;
    const std::string catalog = home.DataHome() + "/Orvanta/db.db3";
    fs::create_directories(fs::path(catalog).parent_path());
    // A zero-byte file where the catalogue belongs.
    ASSERT_TRUE(testsupport::WriteFile(catalog, ""));
    CliRun run = Cli({"albums"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.out.find("1  Quick Find  (system"), std::string::npos) << run.out;
    EXPECT_EQ(Scalar(catalog, "PRAGMA integrity_check"), "ok");

    // 5000 bytes that are no database. After the refusal, the file must still hold exactly these
    // bytes.
    const std::string junk(5000, '\x17');
    ASSERT_TRUE(testsupport::WriteFile(catalog, junk));
    CliRun refused = Cli({"albums"});
    // A catalogue file that will not open makes the program exit with status 2.
    EXPECT_EQ(refused.status, 2);
    EXPECT_NE(refused.err.find("cannot open the catalogue"), std::string::npos) << refused.err;
    EXPECT_EQ(testsupport::ReadFile(catalog), junk);
}
