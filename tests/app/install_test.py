#!/usr/bin/python3
"""cmake --install gives a runnable program with its desktop integration.

Installs the build into a fresh prefix, validates the desktop entry (any
output of desktop-file-validate fails: some of its errors still exit 0)
and the AppStream metainfo, checks the icons and resources, and starts the
installed program once with a private HOME until its first painted frame.

    install_test.py BUILD_DIR
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

APP_ID = "net.orvantaphoto.orvanta"


def main():
    build = sys.argv[1]
    root = tempfile.mkdtemp(prefix="orvanta-install-")
    failures = []

    def check(condition, what):
        if not condition:
            failures.append(what)
            print("FAILED:", what)

    try:
        prefix = os.path.join(root, "prefix")
        subprocess.run(["cmake", "--install", build, "--prefix", prefix], check=True,
                       stdout=subprocess.DEVNULL)
        desktop = os.path.join(prefix, "share", "applications", APP_ID + ".desktop")
        metainfo = os.path.join(prefix, "share", "metainfo", APP_ID + ".metainfo.xml")
        result = subprocess.run(["desktop-file-validate", desktop], capture_output=True, text=True)
        check(result.returncode == 0 and not (result.stdout + result.stderr).strip(),
              "desktop-file-validate: " + result.stdout + result.stderr)
        with open(desktop) as f:
            entry = f.read()
        check("x-content/image-dcf;" in entry and "image/jpeg;" in entry,
              "the entry names the picture types and camera cards")
        result = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo],
                                capture_output=True, text=True)
        check(result.returncode == 0, "appstreamcli validate: " + result.stdout + result.stderr)
        for size in (16, 32, 48, 128, 256):
            icon = os.path.join(prefix, "share", "icons", "hicolor", "%dx%d" % (size, size),
                                "apps", APP_ID + ".png")
            check(os.path.isfile(icon), "icon %dx%d" % (size, size))
        share = os.path.join(prefix, "share", "orvanta")
        for resource in ("db.db3", "images/close.png", "images/close@2x.png",
                         "images/toolbar137_hot.png", "FileTypes/folder.png"):
            check(os.path.isfile(os.path.join(share, resource)), "share/orvanta/" + resource)
        exe = os.path.join(prefix, "bin", "orvanta")
        check(os.access(exe, os.X_OK), "bin/orvanta")

        # The installed program finds its resources under ../share/orvanta.
        home = os.path.join(root, "home")
        config = os.path.join(home, ".config", "Orvanta")
        os.makedirs(config)
        os.makedirs(os.path.join(root, "run"), mode=0o700)
        with open(os.path.join(config, "Orvanta.conf"), "w") as f:
            f.write("FirstRunURL=1\nHasRun=1\nStaticHost=127.0.0.1:9\n"
                    "UpdateURL=http://127.0.0.1:9/u.xml\n")
        now = time.localtime()
        with open(os.path.join(config, "orvanta.INI"), "w") as f:
            f.write("UPDATE_YEAR=%d\nUPDATE_MONTH=%d\nUPDATE_DAY=%d\nUPDATE_HOUR=%d\n"
                    % (now.tm_year, now.tm_mon, now.tm_mday, now.tm_hour))
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
                   XDG_DATA_HOME=os.path.join(home, ".local", "share"),
                   XDG_CACHE_HOME=os.path.join(home, ".cache"),
                   XDG_RUNTIME_DIR=os.path.join(root, "run"), TMPDIR=root,
                   QT_QPA_PLATFORM="offscreen")
        result = subprocess.run([exe, "--exit-after-first-paint"], env=env, capture_output=True,
                                text=True, timeout=120)
        check(result.returncode == 0, "the installed program ends well: %d" % result.returncode)
        check("first-paint-ms" in result.stdout, "it painted its window: " + result.stdout)
        check("missing image" not in result.stderr, "every image found: " + result.stderr)
        check(os.path.isfile(os.path.join(home, ".local", "share", "Orvanta", "db.db3")),
              "the catalogue came from the installed template")
    finally:
        shutil.rmtree(root, ignore_errors=True)
    print("%d check(s) failed" % len(failures) if failures else "all checks passed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
