#!/usr/bin/python3
"""Checks that the board's cursor cell tells a screen reader or a magnifier
where its frame is on the screen, in the screen's own pixels, at 100 % and
at 200 % as GNOME sets it for X11 programs (Xft.dpi 192).

    tests/support/a11y_session.sh /usr/bin/python3 cell_extents.py GAME_BINARY

Runs inside the private desktop of a11y_session.sh (an X server without a
window manager).  For each scale the game starts afresh; F6 puts the cursor
on the board and the arrows take it to column 5, row 4.  The cell's extents
on the screen (AT-SPI Component.GetExtents) must be exactly the pixels that
change when the frame goes (F6 again): the frame is the only thing on the
screen that F6 changes there.  What is under a point of the frame
(Component.GetAccessibleAtPoint), asked of the board and of the window,
must be that cell, told by its place.  At 200 % the board's lines must be two
pixels wide and as sharp as at 100 %: one colour over their whole width.
"""

import ctypes
import os
import signal
import subprocess
import sys
import time

os.environ["GDK_BACKEND"] = "x11"
os.environ["GDK_SCALE"] = "1"  # the screen's own pixels, whatever Xft.dpi says

import gi  # noqa: E402

gi.require_version("Atspi", "2.0")
gi.require_version("Gdk", "3.0")
import pyatspi  # noqa: E402
from gi.repository import Atspi, Gdk  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from orca_player import check, failures, log, role_name  # noqa: E402

TIMEOUT = 30  # seconds for anything the game should do, under load
COLUMN, ROW = 5, 4


def set_xft_dpi(dpi):
    """Sets the X resources the way GNOME's settings daemon does for X11
    programs: Xft.dpi 96 at 100 %, 192 at 200 %."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XChangeProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong,
                                    ctypes.c_int, ctypes.c_int, ctypes.c_char_p, ctypes.c_int]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        raise RuntimeError("cannot open the X display")
    resources = f"Xft.dpi:\t{dpi}\n".encode()
    xa_string, replace = 31, 0
    x11.XChangeProperty(display, x11.XDefaultRootWindow(display), x11.XInternAtom(display, b"RESOURCE_MANAGER", 0),
                        xa_string, 8, replace, resources, len(resources))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


def grab(rect):
    """The screen's pixels in rect (x, y, width, height), as rows of (r, g, b)."""
    x, y, width, height = rect
    Gdk.flush()
    pixbuf = Gdk.pixbuf_get_from_window(Gdk.get_default_root_window(), x, y, width, height)
    data, stride, channels = pixbuf.get_pixels(), pixbuf.get_rowstride(), pixbuf.get_n_channels()
    return [[tuple(data[row * stride + col * channels:row * stride + col * channels + 3]) for col in range(width)]
            for row in range(height)]


def game_app(pid):
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        desktop = pyatspi.Registry.getDesktop(0)
        for i in range(desktop.childCount):
            try:
                app = desktop.getChildAtIndex(i)
                if app is not None and app.get_process_id() == pid:
                    return app
            except Exception:
                pass
        time.sleep(0.1)
    return None


def find(obj, role, name, depth=8):
    if obj is None or depth < 0:
        return None
    try:
        if role_name(obj) == role and obj.name == name:
            return obj
        for i in range(obj.childCount):
            found = find(obj.getChildAtIndex(i), role, name, depth - 1)
            if found is not None:
                return found
    except Exception:
        return None
    return None


def safe_call(call):
    """What a call on a remote object returns, or None when it fails."""
    try:
        return call()
    except Exception:  # noqa: BLE001 - a D-Bus error: nothing found
        return None


def place(obj):
    """A board cell's place as a screen reader's table commands tell it,
    "Spalte 5, Zeile 4", or what else the object is."""
    if obj is None:
        return "nothing"
    try:
        if role_name(obj) != "table cell":
            return f"the {role_name(obj)} '{obj.name}'"
        table, index = obj.parent.queryTable(), obj.getIndexInParent()
        return f"Spalte {table.getColumnAtIndex(index) + 1}, Zeile {table.getRowAtIndex(index) + 1}"
    except Exception as error:  # noqa: BLE001 - gone meanwhile
        return f"an object that is gone ({error})"


def wait_until(what, predicate):
    deadline = time.monotonic() + TIMEOUT
    while not predicate():
        if time.monotonic() > deadline:
            return check(False, f"{what} within {TIMEOUT} s")
        time.sleep(0.05)
    return True


def keys(*names):
    subprocess.run(["xdotool", "key", "--delay", "40", *names], check=True, timeout=TIMEOUT)


def focused(cell):
    try:
        return cell.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def still(rect):
    """The pixels of rect once two grabs a little apart agree: the game has
    painted what it was asked to."""
    deadline = time.monotonic() + TIMEOUT
    last = grab(rect)
    while time.monotonic() < deadline:
        time.sleep(0.3)
        now = grab(rect)
        if now == last:
            return now
        last = now
    return last


