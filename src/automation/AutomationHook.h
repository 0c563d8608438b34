#pragma once

// The automation hook lets a test program drive the running editor as a user would: it listens
// on a local socket, takes one command per line (click, drag, key, type, answer a dialog, read
// a control, take a screenshot) and answers each with one line. Gestures reach the window
// system as real mouse and key events. It exists only in builds made for the end-to-end tests.

namespace sonvirelle {

class TMainWindow;

// Starts the hook on the window when SONVIRELLE_AUTOMATION_SOCKET names a socket path; the
// socket is open to the user running the program only. Returns whether it listens.
bool StartAutomationHook(TMainWindow& window);

} // namespace sonvirelle
