// The signals that end the game the way closing its window does: SIGTERM,
// SIGINT (Ctrl-C) and SIGHUP (the terminal that started the game was
// closed). Each becomes one SDL_QUIT from PollEvent, so the event loop ends
// and the usual shutdown saves the game in progress, the preferences and the
// score tables. Without this SIGHUP would kill the process with nothing
// saved.
#pragma once

namespace Vexel
{
namespace Platform
{
namespace QuitSignals
{

// Installs the handlers. Call before SDL_Init, which then leaves SIGINT and
// SIGTERM to us. Main thread.
void Install();

// The number of a quit signal received since the last call, once; 0 when
// none came. Main thread (the handlers only record).
int Take();

} // namespace QuitSignals
} // namespace Platform
} // namespace Vexel
