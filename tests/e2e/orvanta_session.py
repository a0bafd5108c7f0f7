"""End-to-end sessions of the real program under Xvfb.

A Session starts Xvfb on a free display (or uses a given one), gives the
program a private HOME with its own XDG folders (so nothing of the real
user's is read or written, and no network is touched: the update check and
the first-run notice are pointed at a closed loopback port), starts the
executable, finds its window, drives it with xdotool, takes screenshots and
reads the settings the program saved. Every process it starts is stopped
when the session ends.

    with Session(exe) as s:
        s.start([folder])
        win = s.wait_window()
        shot = s.screenshot("shot.png")
        s.click(x, y); s.key("ctrl+a"); s.type_text("beach"); s.key("Return")
        s.close_by_button()
        s.settings()["Layout"]["MainFrameWidth"]

Only the standard library, Xvfb, xdotool and ImageMagick's import are used.
"""

import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib


class Image:
    """An RGB screenshot: pixel access, simple statistics, PNG output."""

    def __init__(self, width, height, rgb):
        self.width = width
        self.height = height
        self.rgb = rgb

    @staticmethod
    def from_ppm(data):
        # P6 header: magic, width, height, maximum, one whitespace, pixels.
        fields = []
        pos = 0
        while len(fields) < 4:
            while data[pos:pos + 1].isspace():
                pos += 1
            if data[pos:pos + 1] == b"#":
                pos = data.index(b"\n", pos) + 1
                continue
            end = pos
            while not data[end:end + 1].isspace():
                end += 1
            fields.append(data[pos:end])
            pos = end
        if fields[0] != b"P6" or int(fields[3]) != 255:
            raise ValueError("not an 8-bit P6 picture")
        width, height = int(fields[1]), int(fields[2])
        pixels = data[pos + 1:pos + 1 + width * height * 3]
        return Image(width, height, pixels)

    def at(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.rgb[i:i + 3])

    def region(self, x, y, w, h, step=1):
        """The pixels of a rectangle (clipped to the picture)."""
        x0, y0 = max(0, x), max(0, y)
        x1, y1 = min(self.width, x + w), min(self.height, y + h)
        for yy in range(y0, y1, step):
            for xx in range(x0, x1, step):
                yield self.at(xx, yy)

    def mean(self, x, y, w, h, step=1):
        total = [0, 0, 0]
        n = 0
        for p in self.region(x, y, w, h, step):
            for c in range(3):
                total[c] += p[c]
            n += 1
        return tuple(t / max(1, n) for t in total)

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3]
                       for y in range(self.height))

        def chunk(kind, body):
            return (struct.pack(">I", len(body)) + kind + body +
                    struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

        with open(path, "wb") as out:
            out.write(b"\x89PNG\r\n\x1a\n")
            out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height,
                                                 8, 2, 0, 0, 0)))
            out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
            out.write(chunk(b"IEND", b""))


class Checks:
    """The failed checks of a test: check(condition, what) notes one, and
    status() prints the tally and gives the exit status."""

    def __init__(self):
        self.failures = []

    def __call__(self, condition, what):
        if not condition:
            self.failures.append(what)
            print("FAILED:", what)

    def status(self):
        if self.failures:
            print("%d check(s) failed" % len(self.failures))
            return 1
        print("all checks passed")
        return 0


def read_ini(path):
    """The settings file: {section: {name: value}}, "" for the general group."""
    sections = {"": {}}
    current = ""
    if not os.path.exists(path):
        return sections
    with open(path, encoding="utf-8", errors="surrogateescape") as f:
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("[") and line.endswith("]"):
                current = line[1:-1]
                sections.setdefault(current, {})
            elif "=" in line:
                name, value = line.split("=", 1)
                sections.setdefault(current, {})[name] = value
    return sections


