#!/usr/bin/python3
"""The real program under Xvfb, opening a photo named on its command line.

The photo shows fitted in the viewer with its folder listed behind it:
the right arrow steps to the next photo, Escape goes back to the grid with
that photo selected. Then once more at QT_SCALE_FACTOR=2.

    viewer_e2e_test.py ORVANTA_EXECUTABLE [SCREENSHOT_DIR]
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvanta_session import Checks, Session  # noqa: E402

# Each photo: its left half in one colour, its right half in another, so
# the screenshot shows where and which way round it was drawn.
PHOTOS = [
    ("a_harbour.jpg", (200, 60, 40), (40, 90, 200)),
    ("b_meadow.jpg", (60, 170, 70), (230, 200, 50)),
    ("c_dusk.jpg", (150, 60, 160), (40, 170, 180)),
]


def convert():
    for candidate in ("/usr/bin/convert", "/usr/bin/convert-im6.q16"):
        if os.path.exists(candidate):
            return candidate
    return "convert"


def make_photo(path, left, right):
    subprocess.run([convert(), "-size", "600x800", "xc:rgb(%d,%d,%d)" % left,
                    "-size", "600x800", "xc:rgb(%d,%d,%d)" % right, "+append",
                    "-quality", "95", path], check=True)


def near(pixel, rgb, tolerance=24):
    return all(abs(pixel[c] - rgb[c]) <= tolerance for c in range(3))


def run(exe, folder, shots, scale, checks):
    def check(condition, what):
        checks(condition, "%s (scale %s)" % (what, scale))

    with Session(exe) as s:
        s.write_settings({"Layout": {"MainFrameLeft": "30", "MainFrameTop": "20",
                                     "MainFrameWidth": "1200", "MainFrameHeight": "820"}})
        s.start([os.path.join(folder, PHOTOS[1][0])], env={"QT_SCALE_FACTOR": str(scale)})
        s.wait_window("Orvanta - " + PHOTOS[1][0])
        x, y, w, h = s.geometry()
        # The viewer's place: below the 57 pixels of band and toolbar, above
        # the 60 of the strip. The photo (1200 x 800) fits its height.
        top, bottom = y + 57 * scale, y + h - 60 * scale
        middle = (top + bottom) // 2
        centre = x + w // 2
        quarter = (bottom - top) * 1200 // 800 // 4

        def shows(photo):
            return lambda im: (near(im.at(centre - quarter, middle), photo[1]) and
                               near(im.at(centre + quarter, middle), photo[2]))

        shot = s.wait_for(shows(PHOTOS[1]))
        if shots:
            shot.save_png(os.path.join(shots, "viewer-e2e-%sx.png" % scale))
        check(shows(PHOTOS[1])(shot), "the photo is drawn fitted, the right way round")
        check(sum(shot.at(x + 3 * scale, middle)) < 60,
              "the viewer's background beside the fitted photo")
        strip = (x, y + h - 60 * scale, w, 60 * scale)
        shot = s.wait_for(lambda im: sum(1 for p in im.region(*strip, step=2)
                                         if near(p, PHOTOS[0][2])) > 20)
        check(sum(1 for p in shot.region(*strip, step=2) if near(p, PHOTOS[0][2])) > 20,
              "the folder's thumbnails in the strip along the bottom")

        s.key("Right")
        s.wait_window("Orvanta - " + PHOTOS[2][0])
        shot = s.wait_for(shows(PHOTOS[2]))
        check(shows(PHOTOS[2])(shot), "the right arrow shows the next photo")

        s.key("Escape")
        s.wait_window("Orvanta Photo Manager")
        grid = (x, y + 76 * scale, w, h - 196 * scale)
        shot = s.wait_for(lambda im: sum(1 for p in im.region(*grid, step=3)
                                         if near(p, PHOTOS[0][1])) > 100)
        check(sum(1 for p in shot.region(*grid, step=3) if near(p, PHOTOS[0][1])) > 100,
              "back in the grid, its folder listed")

        code = s.close_by_button()
        check(code == 0, "the program ends well (%r)" % code)
        general = s.settings().get("", {})
        check(general.get("LastNavLocation") == folder + "/",
              "the photo's folder was the location: %r" % general.get("LastNavLocation"))
        if checks.failures:
            print(s.log_text())


def main():
    exe = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    work = tempfile.mkdtemp(prefix="orvanta-e2e-viewer-")
    check = Checks()
    try:
        folder = os.path.join(work, "Photos")
        os.makedirs(folder)
        for name, left, right in PHOTOS:
            make_photo(os.path.join(folder, name), left, right)
        for scale in (1, 2):
            run(exe, folder, shots, scale, check)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
