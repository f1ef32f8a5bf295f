# Starts Debian's Orca with its debug file written line by line.
#
#   python3 orca_line_buffered.py --debug-file FILE [orca's other options]
#
# Orca opens its debug file with Python's default buffering, so a line it
# has spoken may sit in memory for seconds before anyone can read it; a
# reader timing speech needs each line as it is written.  Everything else
# is Orca's own launcher, unchanged.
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
runpy.run_path("/usr/bin/orca", run_name="__main__")
