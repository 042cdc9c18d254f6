#!/usr/bin/python3
"""What a screen reader says: starts a window program with --simulate under
Orca on a private virtual display, walks its first page and one command by
keyboard, and checks Orca's speech (written to its debug log, no sound card).

    orca_walk.py tagwright|tmx410b-config PROGRAM [--transcript FILE]

Exit 0: Orca said what it should; 1: it did not (the transcript is printed);
77: Orca or a tool it needs is missing here, or another Orca runs for this
user (the test is skipped).
"""
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
NEEDED = ["orca", "Xvfb", "dbus-launch", "dbus-send", "xdotool"]


def launcher_path():
    try:
        out = subprocess.run(["dpkg", "-L", "at-spi2-core"], capture_output=True, text=True).stdout
    except OSError:
        return None
    for line in out.splitlines():
        if line.endswith("/at-spi-bus-launcher"):
            return line
    return None


class Session:
    """Xvfb, the AT-SPI bus and Orca; every process it starts is stopped by its id."""

    def __init__(self, folder):
        self.folder = folder
        self.procs = []
        self.log = os.path.join(folder, "orca.log")
        self.env = dict(os.environ)

    def start(self, args, **kw):
        p = subprocess.Popen(args, stdin=kw.pop("stdin", subprocess.DEVNULL), env=self.env,
                             stdout=kw.pop("stdout", subprocess.DEVNULL),
                             stderr=kw.pop("stderr", subprocess.DEVNULL), **kw)
        self.procs.append(p)
        return p

    def display(self):
        r, w = os.pipe()
        self.start(["Xvfb", "-displayfd", str(w), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                   pass_fds=(w,))
        os.close(w)
        number = b""
        deadline = time.time() + 10
        while time.time() < deadline and not number.endswith(b"\n"):
            chunk = os.read(r, 16)
            if not chunk:
                break
            number += chunk
        os.close(r)
        if not number.strip():
            raise RuntimeError("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number.decode().strip()

    def session_bus(self):
        """A private session bus for this run; its daemon is stopped by its id."""
        out = subprocess.run(["dbus-launch", "--sh-syntax"], env=self.env, capture_output=True,
                             text=True, stdin=subprocess.DEVNULL, timeout=20).stdout
        address = re.search(r"DBUS_SESSION_BUS_ADDRESS='([^']*)'", out)
        pid = re.search(r"DBUS_SESSION_BUS_PID=(\d+)", out)
        if not address or not pid:
            raise RuntimeError("dbus-launch gave no session bus")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address.group(1)
        self.bus_pid = int(pid.group(1))

    def accessibility_bus(self):
        self.start([launcher_path(), "--launch-immediately", "--a11y=1"])
        for _ in range(100):
            ok = subprocess.run(["dbus-send", "--session", "--print-reply", "--dest=org.a11y.Bus",
                                 "/org/a11y/bus", "org.a11y.Bus.GetAddress"], env=self.env,
                                capture_output=True).returncode == 0
            if ok:
                return
            time.sleep(0.1)
        raise RuntimeError("no AT-SPI bus")

    def orca(self):
        home = os.path.join(self.folder, "home")
        run = os.path.join(self.folder, "run")
        os.makedirs(home)
        os.makedirs(run, mode=0o700)
        # No speech server: Orca's speech goes to its debug log only (a
        # server would need a sound card, and its start-up can hang Orca).
        conf = os.path.join(home, ".config", "speech-dispatcher")
        os.makedirs(conf)
        with open(os.path.join(conf, "speechd.conf"), "w") as f:
            f.write("DisableAutoSpawn\n")
        self.env.update(HOME=home, XDG_RUNTIME_DIR=run, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
                        QT_QPA_PLATFORM="xcb")
        subprocess.run(["gsettings", "set", "org.gnome.desktop.a11y.applications",
                        "screen-reader-enabled", "true"], env=self.env, capture_output=True)
        self.orca_out = open(os.path.join(self.folder, "orca.out"), "w")
        self.start(["orca", "--debug-file=" + self.log], stdout=self.orca_out, stderr=self.orca_out,
                   stdin=None)
        time.sleep(8)  # its log comes in blocks: whether it spoke is seen at the end

    def stop(self):
        # One at a time, the program first: a display or bus that goes
        # before it would end it without its own clean-up.
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
            try:
                p.wait(5)
            except subprocess.TimeoutExpired:
                p.kill()
                p.wait()
        if getattr(self, "bus_pid", None):
            try:
                os.kill(self.bus_pid, signal.SIGTERM)
            except ProcessLookupError:
                pass


def wait_for(pred, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        if pred():
            return
        time.sleep(0.2)
    raise RuntimeError("timed out waiting for " + what)


def clock(text):
    h, m, rest = text.split(":")
    return int(h) * 3600 + int(m) * 60 + float(rest)


def now():
    t = time.localtime()
    return t.tm_hour * 3600 + t.tm_min * 60 + t.tm_sec + (time.time() % 1)


class Walk:
    """Keys pressed with pauses between; what Orca said after each is sorted
    out from its log afterwards by time (Orca writes its log in blocks)."""

    def __init__(self, session):
        self.s = session
        self.steps = []  # (what, start time)

    def step(self, what, action, settle=1.2):
        self.steps.append((what, now()))
        action()
        time.sleep(settle)

    def key(self, k, settle=1.2):
        self.step(k, lambda: subprocess.run(["xdotool", "key", k], env=self.s.env, check=True),
                  settle)

    def focus_window(self, title):
        self.step("window " + title,
                  lambda: subprocess.run(["xdotool", "search", "--sync", "--limit", "1", "--name",
                                          title, "windowfocus", "--sync"], env=self.s.env,
                                         check=True, timeout=30, stdout=subprocess.DEVNULL), 2.0)

    def heard(self):
        """What Orca said after each step: [(step, [utterances])]."""
        try:
            with open(self.s.log, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        said = [(clock(t), " ".join(u.split()))
                for t, u in re.findall(r"^(\d\d:\d\d:\d\d\.\d+) - SPEECH OUTPUT: '(.*?)' ?\{'",
                                       text, re.S | re.M)]
        # Key echo ("tab ", "space ") is the keyboard, not the program.
        said = [(t, u) for t, u in said if u and not re.fullmatch(r"(left |right )?[a-z0-9_]+", u)]
        out = []
        for i, (what, start) in enumerate(self.steps):
            stop = self.steps[i + 1][1] if i + 1 < len(self.steps) else float("inf")
            out.append((what, [u for t, u in said if start <= t < stop]))
        return out


def check(heard, expectations):
    """expectations: (step index, phrase); a phrase heard after that step."""
    failures = []
    for index, phrase in expectations:
        what, said = heard[index]
        if not any(phrase in u for u in said):
            failures.append("after %s expected %r, heard %r" % (what, phrase, said))
    return failures


def walk_tagwright(w, program):
    w.step("start", lambda: w.s.start([program, "--simulate"]), 4.0)  # 0
    w.focus_window("Create Communication")         # 1
    w.key("Tab")                                   # 2
    w.key("Return", 3.0)                           # 3
    w.focus_window("Tagwright V")                  # 4
    for _ in range(5):                             # 5..9
        w.key("Tab")
    w.key("space", 2.0)                            # 10: EPC, the focus stays
    w.key("Tab", 3.0)                              # 11
    heard = w.heard()
    failures = check(heard, [
        (0, "Create Communication dialog"), (2, "Enter Reader push button"),
        (3, "Tagwright V1.4.7.14 dialog"), (3, "Reader page tab list"),
        (5, "COM Port Info. : read only text"), (6, "Firmware Version : read only text"),
        (6, "V1.00 UHF SIM"), (7, "Reader ID : read only text"), (7, "SSIM00001"),
        (8, "Repeat Time Interval: text"), (9, "EPC push button"),
        (11, "3000E20000172211006612345601")])
    if heard[10][1]:
        failures.append("the focus left the EPC button: %r" % heard[10][1])
    return heard, failures


def walk_tmx(w, program):
    w.step("start", lambda: w.s.start([program, "--simulate"]), 4.0)  # 0
    w.focus_window("TMX-410")                      # 1
    w.key("space", 2.0)                            # 2: Connect, the focus stays
    for _ in range(38):                            # 3..40: to the power's Get
        w.key("Tab", 0.8)
    w.key("space", 3.0)                            # 41: Get power, the focus stays
    heard = w.heard()
    failures = check(heard, [
        (1, "TMX-410-B2 Config V0172 frame"), (1, "Connect push button"),
        (3, "Port editable combo box"), (4, "Setting page tab list"),
        (5, "USB mode panel"), (5, "USB keyboard disable check box not checked"),
        (9, "Key delay: scroll bar 5"), (10, "Key delay value read only text"),
        (39, "Set UHF RFID Power panel"), (39, "18 combo box"), (40, "Get push button")])
    for index in (2, 41):
        if heard[index][1]:
            failures.append("the focus left the button: %r" % heard[index][1])
    return heard, failures


def main(argv):
    if len(argv) < 3 or argv[1] not in ("tagwright", "tmx410b-config"):
        print(__doc__)
        return 2
    missing = [t for t in NEEDED if not shutil.which(t)]
    if not launcher_path():
        missing.append("at-spi-bus-launcher")
    if missing:
        print("SKIP: not on this machine: " + ", ".join(missing))
        return SKIP
    # Orca keeps one instance per user: a second one would stop at once or
    # take over the user's own screen reader (or another run of this test).
    if subprocess.run(["pgrep", "-u", str(os.getuid()), "-x", "orca"],
                      capture_output=True).returncode == 0:
        print("SKIP: another Orca runs for this user")
        return SKIP
    transcript_file = argv[argv.index("--transcript") + 1] if "--transcript" in argv else None
    folder = tempfile.mkdtemp(prefix="orca-walk.")
    s = Session(folder)
    w = Walk(s)
    failures, heard = [], []
    try:
        s.display()
        s.session_bus()
        s.accessibility_bus()
        s.orca()
        walk = walk_tagwright if argv[1] == "tagwright" else walk_tmx
        heard, failures = walk(w, argv[2])
    except (RuntimeError, subprocess.SubprocessError, OSError) as e:
        failures.append(str(e))
    finally:
        s.stop()  # Orca writes the rest of its log as it ends
        heard = w.heard() if w.steps else heard
        if os.environ.get("ORCA_WALK_KEEP"):
            print("kept", folder)
        else:
            shutil.rmtree(folder, ignore_errors=True)
    lines = ["Orca said:"]
    for what, said in heard:
        lines.append("  [%s] %s" % (what, " | ".join(said)))
    if transcript_file:
        with open(transcript_file, "w", encoding="utf-8") as f:
            f.write("\n".join(lines) + "\n")
    if failures:
        print("\n".join(lines))
        print("\n".join("FAIL: " + f for f in failures))
        print("FAILED: %d check(s) of what Orca said" % len(failures))
        return 1
    print("Orca said what it should after %d keys" % len(heard))
    return 0


if __name__ == "__main__":
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    sys.exit(main(sys.argv))
