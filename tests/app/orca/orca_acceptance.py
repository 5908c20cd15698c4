#!/usr/bin/env python3
"""What Orca, Debian 12's screen reader, says while an operator works the
program with the keyboard alone.

The program runs as the operator runs it (the built zqlog, in a temporary
working folder seeded from data/) on an X server of its own (Xvfb), in a
session bus of its own with the accessibility bus, and Orca 43 runs beside
it.  Orca's speech goes to a speech module of this test's own that speaks
nothing (zq_silent_speech.py); what Orca says is read from its debug
output, where it records every utterance ("SPEECH OUTPUT: '...'").  Keys
are typed with xdotool.  The two log windows (out-of-state and in-state)
run at the same time, each in a session of its own with its own Orca; the
edit dialog is opened from each.

    orca_acceptance.py ZQLOG SOURCE_DIR [--show]

--show prints every utterance of every step.  Exit 0: every check passed
(a known failure listed in KNOWN_FAILURES may fail); 1: a check failed;
77: Orca, Xvfb, xdotool or the session bus cannot run here.
"""

import os
import re
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import threading
import time

SKIP = 77

# Checks that fail for a known reason not mended yet: they are run and
# reported, and pass or fail without failing the test.  Remove a name once
# its mend is in.
KNOWN_FAILURES = set()

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"  # Debian's, with the accessibility bindings Orca uses
TOOLS = ["orca", "Xvfb", "xdotool", "dbus-run-session"]

# Bounds of every wait; none is reached when all is well.
START_SECONDS = 60
STEP_SECONDS = 30
# Orca's record standing still this long, with its queue empty, ends a step.
QUIET_SECONDS = 0.5


def log(*parts):
    print(*parts, flush=True)


# ---------------------------------------------------------------------------
# The session: X server, Orca


class Session:
    def __init__(self, root, show):
        self.root = root
        self.show = show
        self.processes = []
        self.display = None
        self.debug_path = os.path.join(root, "orca-debug.out")

    def start_x(self):
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        number = b""
        with os.fdopen(read_end, "rb") as r:
            number = r.readline().strip()
        if not number:
            return False
        self.display = ":" + number.decode()
        os.environ["DISPLAY"] = self.display
        return True

    def start_orca(self):
        prefs = os.path.join(self.root, "orca-prefs")
        os.makedirs(prefs)
        with open(os.path.join(prefs, "user-settings.conf"), "w") as f:
            f.write(ORCA_SETTINGS)
        env = dict(os.environ)
        env["PYTHONPATH"] = HERE + os.pathsep + env.get("PYTHONPATH", "")
        env["GTK_USE_PORTAL"] = "0"
        orca = subprocess.Popen(
            [PYTHON, "-c", ORCA_LAUNCH, "-u", prefs, "--debug-file", self.debug_path],
            env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            start_new_session=True)
        self.processes.append(orca)
        deadline = time.monotonic() + START_SECONDS
        while time.monotonic() < deadline:
            if orca.poll() is not None:
                return False
            if "Screen reader on." in self.spoken_since(0)[1]:
                return True
            time.sleep(0.2)
        return False

    def spoken_since(self, mark):
        """The utterances after byte `mark` of Orca's record, and the new mark."""
        try:
            with open(self.debug_path, "rb") as f:
                f.seek(mark)
                data = f.read()
        except FileNotFoundError:
            return mark, []
        end = data.rfind(b"\n") + 1
        said = []
        for line in data[:end].decode("utf-8", "replace").splitlines():
            m = SPEECH_LINE.search(line)
            if m:
                said.append(m.group(1))
        return mark + end, said

    def read_since(self, mark):
        """The utterances after byte `mark` of Orca's record, the new mark,
        and how many events Orca queued less those it took from its queue
        (dequeued or pruned) in that part."""
        try:
            with open(self.debug_path, "rb") as f:
                f.seek(mark)
                data = f.read()
        except FileNotFoundError:
            return mark, [], 0
        end = data.rfind(b"\n") + 1
        said = []
        queued = 0
        for line in data[:end].decode("utf-8", "replace").splitlines():
            m = SPEECH_LINE.search(line)
            if m:
                said.append(m.group(1))
            elif " - EVENT MANAGER: Queueing " in line:
                queued += 1
            elif " - EVENT MANAGER: Dequeued " in line:
                queued -= 1
            else:
                p = PRUNED_LINE.search(line)
                if p:
                    queued -= int(p.group(1))
        return mark + end, said, queued

    def record_size(self):
        try:
            return os.path.getsize(self.debug_path)
        except OSError:
            return 0

    def mark(self):
        return self.spoken_since(0)[0]

    def stop(self):
        for p in reversed(self.processes):
            if p.poll() is None:
                try:
                    os.killpg(p.pid, signal.SIGKILL)
                except (ProcessLookupError, PermissionError):
                    p.kill()
            try:
                p.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass


# Orca as its own command starts it, but beside any other Orca of the same
# user: the command refuses to start while another runs, and its --replace
# kills every other (a run of this test beside another, or beside an
# operator's screen reader).  Each run has a session of its own, so they
# never meet otherwise.
# Its record keeps the lines this test reads (each event as it comes, the
# queue, every utterance) but not the dump of each event's object as it is
# taken from the queue: that dump asks the program for a dozen properties
# and walks the object's path up to the window, for every event, which an
# operator's Orca never does; beside a busy machine it made Orca several
# times slower than the operator's (45 of the 53 ms of an event).
ORCA_LAUNCH = """
import importlib.machinery, importlib.util, sys
from orca import debug
debug.getAccessibleDetails = lambda *args, **kwargs: ""
loader = importlib.machinery.SourceFileLoader("orca_command", "/usr/bin/orca")
command = importlib.util.module_from_spec(importlib.util.spec_from_loader("orca_command", loader))
loader.exec_module(command)
command.otherOrcas = lambda: []
command.setProcessName = lambda name: None
sys.argv = ["orca"] + sys.argv[1:]
sys.exit(command.main())
"""

