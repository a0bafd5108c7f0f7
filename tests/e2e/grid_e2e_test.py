#!/usr/bin/python3
"""The thumbnail grid of the real program under Xvfb, driven by the keyboard.

It lists a folder of pictures, moves the selection with the arrow keys (the
outline follows), renames the chosen picture in place with F2 (the file on
disk follows the frame's selection), and opens the subfolder with Home and
Enter; on close the location it went to is saved.

    grid_e2e_test.py ORVANTA_EXECUTABLE [SCREENSHOT_DIR]
"""

import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvanta_session import Checks, Session  # noqa: E402
from frame_e2e_test import count_near, make_picture  # noqa: E402

COLOURS = [("red", (208, 48, 48)), ("green", (48, 176, 64)), ("blue", (48, 80, 208)),
           ("yellow", (224, 208, 40))]
INNER = ("purple", (120, 50, 170))
BACKGROUND = (30, 30, 30)  # the grid's LIST colour


def main():
    exe = sys.argv[1]
    shots = sys.argv[2] if len(sys.argv) > 2 else None
    work = tempfile.mkdtemp(prefix="orvanta-grid-e2e-")
    check = Checks()

    try:
        folder = os.path.join(work, "Cards")
        inner = os.path.join(folder, "Inner")
        os.makedirs(inner)
        for name, rgb in COLOURS:
            make_picture(os.path.join(folder, name + ".jpg"), rgb)
        make_picture(os.path.join(inner, INNER[0] + ".jpg"), INNER[1])

        with Session(exe) as s:
            s.write_settings({"Layout": {"MainFrameLeft": "30", "MainFrameTop": "20",
                                         "MainFrameWidth": "1200", "MainFrameHeight": "820",
                                         "NavPaneWidth": "100"}})
            s.start([folder])
            s.wait_window()
            x, y, w, h = s.geometry()
            grid = (x, y + 76, w, h - 196)
            s.wait_for(lambda im: all(count_near(im, rgb, *grid) > 1500 for _, rgb in COLOURS))

            # Where each picture's cell is: the middle of its colour on screen.
            def centre_of(image, rgb):
                xs, ys = [], []
                for yy in range(grid[1], grid[1] + grid[3], 4):
                    for xx in range(grid[0], grid[0] + grid[2], 4):
                        p = image.at(xx, yy)
                        if all(abs(p[c] - rgb[c]) <= 28 for c in range(3)):
                            xs.append(xx)
                            ys.append(yy)
                return (sum(xs) // max(1, len(xs)), sum(ys) // max(1, len(ys)))

            first = s.screenshot()
            # Rows go: Inner, blue, green, red, yellow (folders first, then by name).
            green = centre_of(first, COLOURS[1][1])
            s.click(x + w // 2, y + h - 200)  # the grid takes the focus (an empty spot)
            s.key("Home")
            s.key("Right")
            s.key("Right")

            def outlined(image, at):
                # The selected cell is filled a shade darker than the grid
                # above the thumbnail's frame, inside its rounded outline.
                px = image.at(at[0], at[1] - 60)
                return max(px) < BACKGROUND[0] - 6

            shot = s.wait_for(lambda im: outlined(im, green), timeout=20)
            if shots:
                shot.save_png(os.path.join(shots, "grid-e2e-selected.png"))
            check(outlined(shot, green), "the outline follows the keys to the third cell")
            check(not outlined(shot, centre_of(first, COLOURS[0][1])), "the others are plain")

            # F2 renames the selected picture; its name before the extension is selected.
            s.key("F2")
            time.sleep(0.5)
            s.type_text("chosen")
            s.key("Return")
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline and not os.path.exists(
                    os.path.join(folder, "chosen.jpg")):
                time.sleep(0.2)
            check(os.path.exists(os.path.join(folder, "chosen.jpg")),
                  "the selected picture is renamed: %r" % sorted(os.listdir(folder)))
            check(not os.path.exists(os.path.join(folder, "green.jpg")), "under its new name only")

            # Home and Enter open the subfolder.
            s.key("Home")
            s.key("Return")
            shot = s.wait_for(lambda im: count_near(im, INNER[1], *grid) > 1500 and
                              count_near(im, COLOURS[0][1], *grid) < 100)
            check(count_near(shot, INNER[1], *grid) > 1500, "Enter on the folder lists it")

            code = s.close_by_button()
            check(code == 0, "the program ends well (%r)" % code)
            general = s.settings().get("", {})
            check(general.get("LastNavLocation") == inner + "/",
                  "the folder gone to is saved: %r" % general.get("LastNavLocation"))
            if check.failures:
                print(s.log_text())
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
