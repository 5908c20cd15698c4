#pragma once

#include <QString>
#include <functional>

namespace zq {

// Opens the program's first window; false when start-up cannot go on.
bool startProgram();

// The whole run as main() makes it: the application object, the working
// folder's lock (a second copy on the same folder tells the operator and
// ends before it touches any file), the orderly end on SIGTERM, SIGINT and
// SIGHUP, the first window and the event loop.  `started` (tests) runs
// once the first window shows.  Returns the exit code.
int runProgram(int argc, char** argv, const std::function<void()>& started = {});

// Ends the run in order, from wherever the program is (an end signal, read
// from the event loop): every inner loop is left as its Cancel or close
// would leave it (a question, an input box, a file dialog, a window shown
// modally, a prompt hold, a keyed message, whose key line goes up), none
// starts any more, and every event loop is told to return.  Nothing is
// deleted yet: the handlers that ran those loops return into windows that
// are still there.
void endProgramInOrder();

// Stops every transmitter the program keys: the CW text left unsent goes,
// every playback stops, the WinKeyer's buffer is cleared, every raised key
// or push-to-talk line goes down and every keying port is released (the
// WinKeyer's link closes with its close bytes).  No unload step runs.
void stopTransmitting();

// The last steps of every end (Exit, the close box, an end signal, a failed
// start, a window that ends the program), once the event loop has
// returned: the transmitters stop (stopTransmitting), the work held for
// after a prompt hold and the hand-over of a "!" the keyer reached run (so
// that contact is logged), and nothing they start keys on.  After
// endProgramInOrder, every window then runs its unload steps (the WinKeyer
// gets its close bytes, serial ports and links close) and the log window
// saves the operating time and preferences as its Exit command does.  The
// unloaded windows are deleted.
void finishProgramEnd();

} // namespace zq