SPEECH_LINE = re.compile(r"SPEECH OUTPUT: '(.*)'(\{.*\})?\s*$")
PRUNED_LINE = re.compile(r" - EVENT MANAGER: (\d+) events pruned\.")

ORCA_SETTINGS = """{
 "general": {
  "speechServerFactory": "zq_silent_speech", "speechServerInfo": null,
  "enableSpeech": true, "enableBraille": false, "enableSound": false,
  "enableKeyEcho": false, "enableEchoByCharacter": false, "enableEchoByWord": false,
  "enableEchoBySentence": false, "enableMouseReview": false,
  "enableTutorialMessages": false,
  "profile": ["Default", "default"], "activeProfile": ["Default", "default"],
  "startingProfile": ["Default", "default"]
 },
 "profiles": {"default": {"profile": ["Default", "default"],
  "speechServerFactory": "zq_silent_speech", "speechServerInfo": null,
  "enableKeyEcho": false, "enableEchoByCharacter": false, "enableEchoByWord": false}},
 "pronunciations": {}, "keybindings": {}
}
"""

# ---------------------------------------------------------------------------
# The program


def pref_file(call, spc, county, out_of_state):
    values = ['"%s"' % call, '"%s"' % spc, '"USA"', '"%s"' % spc, '""', '""',
              '"%s"' % county, '""', '"PH"', '"20"', "0", "88", "41", '"NA"', "100", "0",
              "0", "0", '"ZQ"', "1" if out_of_state else "0", "0", "0", '"None"', "0", "0"]
    return "".join(v + "\r\n" for v in values)


def log_line(call, spc, county, own_county):
    return ('"%s","59","59","%s","%s","","%s","","","","","2026/12/12","10:00:00",'
            '"PH","20",0,"","","",""\r\n' % (call, spc, county, own_county))


class Cluster:
    """A DX cluster on the loopback: to the program's Telnet link it sends
    one spot (JA1ABC on 14025 kHz) a moment after it connects."""

    SPOT = ("DX de K1TTT:".ljust(15) + "14025.0".rjust(9) + "  " + "JA1ABC".ljust(13)
            + "CW".ljust(31) + "1200Z\r\n")

    def __init__(self):
        self.server = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(1)
        self.port = self.server.getsockname()[1]
        self.clients = []
        threading.Thread(target=self.serve, daemon=True).start()

    def serve(self):
        try:
            client, _ = self.server.accept()
        except OSError:
            return
        self.clients.append(client)
        time.sleep(1.0)
        try:
            client.sendall(self.SPOT.encode("latin-1"))
        except OSError:
            pass

    def close(self):
        for c in self.clients + [self.server]:
            try:
                c.close()
            except OSError:
                pass


def spot_settings(port):
    """PackSpot.txt: the Telnet link to 127.0.0.1:`port`, spots in the list."""
    values = ['"9600"', '"N"', '"8"', '"1"', "1", '"N"', '"Telnet"', "0", "1", "0", "#TRUE#",
              '""', '"%d"' % port, '"127.0.0.1"']
    return "".join(v + "\r\n" for v in values)


class Program:
    def __init__(self, session, zqlog, source, name, out_of_state):
        self.session = session
        self.folder = os.path.join(session.root, name)
        self.home = os.path.join(session.root, name + "-home")
        os.makedirs(self.folder)
        os.makedirs(os.path.join(self.home, "runtime"), mode=0o700)
        data = os.path.join(source, "data")
        for f in os.listdir(data):
            shutil.copy(os.path.join(data, f), self.folder)
        with open(os.path.join(self.folder, "QSOpref.txt"), "w", newline="") as f:
            if out_of_state:
                f.write(pref_file("W9XYZ", "IL", "", True))
            else:
                f.write(pref_file("W5ABC", "ZQ", "ZQAshcombe", False))
        self.cluster = Cluster()
        with open(os.path.join(self.folder, "PackSpot.txt"), "w", newline="") as f:
            f.write(spot_settings(self.cluster.port))
        with open(os.path.join(self.folder, "log.txt"), "w", newline="") as f:
            # W1AW worked on 20 m phone: the duplicate of the checks.
            if out_of_state:
                f.write(log_line("W1AW", "", "ZQAlderbrook", ""))
            else:
                f.write(log_line("W1AW", "NY", "", "ZQAshcombe"))
        env = dict(os.environ)
        env.update({
            "QT_QPA_PLATFORM": "xcb",
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "QT_ACCESSIBILITY": "1",
            "TZ": "UTC",
            "HOME": self.home,
            "XDG_CONFIG_HOME": os.path.join(self.home, "config"),
            "XDG_DATA_HOME": os.path.join(self.home, "data"),
            "XDG_RUNTIME_DIR": os.path.join(self.home, "runtime"),
        })
        self.mark = session.mark()
        self.process = subprocess.Popen([zqlog], cwd=self.folder, env=env,
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        session.processes.append(self.process)

    def alive(self):
        return self.process.poll() is None

    def log(self):
        with open(os.path.join(self.folder, "log.txt"), newline="") as f:
            return f.read()

    def end(self):
        self.cluster.close()
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(timeout=10)


# ---------------------------------------------------------------------------
# Steps and checks


class Run:
    def __init__(self, session):
        self.session = session
        self.results = []  # (name, passed, detail)
        self.program = None
        # The box Orca named last: where it has the operator.
        self.locus = None

    def keys(self, *keys, text=None, label="", until=None, refocus=True):
        """Types `text` and presses `keys`; returns what Orca said after
        (once it has said `until`, when given, and then nothing more for a
        moment).  `refocus` False: the keyboard is left where it is (a menu
        is open, which a window given the keyboard would close)."""
        mark = self.session.mark()
        if refocus:
            self.focus_newest_window()
        if text is not None:
            subprocess.run(["xdotool", "type", "--delay", "60", text], check=False)
        for k in keys:
            subprocess.run(["xdotool", "key", "--delay", "60", k], check=False)
        return self.listen(mark, label or " ".join(([text] if text else []) + list(keys)), until,
                           refocus)

    def focus_newest_window(self):
        """Gives the keyboard to the program's newest window, as a window
        manager gives it to a window that is shown (the X server has none)."""
        if not self.program or not self.program.alive():
            return
        shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                                str(self.program.process.pid)],
                               capture_output=True, text=True, check=False).stdout.split()
        if not shown:
            return
        focused = subprocess.run(["xdotool", "getwindowfocus"], capture_output=True, text=True,
                                 check=False).stdout.strip()
        if focused != shown[-1]:
            subprocess.run(["xdotool", "windowfocus", "--sync", shown[-1]], check=False,
                           timeout=STEP_SECONDS)

    def listen(self, mark, label, until=None, refocus=True):
        """What Orca says from `mark` on: once the program has handled what
        was typed (it has answered a question asked after the keys), Orca
        has said `until` (when given), and Orca has taken every event the
        step sent (every event it queued has been dequeued or pruned, and
        its record has stood still for a moment).  Bounded by STEP_SECONDS."""
        said = []
        deadline = time.monotonic() + STEP_SECONDS
        if self.program and self.program.alive():
            sync_program(self.program)
        pending = 0
        last = time.monotonic()
        size = self.session.record_size()
        while time.monotonic() < deadline:
            if refocus:
                self.focus_newest_window()
            mark, new, queued = self.session.read_since(mark)
            said += new
            pending += queued
            grown = self.session.record_size()
            if new or grown != size:
                size = grown
                last = time.monotonic()
            elif (not until or said_text(said, until)) and pending <= 0 \
                    and time.monotonic() - last > QUIET_SECONDS:
                break
            time.sleep(0.1)
        if self.session.show:
            log("  [%s] ->" % label, " | ".join(said) if said else "(nothing)")
        named = boxes_named(said)
        if named:
            self.locus = named[-1]
        return said

    def check(self, name, passed, said, expected):
        detail = "expected %s; Orca said: %s" % (expected, " | ".join(said) if said else "(nothing)")
        self.results.append((name, bool(passed), detail))

    def report(self):
        failed = 0
        for name, passed, detail in self.results:
            known = any(name.endswith(k) for k in KNOWN_FAILURES)
            if passed:
                state = "PASS (known failure passes: take it off the list)" if known else "PASS"
            else:
                state = "KNOWN FAILURE" if known else "FAIL"
                failed += 0 if known else 1
            log("%s: %s" % (state, name))
            if not passed or self.session.show:
                log("    " + detail)
        return failed


