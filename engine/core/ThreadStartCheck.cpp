/*
 * Passes the thread's description on to Platform_EndIfActing, which makes the check.
 */
#include "engine/core/ThreadStartCheck.h"

#include "engine/platform/FolderOwner.h"

namespace Vexel
{
namespace Threading
{

void CheckNotActingBeforeStart(const char* what)
{
    Platform_EndIfActing(what);
}

} // namespace Threading
} // namespace Vexel
