#include "engine/core/FileSizeLimit.h"

#include <csignal>

namespace Vexel
{
namespace IO
{

void FailWritesPastSizeLimit()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace IO
} // namespace Vexel