def said_text(said, text):
    return any(text in s for s in said)


def last_named(said, names):
    """The last of `names` that Orca said, in the order it said them."""
    found = None
    for s in said:
        best = -1
        for n in names:
            i = s.rfind(n)
            if i > best:
                best, found_here = i, n
        if best >= 0:
            found = found_here
    return found


def wait_for(session, mark, text, label):
    deadline = time.monotonic() + START_SECONDS
    said = []
    while time.monotonic() < deadline:
        mark, new = session.spoken_since(mark)
        said += new
        if said_text(said, text):
            break
        time.sleep(0.2)
    if session.show:
        log("  [%s] ->" % label, " | ".join(said) if said else "(nothing)")
    return said


def wait_window(run, program, title):
    """Waits until the program shows a window whose title matches `title`
    and gives it the keyboard."""
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline and program.alive():
        ids = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid",
                              str(program.process.pid)] + (["--name", title] if title else []),
                             capture_output=True, text=True, check=False).stdout.split()
        if ids:
            subprocess.run(["xdotool", "windowfocus", "--sync", ids[-1]], check=False,
                           timeout=STEP_SECONDS)
            return True
        time.sleep(0.3)
    return False


def start_log_window(run, program):
    """From the program's start to its log window: the start-up dialog
    (Continue), the station set-up (Enter: Done) and "Open existing log?"
    (Yes)."""
    mark = program.mark
    run.start_said = []
    for title, key, heard in (("", "space", "Continue"),
                              ("Setup Information", "Return", "Call Sign"),
                              ("^Open existing log", "Return", "Yes")):
        if not wait_window(run, program, title):
            return False
        run.start_said += run.listen(mark, title, until=heard)
        mark = run.session.mark()
        subprocess.run(["xdotool", "key", key], check=False)
    if not wait_window(run, program, "ZQ State QSO Party Contest Log"):
        return False
    run.listen(mark, "log window", until="Call text")
    # The row is typed into once the call box has the keyboard.
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline and program.alive():
        run.focus_newest_window()
        if focused_name(program) == "Call":
            return True
        time.sleep(0.3)
    return False


def main():
    args = [a for a in sys.argv[1:] if not a.startswith("--")]
    show = "--show" in sys.argv
    if len(args) != 2:
        print(__doc__)
        return 2
    zqlog, source = (os.path.abspath(a) for a in args)
    for tool in TOOLS:
        if shutil.which(tool) is None:
            log("SKIP: %s is not installed" % tool)
            return SKIP
    window = os.environ.get("ZQ_ORCA_WINDOW")
    if window is None:
        return both_windows()
    root = os.environ["ZQ_ORCA_ROOT"]
    session = Session(root, show)
    try:
        if not session.start_x():
            log("SKIP: Xvfb does not start")
            return SKIP
        if not session.start_orca():
            log("SKIP: Orca does not start")
            return SKIP
        run = Run(session)
        out_of_state = window == "Outfrm"
        program = Program(session, zqlog, source, window, out_of_state)
        try:
            scenario(run, program, window, out_of_state)
        finally:
            program.end()
        failed = run.report()
        return 1 if failed else 0
    finally:
        session.stop()


