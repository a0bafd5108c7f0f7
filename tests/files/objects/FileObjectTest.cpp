/*
 * Exercises CFileObject's initial state and the tables of CFileObjectPtr handles built on it. It
 * covers capacity growth and index checks of CFileObjectTable, refusal of an already present
 * object by CFileObjectSTable, and CFileObjectRefTable's element hook on Clear. It also covers the
 * FileObjectLess order used by std::sort and by SortFileObjects, and ThumbnailDib copying a
 * CxImage with its palette and padded rows. The objects come from the Objects helper, a registry
 * on a template catalogue, so each path maps to one object.
 */
#include "files/objects/FileObject.h"
#include "files/objects/FileObjectRegistry.h"
#include "files/thumbnails/ThumbnailDib.h"

#include "CatalogFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Objects for table tests come from a registry on a template catalogue.
struct Objects {
    testsupport::ScopedTestHome home;
    std::string path = testsupport::CopyTemplateCatalog(home);
    // registry follows path in declaration order because it is constructed from it.
    CFileObjectRegistry registry{path};

    // Objects are made with folderId -1 and the third argument true; the folder flag is set by
    // hand afterwards because nothing here reads it from the disk or the catalogue.
    CFileObjectPtr Make(const std::string& fullPath, bool folder = false) {
        CFileObjectPtr h = registry.GetFileObject(fullPath, -1, true);
        h->isfolder = folder;
        return h;
    }
};

} // namespace

TEST(FileObject, StartsWithTheInitialValues) {
    Objects o;
    CFileObjectPtr h = o.Make("/photos/2009/beach.jpg");
    EXPECT_EQ(h->GetFileName(), "beach.jpg");
    EXPECT_EQ(h->GetFullPath(), "/photos/2009/beach.jpg");
    // Rating, size and id fields start at -1, not 0.
    EXPECT_EQ(h->rating, -1);
    EXPECT_EQ(h->width, -1);
    EXPECT_EQ(h->height, -1);
    EXPECT_EQ(h->assetId, -1);
    EXPECT_EQ(h->folderId, -1);
    EXPECT_EQ(h->GetSize(), 0u);
    EXPECT_TRUE(h->GetModified().IsNull());
    EXPECT_FALSE(h->metaModified || h->fileModified || h->isimage || h->IsDrive());
    EXPECT_EQ(h->GetThumbnail(), nullptr);
    EXPECT_TRUE(h->KeywordsText().empty());
}

TEST(FileObjectTable, GrowsBy64AndIgnoresBadIndices) {
    Objects o;
    CFileObjectTable table;
    // Capacity starts at 32 and grows by 64 slots: the 33rd element raises it to 96 and the 97th
    // to 160, which holds all 160 added here.
    EXPECT_EQ(table.Capacity(), 32u);
    table.Add(CFileObjectPtr());
    EXPECT_EQ(table.GetCount(), 0) << "a null handle is ignored";
    for (int i = 0; i < 160; ++i) {
        table.Add(o.Make("/p/" + std::to_string(i) + ".jpg"));
        if (i == 31) {
            EXPECT_EQ(table.Capacity(), 32u);
        }
        if (i == 32) {
            EXPECT_EQ(table.Capacity(), 96u) << "the 33rd element";
        }
        if (i == 96) {
            EXPECT_EQ(table.Capacity(), 160u) << "the 97th element";
        }
    }
    // Both indices are out of range (-1 and one past the end), so neither call removes anything.
    table.RemoveAt(-1);
    table.RemoveAt(table.GetCount());
    EXPECT_EQ(table.GetCount(), 160);
    table.RemoveAt(0);
    EXPECT_EQ(table.GetCount(), 159);
    EXPECT_EQ(table.GetAt(0)->GetFileName(), "1.jpg") << "later elements move down";
    // Remove matches the object, not the file name, so 5.jpg in another folder leaves /p/5.jpg in
    // place.
    table.Remove(o.Make("/elsewhere/5.jpg"));
    EXPECT_EQ(table.GetCount(), 159) << "another file of the same name is another entry";
    table.Remove(o.Make("/p/5.jpg"));
    EXPECT_EQ(table.GetAt(4)->GetFileName(), "6.jpg") << "the same object goes";
    // An index past the end yields an empty handle rather than failing.
    EXPECT_FALSE(table.GetAt(500));
}

