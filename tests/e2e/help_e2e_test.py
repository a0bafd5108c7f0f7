#!/usr/bin/python3
"""The real program's first start under Xvfb: the interactive help opens
beside the main window and shows its pages in the embedded browser.

    help_e2e_test.py ORVANTA_EXECUTABLE [SCREENSHOT_DIR]
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvanta_session import Checks, Session  # noqa: E402

ACCENT = (0xfd, 0xa3, 0x05)  # the pages' accent on the black theme
PAGE = (30, 30, 30)          # the pages' background on the black theme


def count_near(image, rgb, x, y, w, h, tolerance=24):
    return sum(1 for p in image.region(x, y, w, h, step=2)
               if all(abs(p[c] - rgb[c]) <= tolerance for c in range(3)))


def main():
    exe = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    check = Checks()

    with Session(exe) as s:
        # A first start: the help's switch is still at its default.
        s.write_settings({"": {"ShowHelp": "1"},
                          "Layout": {"MainFrameLeft": "20", "MainFrameTop": "20",
                                     "MainFrameWidth": "900", "MainFrameHeight": "700"}})
        s.start()
        frame = s.wait_window()
        # Raises when the help never opens. The window found first may be
        # replaced while it is being shown: look again until one answers.
        place = None
        for _ in range(50):
            try:
                place = s.geometry(s.wait_window("Orvanta - Interactive Help"))
                break
            except KeyError:
                time.sleep(0.2)
        check(place is not None, "the help window keeps a place on the screen")
        if place is None:
            return check.status()
        x, y, w, h = place
        page = (x + 10, y + 50, w - 20, h - 100)  # below the search row, above the switch

        def drawn(image):
            return (count_near(image, ACCENT, *page) > 20 and
                    count_near(image, PAGE, *page) > 2000)

        shot = s.wait_for(drawn)
        if shots:
            shot.save_png(os.path.join(shots, "help-e2e.png"))
        check(count_near(shot, PAGE, *page) > 2000, "the page is drawn in the theme's colours")
        check(count_near(shot, ACCENT, *page) > 20, "the page's headings carry the accent")
        bright = sum(1 for p in shot.region(*page, step=2) if min(p) > 200)
        check(bright > 200, "the page has text on it")
        s.window = frame
        code = s.close_by_button()
        check(code == 0, "the program ends well after its close button (%r)" % code)
        if check.failures:
            print(s.log_text())
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