def both_windows():
    """Runs the checks of each window at the same time, each in a session
    of its own (bus with its accessibility bus, home and runtime folder, X
    server, Orca), so that runs never meet; prints each one's output."""
    runs = []
    lock = tempfile.NamedTemporaryFile(prefix="zq-orca-pace-")
    for window in ("Outfrm", "Infrm"):
        root = tempfile.mkdtemp(prefix="zq-orca-")
        env = dict(os.environ, ZQ_ORCA_WINDOW=window, ZQ_ORCA_ROOT=root,
                   ZQ_ORCA_PACE_LOCK=lock.name)
        for k in ("DBUS_SESSION_BUS_ADDRESS", "AT_SPI_BUS_ADDRESS", "DISPLAY", "WAYLAND_DISPLAY"):
            env.pop(k, None)
        for k, sub in (("HOME", "home"), ("XDG_RUNTIME_DIR", "runtime"),
                       ("XDG_CACHE_HOME", "home/.cache"), ("XDG_CONFIG_HOME", "home/.config"),
                       ("XDG_DATA_HOME", "home/.local/share")):
            env[k] = os.path.join(root, sub)
            os.makedirs(env[k], mode=0o700, exist_ok=True)
        output = tempfile.TemporaryFile()
        process = subprocess.Popen(["dbus-run-session", "--", PYTHON] + sys.argv, env=env,
                                   stdout=output, stderr=subprocess.STDOUT)
        runs.append((root, output, process))
    codes = []
    for root, output, process in runs:
        codes.append(process.wait())
        output.seek(0)
        for line in output.read().decode("utf-8", "replace").splitlines():
            # The session bus's own chatter.
            if not line.startswith(("dbus-daemon[", "SpiRegistry daemon")):
                log(line)
        if os.environ.get("ZQ_ORCA_KEEP") != "1":
            shutil.rmtree(root, ignore_errors=True)
        else:
            log("kept:", root)
    if any(c not in (0, SKIP) for c in codes):
        return 1
    return SKIP if SKIP in codes else 0


def program_object(program, test, show, *args):
    """What `show` (a Python expression of the found object `o`) prints for
    the first object of the program's accessible tree, depth first, for
    which `test` (an expression of `o` and `depth`) holds: asked through
    pyatspi in a process of its own, so that a bus that stalls stalls the
    step, not the test.  "" when there is none."""
    script = (
        "import pyatspi, sys\n"
        "pid, args = int(sys.argv[1]), sys.argv[2:]\n"
        "def find(o, depth=0):\n"
        "    if o is None or depth > 40: return None\n"
        "    try:\n"
        f"        if {test}: return o\n"
        "        if not o.getState().contains(pyatspi.STATE_SHOWING) and depth > 1: return None\n"
        "        for c in o:\n"
        "            r = find(c, depth + 1)\n"
        "            if r is not None: return r\n"
        "    except Exception: return None\n"
        "    return None\n"
        "for app in pyatspi.Registry.getDesktop(0):\n"
        "    try:\n"
        "        if app.get_process_id() != pid: continue\n"
        "    except Exception: continue\n"
        "    o = find(app)\n"
        f"    if o is not None: print({show}); break\n")
    out = subprocess.run([PYTHON, "-c", script, str(program.process.pid), *args],
                         capture_output=True, text=True, timeout=STEP_SECONDS, check=False)
    return out.stdout.strip()


def sync_program(program):
    """Returns once the program has answered a question on the
    accessibility bus: it answers from its event loop, after the keys typed
    before it, so its events of those keys are on their way to Orca."""
    program_object(program, "depth == 0", "o.name")


def focused_name(program):
    """The name of the object that has the focus in the program, as the
    accessibility bus reports it (what the operator would type into)."""
    return program_object(
        program,
        "o.getState().contains(pyatspi.STATE_FOCUSED) and o.getRole() == pyatspi.ROLE_TEXT",
        "o.name")


def focused_text(program):
    """The text of the text box that has the focus in the program."""
    return program_object(
        program,
        "o.getState().contains(pyatspi.STATE_FOCUSED) and o.getRole() == pyatspi.ROLE_TEXT",
        "o.queryText().getText(0, -1)")


def cell_centre(program, text):
    """The screen point at the middle of the program's item showing `text`
    (a contact of the list, read "K2XYZ, Band 20, ..."; a spot), or None."""
    parts = program_object(
        program,
        "o.getRole() in (pyatspi.ROLE_TABLE_CELL, pyatspi.ROLE_LIST_ITEM,"
        " pyatspi.ROLE_TREE_ITEM) and (o.name == args[0] or o.name.startswith(args[0] + ', '))",
        "(lambda r: f'{r.x + r.width // 2} {r.y + r.height // 2}')"
        "(o.queryComponent().getExtents(pyatspi.DESKTOP_COORDS))",
        text).split()
    return (int(parts[0]), int(parts[1])) if len(parts) == 2 else None


CONTACT_SPOKEN = re.compile(r"\b([A-Z0-9/]+), Band \d+, Mode \w+, \d\d/\d\d \d\d:\d\d")
BOX_SPOKEN = re.compile(r"^\s*(.+?) text\.?$")


def boxes_named(said):
    """The boxes Orca named as it read them ("RS(T) R text."), in order."""
    names = []
    for s in said:
        m = BOX_SPOKEN.match(s)
        if m:
            names.append(m.group(1).strip())
    return names


def check_named(run, name, said, expected_box, program, moved=True):
    """The last box Orca named is `expected_box`, and that box has the
    focus.  `moved`: the focus came to the box in this step, so Orca named
    it in this step; else the box may have been named before (the focus
    stayed in it)."""
    focus = focused_name(program)
    named = boxes_named(said)
    last = named[-1] if named else (None if moved else run.locus)
    run.check(name, last == expected_box and focus == expected_box, said,
              "last box named %r with the focus in it (focus: %r, last named: %r)"
              % (expected_box, focus, last))


def check_said(run, name, said, text):
    run.check(name, said_text(said, text), said, "%r said" % text)


def wait_logged(program, call):
    deadline = time.monotonic() + STEP_SECONDS
    while time.monotonic() < deadline:
        if ('"%s"' % call) in program.log():
            return True
        time.sleep(0.2)
    return False


