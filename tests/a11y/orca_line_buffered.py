# Starts Debian's Orca for a test: its debug file written line by line, and
# no refusal to start beside another Orca of the same user.
#
#   python3 orca_line_buffered.py --debug-file FILE [orca's other options]
#
# Orca opens its debug file with Python's default buffering, so a line it
# has spoken may sit in memory for seconds before anyone can read it; a
# reader timing speech needs each line as it is written.
#
# Orca's launcher quits when pgrep finds another Orca of the user, say the
# one of the developer's own desktop.  That one listens on another
# accessibility bus than the test's private desktop, so the two never meet;
# a PID namespace of its own would hide it too, but cannot be made inside a
# chroot or a container.  Everything else is Orca's own launcher, unchanged.
import builtins
import runpy
import sys

debug_file = sys.argv[sys.argv.index("--debug-file") + 1]
_open = builtins.open


def _open_line_buffered(file, mode="r", *args, **kwargs):
    if file == debug_file and "w" in mode:
        return _open(file, mode, buffering=1, encoding="utf-8")
    return _open(file, mode, *args, **kwargs)


builtins.open = _open_line_buffered
sys.argv[0] = "orca"
# Loaded, not run: its main() runs below, once the check is switched off in
# the globals it looks it up in.
launcher = runpy.run_path("/usr/bin/orca", run_name="orca_launcher")
launcher["main"].__globals__["otherOrcas"] = lambda: []
sys.exit(launcher["main"]())
