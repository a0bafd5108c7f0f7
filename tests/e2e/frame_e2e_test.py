#!/usr/bin/python3
"""The real program under Xvfb on a folder of pictures made here.

It lists the folder with every picture's thumbnail, paints its title band,
follows a picture another program adds, browses a folder typed into the
address bar, and on its close button saves the window and the location.

    frame_e2e_test.py ORVANTA_EXECUTABLE [SCREENSHOT_DIR]
"""

import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvanta_session import Checks, Session  # noqa: E402

# One plain colour per picture, so each thumbnail can be found on screen.
COLOURS = {
    "red": (208, 48, 48), "green": (48, 176, 64), "blue": (48, 80, 208),
    "yellow": (224, 208, 40), "magenta": (200, 56, 184), "cyan": (40, 192, 200),
}
ADDED = ("orange", (240, 140, 20))
INNER = ("purple", (120, 50, 170))


def convert():
    for candidate in ("/usr/bin/convert", "/usr/bin/convert-im6.q16"):
        if os.path.exists(candidate):
            return candidate
    return "convert"


def make_picture(path, rgb):
    subprocess.run([convert(), "-size", "480x320", "xc:rgb(%d,%d,%d)" % rgb, "-quality", "95",
                    path], check=True)


def count_near(image, rgb, x, y, w, h, tolerance=28):
    return sum(1 for p in image.region(x, y, w, h, step=2)
               if all(abs(p[c] - rgb[c]) <= tolerance for c in range(3)))


def main():
    exe = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    work = tempfile.mkdtemp(prefix="orvanta-e2e-pictures-")
    check = Checks()

    try:
        folder = os.path.join(work, "Holiday")
        inner = os.path.join(folder, "Inner")
        os.makedirs(inner)
        for name, rgb in COLOURS.items():
            make_picture(os.path.join(folder, name + ".jpg"), rgb)
        make_picture(os.path.join(inner, INNER[0] + ".jpg"), INNER[1])

        with Session(exe) as s:
            s.write_settings({"Layout": {"MainFrameLeft": "30", "MainFrameTop": "20",
                                         "MainFrameWidth": "1200", "MainFrameHeight": "820"}})
            s.start([folder])
            s.wait_window()
            x, y, w, h = s.geometry()
            grid = (x, y + 76, w, h - 196)  # the splitter's place

            def every_picture(image):
                return all(count_near(image, rgb, *grid) > 1500 for rgb in COLOURS.values())

            shot = s.wait_for(every_picture)
            if shots:
                shot.save_png(os.path.join(shots, "frame-e2e.png"))
            for name, rgb in COLOURS.items():
                check(count_near(shot, rgb, *grid) > 1500, "the thumbnail of %s is drawn" % name)
            top = shot.mean(x + w // 2, y + 2, 60, 8)
            low = shot.mean(x + w // 2, y + 60, 60, 8)
            check(sum(top) > sum(low) + 120, "the band's sheen over its upper half")
            title = sum(1 for p in shot.region(x + 5, y + 5, 250, 18) if min(p) > 200)
            check(title > 40, "the title is written in the band")
            check(sum(shot.mean(x, y + h - 100, w, 80, step=4)) < 30,
                  "the info bar's place is in the frame's colour")

            # Another program adds a picture: it appears without a click.
            make_picture(os.path.join(folder, ADDED[0] + ".jpg"), ADDED[1])
            shot = s.wait_for(lambda im: count_near(im, ADDED[1], *grid) > 1500)
            check(count_near(shot, ADDED[1], *grid) > 1500, "the added picture shows up")

            # A folder typed into the address bar, with Enter.
            s.click(x + 159 + 100, y + 25 + 10)
            s.key("ctrl+a")
            s.type_text(inner)
            s.key("Return")
            shot = s.wait_for(lambda im: count_near(im, INNER[1], *grid) > 1500 and
                              count_near(im, COLOURS["red"], *grid) < 100)
            check(count_near(shot, INNER[1], *grid) > 1500, "the typed folder is listed")
            check(count_near(shot, COLOURS["red"], *grid) < 100, "the old listing is gone")

            code = s.close_by_button()
            check(code == 0, "the program ends well after its close button (%r)" % code)
            settings = s.settings()
            layout = settings.get("Layout", {})
            check(layout.get("MainFrameWidth") == "1200", "the window width is saved: %r" % layout)
            check(layout.get("Maximized") == "0", "not maximised")
            general = settings.get("", {})
            check(general.get("LastNavLocation") == inner + "/",
                  "the last location is saved: %r" % general.get("LastNavLocation"))
            check(general.get("LastNavType") == "0", "as a folder")
            check(general.get("thumbsize") == "150", "the thumbnail size is saved")
            if check.failures:
                print(s.log_text())
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