def check_logged(run, name, said, program, call):
    logged = wait_logged(program, call)
    run.check(name, logged and said_text(said, call + " logged"), said,
              "%s in log.txt (%s), and %r said" % (call, logged, call + " logged"))


def scenario(run, program, name, out_of_state):
    log("== %s" % name)
    run.program = program
    v = name + ": "
    if not start_log_window(run, program):
        run.check(v + "the log window opens", False, [], "the log window")
        return
    run.check(v + "the start is heard without the logo's caption", not said_text(run.start_said, "Form3"),
              run.start_said, "no 'Form3'")
    county = "County" if out_of_state else "ZQ County"
    sent = "RS(T) S" if out_of_state else "RS(T) Sn"
    v = name + ": "

    # A contact typed through the row, each box named as it is reached.
    run.keys(text="K2XYZ")
    check_named(run, v + "Tab from the call box names RS(T) R", run.keys("Tab"), "RS(T) R", program)
    if not out_of_state:
        check_named(run, v + "Tab names the state box", run.keys("Tab"), "St / Prv / Country",
                    program)
        run.keys(text="ZQ")
    said = run.keys("Tab")
    check_named(run, v + "Tab names the county box", said, county, program)
    if not out_of_state:
        # With ZQ in the state box the county box's hint does not apply.
        run.check(v + "the county box's hint is not read with ZQ entered",
                  not said_text(said, HINT), said, "no %r" % HINT)
    run.keys(text="ALDB")
    check_named(run, v + "Tab names RS(T) S", run.keys("Tab"), sent, program)
    said = run.keys("Return", until="K2XYZ logged")
    check_logged(run, v + "a contact logged", said, program, "K2XYZ")

    # In-state: a state outside Carvonia has no county; Tab from the state
    # box passes the county by.
    if not out_of_state:
        run.keys(text="K3XYZ")
        run.keys("Tab", "Tab")
        run.keys(text="NY")
        check_named(run, v + "Tab from the state box with NY names RS(T) Sn", run.keys("Tab"),
                    sent, program)
        said = run.keys("Return", until="K3XYZ logged")
        check_logged(run, v + "a contact from NY logged", said, program, "K3XYZ")

    # The duplicate: warned while typed and after Space.
    check_said(run, v + "Possible Duplicate! spoken while the call is typed",
               run.keys(text="W1AW", until="Possible Duplicate!"), "Possible Duplicate!")
    said = run.keys("space", until="Duplicate")
    if out_of_state:
        # The warning; the contact is refused when it is logged.
        check_said(run, v + "Duplicate Unless Rover! spoken after Space", said,
                   "Duplicate Unless Rover!")
        check_named(run, v + "after Space on a duplicate RS(T) R is named", said, "RS(T) R",
                    program)
        said = run.keys("Return", until="Duplicate W1AW")
    check_said(run, v + "the duplicate refused and spoken", said, "Duplicate W1AW")
    # Out-of-state the focus went on to RS(T) R and comes back, and Orca
    # names the call box; in-state it stays in the call box, which the
    # program names: the keys go there.
    if out_of_state:
        check_named(run, v + "after the duplicate Orca has the call box", said, "Call", program)
    else:
        focus = focused_name(program)
        run.check(v + "after the duplicate Orca has the call box",
                  focus == "Call" and "notification Call." in said, said,
                  "'notification Call.' said with the focus in the call box (focus: %r)" % focus)

    # A county that is none, typed on at once: keys typed within the lock
    # after a duplicate are held until its end, and heard then.
    run.keys(text="K4XYZ")
    run.keys("Tab", "Tab")
    if not out_of_state:
        run.keys(text="ZQ")
        run.keys("Tab")
    run.keys(text="XX")
    said = run.keys("Return", until="is not a valid county!")
    check_said(run, v + "an invalid county spoken", said, "is not a valid county!")
    run.check(v + "the invalid county is heard without the county box's hint",
              not said_text(said, HINT), said, "no %r" % HINT)
    run.keys("BackSpace", "BackSpace")
    run.keys(text="ALDB")
    check_logged(run, v + "the corrected contact logged",
                 run.keys("Return", until="K4XYZ logged"), program, "K4XYZ")

    # Word navigation in the call box; the program answers afterwards.
    # Ctrl is held until Orca has read the word: Orca takes a caret move for
    # word navigation by the keys held when it comes to the move, which on a
    # busy machine may be after a Ctrl let go at once.
    run.keys(text="K5XYZ")
    mark = run.session.mark()
    run.focus_newest_window()
    subprocess.run(["xdotool", "keydown", "Control_L"], check=False)
    try:
        subprocess.run(["xdotool", "key", "Left"], check=False)
        said = run.listen(mark, "ctrl+Left", until="K5XYZ")
    finally:
        subprocess.run(["xdotool", "keyup", "Control_L"], check=False)
    run.keys("End", "Tab", "Tab")
    if not out_of_state:
        run.keys(text="ZQ")
        run.keys("Tab")
    run.keys(text="ALDB")
    run.keys("Return")
    logged = wait_logged(program, "K5XYZ") and program.alive()
    run.check(v + "word navigation in the call box", logged and said_text(said, "K5XYZ"), said,
              "the word read, and the contact logged afterwards (%s)" % logged)

    edit_dialog(run, program, v)
    where_am_i(run, program, v, out_of_state)
    contact_list(run, program, v)
    menus_and_notices(run, program, v)
    spot_by_keyboard(run, program, v)
    with pace_turn():
        pace(run, program, v, out_of_state)


HINT = "to enable the County field"


def check_where_am_i(run, name, program, box):
    """Orca's where-am-I (KP_Enter) in `box`, which has the focus, reads the
    box's own text and no selection of another box."""
    text = focused_text(program)
    focus = focused_name(program)
    said = run.keys("KP_Enter", label="where am I in " + box)
    own = said_text(said, text) if text else False
    foreign = any(re.search(r"\b59 selected", s) for s in said) and text != "59"
    run.check(name, focus == box and own and not foreign, said,
              "the text %r of %r read (focus: %r) and no other box's \"59 selected\""
              % (text, box, focus))