class Session:
    def __init__(self, exe, display=None, screen="1600x1000x24", keep=False):
        self.exe = exe
        self.screen = screen
        self.keep = keep
        self.root = tempfile.mkdtemp(prefix="orvanta-e2e-")
        self.home = os.path.join(self.root, "home")
        self.config = os.path.join(self.home, ".config", "Orvanta")
        self.data = os.path.join(self.home, ".local", "share", "Orvanta")
        self.xvfb = None
        self.app = None
        self.display = display
        self._prepare_home()

    # ---- set-up and tear-down ----

    def __enter__(self):
        if self.display is None:
            self._start_xvfb()
        return self

    def __exit__(self, *exc):
        self.stop()

    def _prepare_home(self):
        for d in (self.config, self.data, os.path.join(self.home, ".cache"),
                  os.path.join(self.root, "tmp")):
            os.makedirs(d, exist_ok=True)
        os.makedirs(os.path.join(self.root, "run"), mode=0o700, exist_ok=True)
        closed = "127.0.0.1:9"  # the discard port: nothing listens there
        # The interactive help stays closed unless a test asks for it, and
        # so does the acquire wizard: other tests mount card images meanwhile.
        self.write_settings({"": {"FirstRunURL": "1", "HasRun": "1", "StaticHost": closed,
                                  "UpdateURL": "http://%s/update.xml" % closed,
                                  "ShowHelp": "0", "ShowAquire": "0"}})
        now = time.localtime()
        with open(os.path.join(self.config, "orvanta.INI"), "w") as f:
            f.write("UPDATE_YEAR=%d\nUPDATE_MONTH=%d\nUPDATE_DAY=%d\nUPDATE_HOUR=%d\n"
                    % (now.tm_year, now.tm_mon, now.tm_mday, now.tm_hour))

    def write_settings(self, sections):
        """Merges values into the program's settings file before it starts."""
        path = os.path.join(self.config, "Orvanta.conf")
        merged = read_ini(path)
        for section, values in sections.items():
            merged.setdefault(section, {}).update(values)
        with open(path, "w", encoding="utf-8", errors="surrogateescape") as f:
            for name, value in merged.get("", {}).items():
                f.write("%s=%s\n" % (name, value))
            for section, values in merged.items():
                if section == "":
                    continue
                f.write("[%s]\n" % section)
                for name, value in values.items():
                    f.write("%s=%s\n" % (name, value))

    def settings(self):
        return read_ini(os.path.join(self.config, "Orvanta.conf"))

    def _start_xvfb(self):
        read_fd, write_fd = os.pipe()
        self.xvfb = subprocess.Popen(
            # -noreset: the server would otherwise reset whenever its last
            # client leaves (an xdotool call), turning the program away if
            # it connects in that moment.
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", self.screen, "-nolisten", "tcp",
             "-noreset"],
            pass_fds=(write_fd,), stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                byte = pipe.read(1)
                if not byte:
                    raise RuntimeError("Xvfb did not start")
                number += byte
        self.display = ":" + number.decode().strip()
        # The number comes as the server starts listening; wait until a
        # client really gets in.
        deadline = time.monotonic() + 20
        while time.monotonic() < deadline:
            probe = subprocess.run(["xdotool", "getdisplaygeometry"], env=self.env(),
                                   capture_output=True)
            if probe.returncode == 0:
                return
            if self.xvfb.poll() is not None:
                raise RuntimeError("Xvfb ended on %s" % self.display)
            time.sleep(0.1)
        raise RuntimeError("Xvfb on %s accepts no client" % self.display)

    def env(self, extra=None):
        env = dict(os.environ)
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_DATA_HOME": os.path.join(self.home, ".local", "share"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": os.path.join(self.root, "run"),
            "TMPDIR": os.path.join(self.root, "tmp"),
            "QT_QPA_PLATFORM": "xcb",
        })
        env.pop("QT_SCALE_FACTOR", None)
        env.update(extra or {})
        return env

    def start(self, args=(), env=None):
        self.log = open(os.path.join(self.root, "orvanta.log"), "wb")
        self.app = subprocess.Popen([self.exe] + list(args), env=self.env(env),
                                    stdin=subprocess.DEVNULL, stdout=self.log,
                                    stderr=subprocess.STDOUT)
        return self.app

    def stop(self):
        for proc in (self.app, self.xvfb):
            if proc is not None and proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(10)
                except subprocess.TimeoutExpired:
                    proc.kill()
                    proc.wait()
        if not self.keep:
            shutil.rmtree(self.root, ignore_errors=True)

    def log_text(self):
        with open(os.path.join(self.root, "orvanta.log"), "rb") as f:
            return f.read().decode("utf-8", "replace")

    # ---- the window ----

    def xdotool(self, *args):
        return subprocess.run(["xdotool"] + [str(a) for a in args], env=self.env(),
                              capture_output=True, text=True).stdout.strip()

    def wait_window(self, name="Orvanta Photo Manager", timeout=60):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.app is not None and self.app.poll() is not None:
                raise RuntimeError("the program ended: %s" % self.log_text())
            found = self.xdotool("search", "--onlyvisible", "--name", name).split()
            if found:
                self.window = found[-1]
                return self.window
            time.sleep(0.2)
        raise RuntimeError("no window named %r" % name)

    def geometry(self, window=None):
        out = self.xdotool("getwindowgeometry", "--shell", window or self.window)
        values = dict(line.split("=", 1) for line in out.splitlines() if "=" in line)
        return (int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"]))

    def screenshot(self, png_path=None):
        data = subprocess.run(["import", "-window", "root", "-depth", "8", "ppm:-"], env=self.env(),
                              capture_output=True, check=True).stdout
        image = Image.from_ppm(data)
        if png_path:
            image.save_png(png_path)
        return image

    def wait_for(self, predicate, timeout=60, interval=0.3):
        """Polls a screenshot until predicate(image) is true; the last image."""
        deadline = time.monotonic() + timeout
        image = None
        while time.monotonic() < deadline:
            image = self.screenshot()
            if predicate(image):
                return image
            time.sleep(interval)
        return image

    def click(self, x, y, button=1):
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", button)

    def key(self, *keys):
        self.xdotool("key", "--clearmodifiers", *keys)

    def type_text(self, text):
        self.xdotool("type", "--delay", "20", text)

    def close_by_button(self, timeout=60):
        """Clicks the painted close button (40 x 20, 5 from the top right)."""
        x, y, w, _ = self.geometry()
        self.click(x + w - 5 - 20, y + 5 + 10)
        return self.wait_exit(timeout)

    def wait_exit(self, timeout=60):
        try:
            return self.app.wait(timeout)
        except subprocess.TimeoutExpired:
            return None
