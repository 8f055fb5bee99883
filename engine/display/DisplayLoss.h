// What happens when the X server goes away under the game (killed, or its
// session ended). Xlib then calls its I/O error handler on whichever thread
// made the failing call and exits the process if the handler returns; its
// own handler says only that the connection broke. Ours runs the game's
// save, says one line, and ends the process with status 1 without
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

// Installs the handler; save runs once, on the thread that found the
// connection gone, and must not touch the display, GL or SDL's video. Call
// before SDL_Init: SDL's X11 driver chains its own handler to ours.
void Watch(void (*save)());

} // namespace DisplayLoss
} // namespace Platform
} // namespace Vexel
