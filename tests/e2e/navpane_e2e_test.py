#!/usr/bin/python3
"""The album tree of the real program under Xvfb, used as a person would.

It makes an album through the album tree's menu and the album dialog (a name
with quotes and a per cent sign), sees the first-album tip, drags two photos
from a second program onto the album (the file list's own drag payload, sent
through the window system), finds them in the catalogue, clicks the album
and sees exactly those two photos listed, then takes one out with
Ctrl+Delete.

    navpane_e2e_test.py ORVANTA DRAG_SOURCE ORVANTA_CLI [SCREENSHOT_DIR]
"""

import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from frame_e2e_test import count_near, make_picture  # noqa: E402
from orvanta_session import Checks, Session  # noqa: E402

COLOURS = {"red": (208, 48, 48), "green": (48, 176, 64), "blue": (48, 80, 208)}
DROPPED = ("red", "blue")
ALBUM = 'Beach "24" 100%'
TIP = (255, 225, 143)       # the album tips' background
SELECTED = (14, 73, 105)    # the selected album's band


def main():
    exe, drag_exe, cli = sys.argv[1:4]
    shots = sys.argv[4] if len(sys.argv) > 4 else None
    work = tempfile.mkdtemp(prefix="orvanta-e2e-albums-")
    check = Checks()
    source = None

    def shot(image, name):
        if shots:
            image.save_png(os.path.join(shots, name))

    try:
        folder = os.path.join(work, "Trip")
        os.makedirs(folder)
        for name, rgb in COLOURS.items():
            make_picture(os.path.join(folder, name + ".jpg"), rgb)

        with Session(exe) as s:
            s.write_settings({"Layout": {"MainFrameLeft": "30", "MainFrameTop": "20",
                                         "MainFrameWidth": "1200", "MainFrameHeight": "820"}})
            s.start([folder])
            main_window = s.wait_window()
            x, y, w, h = s.geometry()
            grid = (x + 190, y + 90, w - 200, 500)
            # The album section under its bar, at the pane's default share.
            albums = (x + 8, y + 95, 150, 180)
            second_row = (x + 76, y + 125)  # below "Quick Find"

            s.wait_for(lambda im: all(count_near(im, rgb, *grid) > 1500
                                      for rgb in COLOURS.values()))

            # The album tree's menu on empty space: "Insert Top-level Album".
            menu_at = (x + 80, y + 240)
            s.click(*menu_at, button=3)
            time.sleep(0.5)
            s.click(menu_at[0] + 40, menu_at[1] + 12)
            dialog = None
            deadline = time.monotonic() + 30
            while dialog is None and time.monotonic() < deadline:
                found = s.xdotool("search", "--onlyvisible", "--name",
                                  "Orvanta - Album Properties").split()
                dialog = found[-1] if found else None
                time.sleep(0.2)
            check(dialog is not None, "the album dialog opens from the menu")
            if dialog is None:
                raise RuntimeError("no album dialog")
            s.type_text(ALBUM)
            s.key("Return")
            image = s.wait_for(lambda im: count_near(im, TIP, x, y, w, h) > 5000, timeout=20)
            shot(image, "navpane-e2e-tip.png")
            check(count_near(image, TIP, x, y, w, h) > 5000, "the first-album tip shows")

            albums_text = subprocess.run([cli, "albums"], env=s.env(), capture_output=True,
                                         text=True).stdout
            check(ALBUM + "  (user, 0 members)" in albums_text,
                  "the album is in the catalogue, its name as typed: %r" % albums_text)

            # Two photos dragged from another program onto the album.
            source = subprocess.Popen(
                [drag_exe, "1300", "300"] + [os.path.join(folder, n + ".jpg") for n in DROPPED],
                env=s.env(), stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                stderr=subprocess.DEVNULL, text=True)
            s.wait_window("Orvanta drag source")
            s.window = main_window
            s.xdotool("mousemove", "--sync", 1380, 350)
            s.xdotool("mousedown", 1)
            steps = 30
            for i in range(1, steps + 1):
                s.xdotool("mousemove", 1380 + (second_row[0] - 1380) * i // steps,
                          350 + (second_row[1] - 350) * i // steps)
                time.sleep(0.04)
            s.xdotool("mousemove", second_row[0] + 2, second_row[1])
            time.sleep(0.4)
            during = s.screenshot()
            shot(during, "navpane-e2e-drag.png")
            s.xdotool("mouseup", 1)
            check(count_near(during, TIP, x, y, w, h) < 500, "a drag over the tree hides the tip")
            result = ""
            ready, _, _ = select.select([source.stdout], [], [], 20)
            if ready:
                result = source.stdout.readline()
            check(result.strip() == "dropped 4", "the photos are linked: %r" % result)

            members = ""
            deadline = time.monotonic() + 20
            while time.monotonic() < deadline:
                members = subprocess.run([cli, "albums"], env=s.env(), capture_output=True,
                                         text=True).stdout
                if ALBUM + "  (user, 2 members)" in members:
                    break
                time.sleep(0.3)
            check(ALBUM + "  (user, 2 members)" in members, "two members: %r" % members)

            # The album listed: the two photos, not the third.
            s.click(*second_row)

            def album_listed(im):
                return (all(count_near(im, COLOURS[n], *grid) > 1500 for n in DROPPED) and
                        count_near(im, COLOURS["green"], *grid) < 100)

            image = s.wait_for(album_listed, timeout=30)
            shot(image, "navpane-e2e-album.png")
            for name in DROPPED:
                check(count_near(image, COLOURS[name], *grid) > 1500, "%s is listed" % name)
            check(count_near(image, COLOURS["green"], *grid) < 100, "green is not a member")
            check(count_near(image, SELECTED, *albums, tolerance=12) > 100,
                  "the album is selected in the tree")

            # Ctrl+Delete takes the selected photo out of the album after asking.
            s.click(x + 412, y + 153)  # red, the second cell
            time.sleep(0.5)
            s.key("ctrl+Delete")
            time.sleep(1)
            s.key("y")  # the question's Yes
            image = s.wait_for(lambda im: count_near(im, COLOURS["red"], *grid) < 100, timeout=20)
            shot(image, "navpane-e2e-removed.png")
            check(count_near(image, COLOURS["red"], *grid) < 100 and
                  count_near(image, COLOURS["blue"], *grid) > 1500,
                  "the removed photo leaves the album's listing")
            members = subprocess.run([cli, "albums"], env=s.env(), capture_output=True,
                                     text=True).stdout
            check(ALBUM + "  (user, 1 members)" in members, "one member left: %r" % members)
            check(os.path.exists(os.path.join(folder, "red.jpg")), "the file itself stays")

            code = s.close_by_button()
            check(code == 0, "the program ends well after its close button (%r)" % code)
            if check.failures:
                print(s.log_text())
    finally:
        if source is not None and source.poll() is None:
            source.terminate()
            source.wait(10)
        shutil.rmtree(work, ignore_errors=True)
    return check.status()


if __name__ == "__main__":
    sys.exit(main())
