// A new thread starts with its maker's file-system identity. A thread that
// acts as the save folder's owner (engine/platform/FolderOwner.h) must start
// none, or the new one would go on as that player with root's powers
// otherwise: every place of ours that starts a thread calls this first, and
// the game ends with one line rather than start one then.
#pragma once

namespace Vexel
{
namespace Threading
{

// what: the thread about to start, as the line names it ("a worker thread").
void CheckNotActingBeforeStart(const char* what);

} // namespace Threading
} // namespace Vexel
