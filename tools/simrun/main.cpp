/*
 * Serves as the command-line entry for simrun. It makes file writes fail past a size limit, then
 * parses the arguments. A bad argument logs the error with the usage and exits 2; otherwise it
 * returns RunSimulation's 0 or 1, tracing to standard output.
 */
#include "engine/core/FileSizeLimit.h"
#include "engine/core/Log.h"
#include "tools/simrun/SimRun.h"

#include <iostream>

int main(int argc, char** argv)
{
    Vexel::IO::FailWritesPastSizeLimit();
    SimRunOptions options;
    std::string error;
    if (!ParseSimRunArguments(argc, argv, options, error))
    {
        Vexel::Log::Error("simrun", "%s", error.c_str());
        Vexel::Log::Info("simrun",
                         "usage: simrun --seed N --mode M [--level L] [--wave W] [--ticks T] [--every N] "
                         "[--script file] [--save-at K file] [--load file]");
        return 2;
    }
    return RunSimulation(options, std::cout);
}