def at_scale(game, scale):
    log(f"---- Xft.dpi {96 * scale}: scale {scale} ----")
    set_xft_dpi(96 * scale)
    env = dict(os.environ)
    for name in ("QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_FONT_DPI",
                 "QT_ENABLE_HIGHDPI_SCALING", "QT_SCALE_FACTOR_ROUNDING_POLICY", "XDG_CURRENT_DESKTOP"):
        env.pop(name, None)
    process = subprocess.Popen([game], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        app = game_app(process.pid)
        if not check(app is not None, "the game is on the accessibility bus"):
            return
        board = None
        deadline = time.monotonic() + TIMEOUT
        while board is None and time.monotonic() < deadline:
            board = find(app, "table", "Buchstabenfeld")
            time.sleep(0.1)
        if not check(board is not None, "the board is on the bus"):
            return
        subprocess.run(["xdotool", "search", "--sync", "--pid", str(process.pid), "--name", "^Kelmarinspiel$",
                        "windowfocus", "--sync"], capture_output=True, timeout=TIMEOUT)
        keys("F6", *(["Right"] * (COLUMN - 1)), *(["Down"] * (ROW - 1)))
        table = board.queryTable()
        cell = table.getAccessibleAt(ROW - 1, COLUMN - 1)
        if not wait_until(f"the cursor reached column {COLUMN}, row {ROW}", lambda: focused(cell)):
            return
        extents = cell.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        x, y, width, height = extents.x, extents.y, extents.width, extents.height
        log(f"the cursor cell's extents: {width} x {height} at ({x}, {y})")
        # The frame takes the cell's 17 pixels and one beyond on each side.
        check((width, height) == (19 * scale, 19 * scale), f"the extents are {19 * scale} pixels square")

        # The board's own extents, in the same pixels: the cell's frame lies
        # (COLUMN - 1) * 16 - 1 pixels right of the board's corner and
        # (ROW - 1) * 16 - 1 below it, and the board is 31 * 16 + 17 = 513
        # pixels square at scale 1.
        board_extents = board.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        expected = (x - ((COLUMN - 1) * 16 - 1) * scale, y - ((ROW - 1) * 16 - 1) * scale, 513 * scale, 513 * scale)
        got = (board_extents.x, board_extents.y, board_extents.width, board_extents.height)
        check(got == expected, f"the board's extents are {expected[2]} x {expected[3]} at ({expected[0]}, {expected[1]}): "
                               f"{got[2]} x {got[3]} at ({got[0]}, {got[1]})")
        # What a magnifier or Orca's mouse review finds under a point of the
        # screen: the cell whose frame is there, in the middle and near its
        # corner.  Asked of the board, and of the window, where a client
        # that knows only the pointer starts.  Before the first puzzle every
        # cell is named "leer", so the cell found is told by its place in
        # the table.
        window = next((w for w in (app.getChildAtIndex(i) for i in range(app.childCount))
                       if w is not None and w.name == "Kelmarinspiel"), None)
        check(window is not None, "the window is on the bus")
        for px, py in ((x + width // 2, y + height // 2), (x + 3 * scale, y + 3 * scale)):
            for asked, start in (("board", board), ("window", window)):
                found = safe_call(lambda: start.queryComponent().getAccessibleAtPoint(px, py, pyatspi.DESKTOP_COORDS))
                check(place(found) == f"Spalte {COLUMN}, Zeile {ROW}",
                      f"at ({px}, {py}) the {asked} has the cell of column {COLUMN}, row {ROW}: {place(found)}")

        # Around the extents, as far again on every side.
        area = (x - width, y - height, 3 * width, 3 * height)
        framed = still(area)
        keys("F6")
        if not wait_until("the board gave the focus back", lambda: not focused(cell)):
            return
        plain = still(area)
        changed = [(col, row) for row in range(len(framed)) for col in range(len(framed[row]))
                   if framed[row][col] != plain[row][col]]
        if not check(bool(changed), "the frame shows around the extents"):
            return
        left = min(c for c, _ in changed) + area[0]
        top = min(r for _, r in changed) + area[1]
        right = max(c for c, _ in changed) + area[0]
        bottom = max(r for _, r in changed) + area[1]
        log(f"the frame's pixels: {right - left + 1} x {bottom - top + 1} at ({left}, {top})")
        check((left, top, right - left + 1, bottom - top + 1) == (x, y, width, height),
              "the extents are exactly the frame's pixels")

        # The cell's left border line without the frame, across the middle
        # of the cell: 'scale' pixels of one colour, other colours on both
        # sides of it (the cells are empty before the first puzzle).
        middle = plain[height + height // 2]
        line_from = width + scale  # the frame's left edge lies a pixel beyond the line
        line = middle[line_from:line_from + scale]
        check(len(set(line)) == 1 and middle[line_from - 1] != line[0] and middle[line_from + scale] != line[0],
              f"the cell's border line is {scale} pixel(s) of one colour: {middle[line_from - 1:line_from + scale + 1]}")
    finally:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


def main():
    if len(sys.argv) != 2:
        log(f"usage: tests/support/a11y_session.sh /usr/bin/python3 {sys.argv[0]} GAME_BINARY")
        return 2
    Atspi.set_timeout(10000, 15000)
    Gdk.init([])
    for scale in (1, 2):
        at_scale(sys.argv[1], scale)
    if failures:
        log(f"FAIL: {len(failures)} check(s) failed")
        return 1
    log("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
