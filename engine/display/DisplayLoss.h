// What happens when the X server goes away under the game (killed, or its
// session ended). Xlib then calls its I/O error handler on whichever thread
// made the failing call and exits the process if the handler returns; its
// own handler says only that the connection broke. Ours says one line (that
// the game in progress is saved only when one is), runs the game's save,
// and ends the process with status 1 without
// returning to Xlib, without touching the display (nothing on it works
// any more) and without the exit-time cleanup, which would reach for it.
#pragma once

namespace Vexel
{
namespace Platform
{
namespace DisplayLoss
{

// Exit status of a game whose display was lost.
const int kExitStatus = 1;

// Installs the handler. SIGPIPE is ignored from then on, for the whole
// process, so that a write finding the server gone fails with EPIPE and
// reaches the handler instead of ending the game unsaved (the score client's
// socket gains the same). save runs once, on the thread that found the
// connection gone, and must not touch the display, GL or SDL's video. Just
// before it, under the same limits, gameInProgress says whether the save
// keeps a game to resume: the display knows nothing of games. Call before
// SDL_Init: SDL's X11 driver chains its own handler to ours.
void Watch(void (*save)(), bool (*gameInProgress)());

} // namespace DisplayLoss
} // namespace Platform
} // namespace Vexel
