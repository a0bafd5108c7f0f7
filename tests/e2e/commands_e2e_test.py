#!/usr/bin/python3
"""A short session of the real program under Xvfb with the keyboard only.

Two pictures are selected and copied (Ctrl+C), the address bar is reached
with Shift+Tab and another folder typed into it, the pictures are pasted
there (Ctrl+V), one is renamed in place (F2), the other deleted (Delete and
the question answered with Return), the renamed one opened in the viewer
(Return), turned (Ctrl+L), the turn undone (Ctrl+Z), and left again
(Escape) with no question to save; the files on disk and the catalogue's
records (read with orvanta-cli) follow every step, and the first folder
keeps its pictures.

    commands_e2e_test.py ORVANTA_EXECUTABLE ORVANTA_CLI [SCREENSHOT_DIR]
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orvanta_session import Checks, Session  # noqa: E402
from frame_e2e_test import count_near, make_picture  # noqa: E402

COLOURS = [("blue", (48, 80, 208)), ("green", (48, 176, 64)), ("red", (208, 48, 48))]


def shape_of(image, rgb, x, y, w, h, tolerance=28, least=50):
    """Width and height of the picture in `rgb`: the span of the columns and
    of the rows holding at least `least` of its pixels (every second pixel
    looked at), so that the small copy in the thumbnail strip does not
    count; (0, 0) when there is none."""
    rows, cols = {}, {}
    for yy in range(max(0, y), min(image.height, y + h), 2):
        for xx in range(max(0, x), min(image.width, x + w), 2):
            p = image.at(xx, yy)
            if all(abs(p[c] - rgb[c]) <= tolerance for c in range(3)):
                rows[yy] = rows.get(yy, 0) + 1
                cols[xx] = cols.get(xx, 0) + 1
    ys = [k for k, n in rows.items() if n >= least]
    xs = [k for k, n in cols.items() if n >= least]
    return (max(xs) - min(xs), max(ys) - min(ys)) if xs and ys else (0, 0)


def main():
    exe, cli = sys.argv[1:3]
    shots = sys.argv[3] if len(sys.argv) > 3 else None
    work = tempfile.mkdtemp(prefix="orvanta-commands-e2e-")
    check = Checks()

    def wait_until(condition, timeout=30):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if condition():
                return True
            time.sleep(0.2)
        return condition()

    try:
        first = os.path.join(work, "Trip")
        second = os.path.join(work, "Chosen")
        os.makedirs(first)
        os.makedirs(second)
        for name, rgb in COLOURS:
            make_picture(os.path.join(first, name + ".jpg"), rgb)

        with Session(exe) as s:
            def recorded(path):
                return subprocess.run([cli, "show", path], env=s.env(),
                                      capture_output=True).returncode == 0

            s.write_settings({"": {"ShowHelp": "0"},
                              "Layout": {"MainFrameLeft": "30", "MainFrameTop": "20",
                                         "MainFrameWidth": "1200", "MainFrameHeight": "820",
                                         "NavPaneWidth": "160"}})
            s.start([first])
            win = s.wait_window()
            x, y, w, h = s.geometry()
            grid = (x + 168, y + 76, w - 168, h - 196)
            s.wait_for(lambda im: all(count_near(im, rgb, *grid) > 1500 for _, rgb in COLOURS))
            # The window system gives the window the keyboard; the frame
            # hands it to the file list.
            s.xdotool("windowfocus", "--sync", win)
            time.sleep(0.5)

            # Blue and green (the first two by name), copied.
            s.key("Home")
            s.key("shift+Right")
            s.key("ctrl+c")
            if shots:
                s.screenshot(os.path.join(shots, "commands-e2e-copied.png"))
            # Back through the basket, the folders, the albums, both
            # toolbars and the search box to the address bar.
            for _ in range(7):
                s.key("shift+Tab")
            s.key("ctrl+a")
            s.type_text(second)
            s.key("Return")
            shot = s.wait_for(lambda im: all(count_near(im, rgb, *grid) < 100
                                             for _, rgb in COLOURS))
            check(all(count_near(shot, rgb, *grid) < 100 for _, rgb in COLOURS),
                  "the typed folder is listed (empty)")
            if shots:
                shot.save_png(os.path.join(shots, "commands-e2e-second.png"))

            s.key("ctrl+v")
            pasted = [os.path.join(second, n + ".jpg") for n in ("blue", "green")]
            check(wait_until(lambda: all(os.path.exists(p) for p in pasted)),
                  "Ctrl+V pastes the two pictures: %r" % sorted(os.listdir(second)))
            check(not os.path.exists(os.path.join(second, "red.jpg")), "only the two copied")
            shot = s.wait_for(lambda im: count_near(im, COLOURS[0][1], *grid) > 1500 and
                              count_near(im, COLOURS[1][1], *grid) > 1500)
            if shots:
                shot.save_png(os.path.join(shots, "commands-e2e-pasted.png"))
            check(wait_until(lambda: all(recorded(p) for p in pasted)),
                  "the pasted pictures are in the catalogue")

            # F2 on the first (blue): its new name.
            s.key("Home")
            s.key("F2")
            time.sleep(0.5)
            s.type_text("renamed")
            s.key("Return")
            renamed = os.path.join(second, "renamed.jpg")
            check(wait_until(lambda: os.path.exists(renamed) and not os.path.exists(pasted[0])),
                  "F2 renames the first picture: %r" % sorted(os.listdir(second)))
            check(wait_until(lambda: recorded(renamed) and not recorded(pasted[0])),
                  "the catalogue knows it by its new name only")

            # Delete on the last (green), after the question.
            s.key("End")
            s.key("Delete")
            time.sleep(1.0)
            s.key("Return")
            check(wait_until(lambda: not os.path.exists(pasted[1])),
                  "Delete removes the green copy: %r" % sorted(os.listdir(second)))
            check(wait_until(lambda: not recorded(pasted[1])),
                  "and its record leaves the catalogue")
            check(os.path.exists(renamed), "the renamed picture stays")
            check(sorted(os.listdir(first)) == ["blue.jpg", "green.jpg", "red.jpg"],
                  "the first folder keeps its pictures: %r" % sorted(os.listdir(first)))

            # Return opens the renamed picture in the viewer, large; Escape
            # comes back to the grid.
            blue = COLOURS[0][1]
            window = (x, y, w, h)
            s.wait_for(lambda im: count_near(im, COLOURS[1][1], *grid) < 100)
            # With no window manager nobody gives the window back its
            # activation when the question closes: keys still reach the
            # list, but the window's shortcuts wait for an active window.
            s.xdotool("windowfocus", "--sync", win)
            time.sleep(0.5)
            s.key("Home")
            s.key("Return")
            shot = s.wait_for(lambda im: count_near(im, blue, *window) > 25000)
            if shots:
                shot.save_png(os.path.join(shots, "commands-e2e-viewer.png"))
            check(count_near(shot, blue, *window) > 25000, "Return shows the picture large")
            # Ctrl+L turns it on its side, Ctrl+Z brings it back unchanged:
            # Escape then leaves without asking to save, and the file is as it was.
            with open(renamed, "rb") as f:
                before = f.read()
            wide = shape_of(shot, blue, *window)
            check(wide[0] > wide[1], "the picture is shown wide: %r" % (wide,))
            # The edit commands come on once the whole picture is read.
            time.sleep(1.0)
            s.key("ctrl+l")
            shot = s.wait_for(lambda im: (lambda sh: sh[1] > sh[0])(shape_of(im, blue, *window)))
            if shots:
                shot.save_png(os.path.join(shots, "commands-e2e-turned.png"))
            upright = shape_of(shot, blue, *window)
            check(upright[1] > upright[0], "Ctrl+L turns it upright: %r" % (upright,))
            s.key("ctrl+z")
            shot = s.wait_for(lambda im: (lambda sh: sh[0] > sh[1])(shape_of(im, blue, *window)))
            back = shape_of(shot, blue, *window)
            check(back[0] > back[1], "Ctrl+Z turns it back: %r" % (back,))
            s.key("Escape")
            shot = s.wait_for(lambda im: 1500 < count_near(im, blue, *window) < 20000)
            check(1500 < count_near(shot, blue, *window) < 20000, "Escape returns to the grid")
            with open(renamed, "rb") as f:
                check(f.read() == before, "the undone edit leaves the file as it was")

            code = s.close_by_button()
            check(code == 0, "the program ends well (%r)" % code)
            if check.failures:
                print(s.log_text())
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