def where_am_i(run, program, v, out_of_state):
    """Where-am-I in RS(T) R, the state box and the county box of a contact
    under way, with the default report 59 offered in the boxes beside."""
    run.keys(text="K6XYZ")
    run.keys("Tab")
    run.keys(text="57")
    check_where_am_i(run, v + "where am I in RS(T) R", program, "RS(T) R")
    if not out_of_state:
        run.keys("Tab")
        run.keys(text="NY")
        check_where_am_i(run, v + "where am I in the state box", program, "St / Prv / Country")
        run.keys("BackSpace", "BackSpace")
        run.keys(text="ZQ")
    run.keys("Tab")
    run.keys(text="ALDB")
    check_where_am_i(run, v + "where am I in the county box", program,
                     "County" if out_of_state else "ZQ County")
    check_logged(run, v + "the contact of the where-am-I checks logged",
                 run.keys("Return", until="K6XYZ logged"), program, "K6XYZ")


def contact_list(run, program, v):
    """The contact list entered from the empty row: the chosen contact heard
    on entering, at each move and at the end; a contact deleted by keyboard
    (Tab to Delete Contact, Space, Space for Yes) heard before and after."""
    said = run.keys("shift+Tab", label="into the list")
    run.check(v + "entering the list names the chosen contact",
              any(re.search(r"\b[A-Z0-9]+, Band 20, Mode PH, \d\d/\d\d \d\d:\d\d", s)
                  for s in said), said, "'<call>, Band 20, Mode PH, <date time>' said")
    # Down three times, a key each 100 ms: the program gives each move its
    # own focus event, however late it takes the keys; Orca says no contact
    # twice and says the one the focus comes to.  Orca speaks a row only if
    # it still has the focus when Orca takes its event: a move is heard
    # when Orca is less than a key behind, as on a quiet machine.
    mark = run.session.mark()
    run.focus_newest_window()
    subprocess.run(["xdotool", "key", "--delay", "100", "Down", "Down", "Down"], check=False)
    said = run.listen(mark, "Down Down Down")
    told = rows_given_focus(run.session, mark, run.session.mark())
    heard = [m.group(1) for s in said for m in [CONTACT_SPOKEN.search(s)] if m]
    log("%slist moves: %d told, %d heard (%s)" % (v, len(told), len(heard), " ".join(heard)))
    run.check(v + "three moves in the list, 100 ms apart, each told once",
              len(told) == 3 and len(set(told)) == 3, said,
              "a focus event for each of three rows (told: %s)" % " ".join(told))
    run.check(v + "three moves in the list: no contact said twice, the last one said",
              len(heard) == len(set(heard)) and bool(told) and heard[-1:] == told[-1:]
              and set(heard) <= set(told), said,
              "contacts of the moves, each once, ending with %r" % (told[-1] if told else None))
    said = run.keys("KP_Enter", label="where am I in the list")
    run.check(v + "where am I in the list reads the contact",
              bool(heard) and any(heard[-1] + "," in s for s in said)
              and not said_text(said, "table cell"), said,
              "the contact %r read, no table cell" % (heard[-1] if heard else None))
    said = run.keys("ctrl+End")
    run.check(v + "Ctrl+End in the list names the last contact", said_text(said, "W1AW, Band 20"),
              said, "'W1AW, Band 20' said")
    said = run.keys("Down")
    run.check(v + "Down at the end of the list names the contact again",
              said_text(said, "W1AW, Band 20"), said, "'W1AW, Band 20' said")
    run.keys("Tab", "Tab")
    said = run.keys("space", until="Delete W1AW")
    run.check(v + "the delete question names the contact", said_text(said, "Delete W1AW, Band 20")
              and said_text(said, "Are you sure?"), said, "'Are you sure?' and 'Delete W1AW' said")
    said = run.keys("space", until="deleted")
    gone = '"W1AW"' not in program.log()
    run.check(v + "the deletion is heard", gone and said_text(said, "W1AW, Band 20")
              and said_text(said, "deleted"), said,
              "W1AW gone from log.txt (%s), 'W1AW ... deleted' said" % gone)


def menus_and_notices(run, program, v):
    """Alt+F and Alt+B name the menu and its item with the focus; a band
    chosen in the menu and Log "Time On" (Alt+L) are heard."""
    # While a menu is open the keyboard stays where it is.
    said = run.keys("alt+f", until="New", refocus=False)
    run.check(v + "Alt+F names the File menu and New", said_text(said, "File")
              and said_text(said, "New"), said, "'File' and 'New' said")
    run.keys("Escape", refocus=False)
    said = run.keys("alt+b", until="160", refocus=False)
    run.check(v + "Alt+B names the Band menu and 160", said_text(said, "Band")
              and said_text(said, "160"), said, "'Band' and '160' said")
    said = run.keys("Down", "Down", "Return", until="Band 40", refocus=False)
    check_said(run, v + "a band chosen in the menu is heard", said, "Band 40")
    said = run.keys("alt+l", until="Time O") + run.keys("alt+l", until="Time O")
    run.check(v + "Log Time On and Time Off are heard", said_text(said, "Time On")
              and said_text(said, "Time Off"), said, "'Time On' and 'Time Off' said")