TEST(FileObjectTable, STableRefusesOnlyTheSameFile) {
    Objects o;
    CFileObjectSTable table;
    table.Add(o.Make("/card1/DCIM/IMG_0001.JPG"));
    table.Add(o.Make("/card2/DCIM/IMG_0001.JPG"));
    table.Add(o.Make("/card2/DCIM/img_0001.jpg"));
    // This repeats the first path, so the registry returns the same object and the STable refuses
    // it; the two card2 names differ only in case and both stay.
    table.Add(o.Make("/card1/DCIM/IMG_0001.JPG"));
    ASSERT_EQ(table.GetCount(), 3) << "one entry per file; the same file once";
    EXPECT_EQ(table.GetAt(1)->GetFullPath(), "/card2/DCIM/IMG_0001.JPG");
    EXPECT_EQ(table.Find(o.Make("/card2/DCIM/img_0001.jpg"))->GetFullPath(),
              "/card2/DCIM/img_0001.jpg");
    // The same name in a folder not in the table finds no entry.
    EXPECT_FALSE(table.Find(o.Make("/card3/IMG_0001.JPG"))) << "a name alone finds nothing";
}

// An STable of a big listing finds equal elements (the same object) by
// hash; elements that reached it by other ways (the plain table's Add, a
// copy) still count, and one name in two folders is two entries.
TEST(FileObjectTable, STableRefusesEqualElementsHoweverTheOthersArrived) {
    Objects o;
    CFileObjectSTable table;
    for (int i = 0; i < 300; ++i) {
        table.Add(o.Make("/a/IMG_" + std::to_string(i) + ".jpg"));
    }
    table.Add(o.Make("/a/IMG_7.jpg"));
    EXPECT_EQ(table.GetCount(), 300);
    table.Add(o.Make("/b/IMG_7.jpg"));
    table.Add(o.Make("/a/img_7.jpg"));
    EXPECT_EQ(table.GetCount(), 302) << "another folder, another case: other files";
    CFileObjectTable& plain = table;
    // This bypasses the STable's check, yet the STable Add on the next line still sees the entry
    // and refuses it, leaving the count at 303.
    plain.Add(o.Make("/a/plain.jpg")); // the plain table's Add compares nothing
    table.Add(o.Make("/a/plain.jpg"));
    EXPECT_EQ(table.GetCount(), 303);
    table.RemoveAt(0);
    // IMG_0 was removed with RemoveAt(0), so it is accepted again and lands at the end, index 302.
    table.Add(o.Make("/a/IMG_0.jpg"));
    EXPECT_EQ(table.GetAt(302)->GetFullPath(), "/a/IMG_0.jpg") << "removed, so added again";
    CFileObjectSTable copy(table);
    static_cast<CFileObjectTable&>(copy).Add(o.Make("/a/copied.jpg"));
    copy.Add(o.Make("/a/copied.jpg"));
    copy.Add(o.Make("/a/IMG_250.jpg"));
    // The copy already holds 303 entries; the plain Add puts in copied.jpg for 304, and both the
    // STable Add of copied.jpg and the re-add of IMG_250 are refused.
    EXPECT_EQ(copy.GetCount(), 304);
}

TEST(FileObjectTable, ClearVisitsEveryElementOfARefTableAndReleasesThem) {
    Objects o;
    CFileObjectRefTable table;
    std::vector<std::string> visited;
    table.SetElementHook([&](CFileObjectPtr h) { visited.push_back(h->GetFileName()); });
    CFileObjectPtr kept = o.Make("/x/a.jpg");
    table.Add(kept);
    table.Add(o.Make("/x/b.jpg"));
    // Three holders: kept, the table's slot and the registry's own reference.
    EXPECT_EQ(kept.UseCount(), 3) << "ours, the table's and the registry's";
    // Clear calls the hook once per element in order, drops the table's references (use count back
    // to 2) and returns capacity to 32.
    table.Clear();
    EXPECT_EQ(visited, (std::vector<std::string>{"a.jpg", "b.jpg"}));
    EXPECT_EQ(kept.UseCount(), 2);
    EXPECT_EQ(table.GetCount(), 0);
    EXPECT_EQ(table.Capacity(), 32u);

    CFileObjectTable plain;
    // The plain table has a hook too, but its Clear does not call it, so visited stays at the two
    // names.
    plain.SetElementHook([&](CFileObjectPtr) { visited.push_back("plain"); });
    plain.Add(kept);
    plain.Clear();
    EXPECT_EQ(visited.size(), 2u) << "without the flag the hook is not called";
}

