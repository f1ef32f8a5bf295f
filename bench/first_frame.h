#pragma once

// Watches the application for the first painted frame of a top-level window.
// Once that frame is painted and flushed, it writes one line to standard
// output,
//
//     first-frame <peak resident set in KiB>
//
// and ends the process at once, without tearing anything down: the start-up
// driver times the process from its start to that line.  Call after the
// QApplication exists and before the window is shown.
void reportFirstFrameAndQuit();