def edit_dialog(run, program, v):
    """The edit dialog, opened by a right click on a contact of the list: an
    invalid county is heard as its "Invalid!" appears; Esc leaves the
    contact as it was."""
    before = program.log()
    point = cell_centre(program, "K2XYZ")
    if point is None:
        run.check(v + "the edit dialog opens", False, [], "the contact K2XYZ in the list")
        return
    mark = run.session.mark()
    subprocess.run(["xdotool", "mousemove", "--sync", str(point[0]), str(point[1]),
                    "click", "3"], check=False)
    opened = wait_window(run, program, "^Edit Contact Entry")
    said = run.listen(mark, "right click on K2XYZ", until="Callsign")
    run.check(v + "the edit dialog opens", opened, said, "the window Edit Contact Entry")
    if not opened:
        return
    run.keys("Tab", "Tab")
    in_county = focused_name(program)
    said = run.keys(text="XX", label="XX in the county box")
    said = run.keys("Tab", until="Invalid!")
    run.check(v + "Invalid! spoken in the edit dialog", in_county == "County"
              and said_text(said, "Invalid!"), said,
              "'Invalid!' said after XX in the county box (focus was in %r)" % in_county)
    run.keys("Escape")
    deadline = time.monotonic() + STEP_SECONDS
    while time.monotonic() < deadline and subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--pid", str(program.process.pid),
             "--name", "^Edit Contact Entry"], capture_output=True, check=False).stdout.strip():
        time.sleep(0.2)
    run.check(v + "Esc leaves the edited contact as it was", program.alive()
              and program.log() == before, [], "log.txt unchanged after Esc")


def focused_object_name(program):
    """The name of the first object with the focus, depth first: a list
    rather than its row."""
    return program_object(program, "o.getState().contains(pyatspi.STATE_FOCUSED)", "o.name")


def spot_by_keyboard(run, program, v):
    """A spot of the cluster taken by Enter on the spot list with the row
    empty: the call goes into the call box, which Orca names with it."""
    run.keys("ctrl+d", label="Ctrl+D: the spotting window")
    if not wait_window(run, program, "DX Spotting Setup"):
        run.check(v + "a spot taken by Enter", False, [], "the spotting window")
        return
    run.keys("alt+d", label="Done")
    deadline = time.monotonic() + START_SECONDS
    while time.monotonic() < deadline and cell_centre(program, "JA1ABC") is None:
        time.sleep(0.5)
    # Shift+Tab from the empty row round the window to the spot list.
    mark = run.session.mark()
    for _ in range(40):
        if focused_object_name(program) == "DX Spots":
            break
        subprocess.run(["xdotool", "key", "shift+Tab"], check=False)
        time.sleep(0.3)
    on_list = focused_object_name(program) == "DX Spots"
    said = run.listen(mark, "into the spot list", until="JA1ABC")
    run.check(v + "entering the spot list reads a spot", on_list and said_text(said, "JA1ABC"),
              said, "'JA1ABC' said as the list is entered (reached: %s)" % on_list)
    said = run.keys("Return", until="JA1ABC")
    text = focused_text(program)
    run.check(v + "a spot taken by Enter", on_list and text == "JA1ABC"
              and focused_name(program) == "Call" and said_text(said, "JA1ABC"), said,
              "Enter on the spot list (reached: %s) puts JA1ABC into the call box (%r), "
              "heard" % (on_list, text))


# ---------------------------------------------------------------------------
# A fast operator beside a busy machine