TEST(FileObjectTable, SortPutsFoldersFirstThenNamesIgnoringCase) {
    Objects o;
    CFileObjectTable table;
    for (const char* name : {"b.jpg", "A.jpg", "c", "_x.jpg", "a.JPG2"}) {
        table.Add(o.Make(std::string("/s/") + name, std::string(name) == "c"));
    }
    table.Add(o.Make("/s/Zed", true));
    // Folders c and Zed come first; among files only A to Z fold to lower case, so '_' sorts
    // before the letters.
    std::sort(table.begin(), table.end(), FileObjectLess);
    std::vector<std::string> names;
    for (const auto& h : table) {
        names.push_back(h->GetFileName());
    }
    // Only A-Z fold, so '_' (0x5F) stays before the lower-case letters.
    EXPECT_EQ(names, (std::vector<std::string>{"c", "Zed", "_x.jpg", "A.jpg", "a.JPG2", "b.jpg"}));
}

TEST(FileObjectTable, TheListingSortOrdersAsTheComparisonDoes) {
    // Names alike in their first 16 bytes and beyond, differing in case only,
    // prefixes of each other, bytes above 0x7F, folders among files, and the
    // same name in two folders.
    Objects o;
    CFileObjectTable table;
    // The pieces are chosen to give shared prefixes, case-only differences, a two-byte piece above
    // 0x7F and names ending in .jpg.
    const std::string pieces[] = {"img_", "IMG_", "0", "1", "a", "B", "_", "\xC3\xA9", ".jpg"};
    std::uint32_t seed = 7;
    // A fixed-seed linear congruential step, so the same 1500 names are generated on every run.
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 1500; ++i) {
        std::string name;
        // Between 0 and 8 pieces; an empty result gets "x" below so no file name is empty.
        for (std::uint32_t parts = next() % 9; parts > 0; --parts) {
            name += pieces[(next() >> 8) % std::size(pieces)];
        }
        const std::string folder = (next() >> 4) % 2 == 0 ? "/s/" : "/t/";
        // About one in five entries is a folder.
        table.Add(o.Make(folder + name + (name.empty() ? "x" : ""), (next() >> 12) % 5 == 0));
    }
    std::vector<const CFileObject*> before;
    for (const auto& h : table) {
        before.push_back(h.get());
    }
    SortFileObjects(table.begin(), table.end());
    // Each neighbour is checked: no element may compare less than the one before it.
    for (const CFileObjectPtr* h = table.begin() + 1; h != table.end(); ++h) {
        ASSERT_FALSE(FileObjectLess(*h, *(h - 1)))
            << (h - 1)->get()->GetFullPath() << " before " << h->get()->GetFullPath();
    }
    std::vector<const CFileObject*> after;
    for (const auto& h : table) {
        after.push_back(h.get());
    }
    // Sorting both pointer lists and comparing them proves the sort kept the same handles, each
    // exactly once.
    std::sort(before.begin(), before.end());
    std::sort(after.begin(), after.end());
    EXPECT_EQ(after, before) << "the same handles, each once";
}

TEST(ThumbnailDib, CopiesTheBitmapWithItsColourTable) {
    for (std::uint32_t bpp : {1u, 4u, 8u, 24u}) {
        // A width of 13 gives row bytes of 2, 7, 13 and 39 at 1, 4, 8 and 24 bits, none a multiple
        // of 4, so Stride must pad every row.
        CxImage image(13, 5, bpp);
        ASSERT_TRUE(image.IsValid());
        image.SetPixelIndex(12, 4, bpp == 24 ? 0 : 1);
        auto dib = ThumbnailDib::FromImage(image);
        ASSERT_NE(dib, nullptr);
        EXPECT_EQ(dib->Width(), 13);
        EXPECT_EQ(dib->header.bitCount, bpp);
        // Paletted depths carry 2, 16 or 256 colour entries; 24-bit has none.
        EXPECT_EQ(dib->colorTable.size(), bpp == 24 ? 0u : (1u << bpp)) << bpp;
        EXPECT_EQ(dib->Stride() % 4, 0u);
        EXPECT_EQ(dib->bits.size(), dib->Stride() * 5);
    }
    // A default-constructed, invalid image produces no DIB.
    EXPECT_EQ(ThumbnailDib::FromImage(CxImage()), nullptr);
}
