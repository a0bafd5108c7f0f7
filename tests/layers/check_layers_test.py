#!/usr/bin/env python3
"""Cases for the layer check: a small src/ tree per case, one include in one
file, and whether the check lets it through."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

# The folders every case tree has (one header each), as in the real src/.
FOLDERS = ["platform", "catalogue", "imaging", "imaging/draw", "files", "files/draw",
           "online", "print", "print/ui", "online/ui", "widgets", "viewer", "ui", "app", "cli"]

# (file that includes, header it includes, allowed?)
CASES = [
    ("catalogue/Catalog.cpp", "platform/Paths.h", True),
    ("catalogue/Catalog.cpp", "files/objects/FileObject.h", False),
    ("catalogue/Catalog.cpp", "imaging/Image.h", False),
    ("imaging/Image.cpp", "catalogue/Catalog.h", False),
    ("imaging/draw/ImageDraw.cpp", "imaging/Image.h", True),
    ("imaging/Image.cpp", "imaging/draw/ImageDraw.h", False),
    ("files/FileObject.cpp", "platform/Paths.h", True),
    ("files/FileObject.cpp", "files/draw/ThumbnailManager.h", False),
    ("files/draw/ThumbnailManager.cpp", "imaging/draw/ImageDraw.h", True),
    ("online/Sync.cpp", "files/objects/FileObject.h", True),
    ("online/Sync.cpp", "widgets/ThemeColors.h", False),
    ("print/Layout.cpp", "online/Sync.h", False),
    ("widgets/FileList.cpp", "print/Layout.h", True),
    ("widgets/FileList.cpp", "ui/MainFrame.h", False),
    ("print/ui/PrintDlg.cpp", "print/Layout.h", True),
    ("print/ui/PrintDlg.cpp", "widgets/ThemeColors.h", True),
    ("print/ui/PrintDlg.cpp", "online/ui/SyncDlg.h", False),
    ("print/ui/PrintDlg.cpp", "ui/MainFrame.h", False),
    ("print/ui/PrintDlg.cpp", "viewer/ViewerWnd.h", False),
    ("print/Layout.cpp", "print/ui/PrintDlg.h", False),
    ("viewer/ViewerWnd.cpp", "files/draw/ThumbnailManager.h", True),
    ("viewer/ViewerWnd.cpp", "ui/MainFrame.h", False),
    ("ui/MainFrame.cpp", "viewer/ViewerWnd.h", True),
    ("ui/MainFrame.cpp", "print/ui/PrintDlg.h", True),
    ("ui/MainFrame.cpp", "app/HarbinorApp.h", False),
    ("app/HarbinorApp.cpp", "online/ui/SyncDlg.h", True),
    ("cli/CliMain.cpp", "files/objects/FileObject.h", True),
    ("cli/CliMain.cpp", "widgets/ThemeColors.h", False),
    ("cli/CliMain.cpp", "app/HarbinorApp.h", False),
    ("app/HarbinorApp.cpp", "cli/CliSupport.h", False),
    # Headers of no project folder are left to the compiler.
    ("platform/Paths.cpp", "QtCore/QString", True),
    ("platform/Paths.cpp", "sqlite3.h", True),
]


class LayerCheck(unittest.TestCase):
    def make_tree(self, root):
        for folder in FOLDERS:
            os.makedirs(os.path.join(root, folder), exist_ok=True)
            open(os.path.join(root, folder, "Header.h"), "w").close()

    def faults(self, root):
        layers = check_layers.concrete_layers(root)
        return check_layers.check_includes(root, layers, check_layers.reachable(layers))

    def test_includes_by_layer(self):
        for source, header, allowed in CASES:
            with self.subTest(source=source, header=header), \
                    tempfile.TemporaryDirectory() as root:
                self.make_tree(root)
                path = os.path.join(root, source)
                os.makedirs(os.path.dirname(path), exist_ok=True)
                with open(path, "w") as text:
                    text.write(f'#include "{header}"\n')
                faults = self.faults(root)
                self.assertEqual(faults == [], allowed, faults)

    def test_a_folder_without_a_place_fails(self):
        with tempfile.TemporaryDirectory() as root:
            self.make_tree(root)
            os.makedirs(os.path.join(root, "gallery"))
            open(os.path.join(root, "gallery", "Gallery.cpp"), "w").close()
            faults = self.faults(root)
            self.assertEqual(len(faults), 1)
            self.assertIn("src/gallery has no place in the layer table", faults[0])

    def test_links_upward_fail(self):
        with tempfile.TemporaryDirectory() as root:
            self.make_tree(root)
            layers = check_layers.concrete_layers(root)
            links = os.path.join(root, "orvanta_layers.txt")
            with open(links, "w") as text:
                text.write("files: platform catalogue imaging\ncatalogue: platform files\n")
            faults = check_layers.check_links(links, check_layers.reachable(layers))
            self.assertEqual(len(faults), 1)
            self.assertIn("catalogue links the one of files", faults[0])


if __name__ == "__main__":
    unittest.main()