PACE_CONTACTS = 20
PACE_KEY_MS = 40
PACE_GAP_SECONDS = 0.5
STREAM_KEY_MS = 70
# Bound of the wait for every notice of a stream: Orca behind a loaded
# machine catches up; a notice it dropped never comes.
PACE_HEARD_SECONDS = 180
BUSY_LOOPS = int(os.environ.get("ZQ_ORCA_BUSY_LOOPS", "12"))
# A busy loop ends by itself after this, should the test be killed first.
BUSY_BOUND_SECONDS = 300
# The calls of the pace run: none begins another, none was worked before.
PACE_CALLS = ["N%dP%s" % (i % 10, "QRSTUVWXYZ"[i // 10] + "ABCDEFGHIJ"[i % 10])
              for i in range(PACE_CONTACTS)]
EVENT_LINE = re.compile(r" - EVENT MANAGER: (\S+) for .* in \[application \| ([^\]]*)\] \(")


class BusyLoops:
    """`n` processes that only spin, each ended by its own id at the end
    (and by itself after BUSY_BOUND_SECONDS)."""

    def __init__(self, n):
        self.processes = [
            subprocess.Popen(["timeout", str(BUSY_BOUND_SECONDS), "sh", "-c", "while :; do :; done"],
                             start_new_session=True)
            for _ in range(n)]

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        for p in self.processes:
            try:
                os.killpg(p.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
            p.wait()


class pace_turn:
    """The two windows' pace runs one after the other (each beside its own
    busy loops), through a lock file both runs are given."""

    def __enter__(self):
        self.f = None
        path = os.environ.get("ZQ_ORCA_PACE_LOCK")
        if path:
            import fcntl
            self.f = open(path, "a")
            fcntl.flock(self.f, fcntl.LOCK_EX)
        return self

    def __exit__(self, *exc):
        if self.f:
            self.f.close()


FOCUSED_ROW = re.compile(r" - EVENT MANAGER: object:state-changed:focused for \[list item \| "
                         r"([A-Z0-9/]+), Band [^\]]*\] in \[application \| (?!orca)[^\]]*\] \(1,")


def record_between(session, mark, end):
    """The lines of Orca's record between two marks."""
    with open(session.debug_path, "rb") as f:
        f.seek(mark)
        return f.read(end - mark).decode("utf-8", "replace").splitlines()


def rows_given_focus(session, mark, end):
    """The calls of the contact list's rows that got the focus between two
    marks of Orca's record, in order, as the program told Orca."""
    return [m.group(1) for line in record_between(session, mark, end)
            for m in [FOCUSED_ROW.search(line)] if m]


def events_from(session, mark, end):
    """The accessibility events from the program that reached Orca between
    two marks of its record, by type."""
    kinds = {}
    for line in record_between(session, mark, end):
        m = EVENT_LINE.search(line)
        if m and m.group(2) != "orca":
            kinds[m.group(1)] = kinds.get(m.group(1), 0) + 1
    return kinds


def wait_said(run, mark, texts, label):
    """Waits (bounded) until Orca has said every one of `texts` (each
    substring once at least) after `mark`, and then until its queue is
    empty; returns what it said and when it said the last of them."""
    said = []
    deadline = time.monotonic() + PACE_HEARD_SECONDS
    heard_at = None
    while time.monotonic() < deadline:
        mark, new = run.session.spoken_since(mark)
        if new:
            said += new
            if all(said_text(said, t) for t in texts):
                heard_at = time.monotonic()
                break
        time.sleep(0.05)
    if heard_at is not None:
        # Anything Orca still says about the stream follows at once.
        said += run.listen(mark, label + " (rest)", refocus=False)
    if run.session.show:
        log("  [%s] ->" % label, " | ".join(said) if said else "(nothing)")
    return said, heard_at


def type_stream(run, keys, delay_ms):
    """Presses `keys` (key names, as row_keys gives them) in one xdotool
    command, a key each `delay_ms`."""
    run.focus_newest_window()
    subprocess.run(["xdotool", "key", "--delay", str(delay_ms)] + keys, check=False,
                   timeout=STEP_SECONDS * 4)


def row_keys(call, county, out_of_state):
    """The keys of a whole contact from the call box: the reports as
    offered, the county typed, Enter in the report sent."""
    keys = list(call) + ["Tab", "Tab"]
    if not out_of_state:
        keys += ["Z", "Q", "Tab"]
    return keys + list(county) + ["Tab", "Return"]


def pace(run, program, v, out_of_state):
    """20 contacts typed at 40 ms a key, 0.5 s apart, beside busy loops,
    every fifth first refused (a county that is none) and then mended:
    every contact's "logged" notice and every refusal heard once, Orca done
    soon after the last key.  Then a duplicate and a rover typed in one
    stream at 70 ms a key: the warnings, the refusal and the rover's
    contact heard."""
    # Logged on (the button offers Time Off), the row empty, the call box
    # with the keyboard.
    button = program_object(program, "o.getRole() == pyatspi.ROLE_PUSH_BUTTON and 'Time O' in o.name",
                            "o.name")
    if "Time On" in button:
        run.keys("alt+l", until="Time On")
    # Phone, as the contacts before (the spot taken chose CW).
    run.keys("alt+m", until="Mode menu", refocus=False)
    run.keys("p", refocus=False)
    deadline = time.monotonic() + STEP_SECONDS
    while time.monotonic() < deadline and not (focused_name(program) == "Call"
                                               and focused_text(program) == ""):
        run.keys("alt+c", label="Clear")
    refused = 0
    with BusyLoops(BUSY_LOOPS):
        start = run.session.mark()
        for i, call in enumerate(PACE_CALLS):
            if i % 5 == 4:
                type_stream(run, row_keys(call, "XX", out_of_state)
                            + ["BackSpace", "BackSpace", "A", "L", "D", "B", "Return"], PACE_KEY_MS)
                refused += 1
            else:
                type_stream(run, row_keys(call, "ALDB", out_of_state), PACE_KEY_MS)
            if i + 1 < len(PACE_CALLS):
                time.sleep(PACE_GAP_SECONDS)
        last_key = time.monotonic()
        notices = [c + " logged" for c in PACE_CALLS]
        said, heard_at = wait_said(run, start, notices, "the pace run")
        end = run.session.mark()
        kinds = events_from(run.session, start, end)
    logged = sum(1 for c in PACE_CALLS if ('"%s"' % c) in program.log())
    counts = {c: sum(1 for s in said if (c + " logged") in s) for c in PACE_CALLS}
    refusals = sum(1 for s in said if "is not a valid county!" in s)
    events = sum(kinds.values())
    lag = (heard_at - last_key) if heard_at else None
    log("%space run: %d of %d logged, %d notices heard, %d of %d refusals heard; "
        "%d accessibility events from the program (%.1f a contact): %s; Orca done %s after "
        "the last key" % (v, logged, len(PACE_CALLS), sum(1 for n in counts.values() if n),
                          refusals, refused, events, events / len(PACE_CALLS),
                          ", ".join("%s %d" % kv for kv in sorted(kinds.items(),
                                                                  key=lambda kv: -kv[1])),
                          "%.2f s" % lag if lag is not None else "never"))
    run.check(v + "pace: every contact logged and its notice heard once",
              logged == len(PACE_CALLS) and all(n == 1 for n in counts.values()), said,
              "%d contacts in log.txt and each 'logged' once (heard: %s)"
              % (len(PACE_CALLS), counts))
    run.check(v + "pace: every refusal heard once", refusals == refused, said,
              "'is not a valid county!' said %d times" % refused)
    # How soon Orca is done is a measure, printed above, not a check: a
    # machine loaded beyond the busy loops (other builds) slows it.
    log("%space: Orca done within 1 s of the last key: %s" % (
        v, "yes" if lag is not None and lag <= 1.0 else "no"))

    # A duplicate of the first contact and a rover (the same station from
    # another county) typed as one stream.
    dup, rover = PACE_CALLS[0], PACE_CALLS[0]
    warning = "Duplicate Unless Rover!" if out_of_state else "Dupe if not rover!"
    with BusyLoops(BUSY_LOOPS):
        start = run.session.mark()
        type_stream(run, row_keys(dup, "ALDB", out_of_state) + row_keys(rover, "ASHC", out_of_state),
                    STREAM_KEY_MS)
        said, _ = wait_said(run, start, ["Duplicate " + dup, rover + " logged"],
                            "a duplicate and a rover")
    rovers = sum(1 for line in program.log().splitlines() if line.startswith('"%s"' % rover))
    run.check(v + "a duplicate and a rover in one stream: warnings, refusal and contact heard",
              said_text(said, "Possible Duplicate!") and said_text(said, warning)
              and sum(1 for s in said if ("Duplicate " + dup) in s) == 1
              and sum(1 for s in said if (rover + " logged") in s) == 1 and rovers == 2, said,
              "'Possible Duplicate!', %r, 'Duplicate %s' once and '%s logged' once said, the "
              "rover in log.txt (%d lines of %s)" % (warning, dup, rover, rovers, rover))


if __name__ == "__main__":
    sys.exit(main())
