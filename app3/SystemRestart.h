// Restarting Windows, behind one function: the program links the real one,
// the tests a stand-in that only records the call.
#pragma once

// Asks Windows to restart now. Running programs close as at any restart,
// so they can still save their work (and one may refuse). False when the
// request was refused at once.
bool RestartWindows();
