// A file size limit (ulimit -f) reached by a write sends SIGXFSZ, whose
// default action ends the process unsaid and leaves the writer's temporary
// behind. Ignored, the write fails with EFBIG instead, and the save is
// reported and retried like any other failed save.
#pragma once

namespace Vexel
{
namespace IO
{

// Call at the start of main of every program that saves files, before any
// thread starts.
void FailWritesPastSizeLimit();

} // namespace IO
} // namespace Vexel
