// Memory of the score tables: all 74 of them (64 levels, 9 stages, the
// endless modes), each read from a file holding 100 global entries, as after
// a long time online. Prints the heap bytes the tables hold (mallinfo2) and
// the growth of the peak resident size (getrusage). Runs in a private save
// folder and touches no network.
#include "bench/BenchSupport.h"
#include "engine/core/File.h"
#include "game/scores/ModeHighScores.h"
#include "game/scores/ScoreFile.h"
#include "tests/support/TempDirectory.h"

#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
using Vexel::Bench::PeakResidentBytes;
// Stands in for the game's host: a fixed clock and no score service, so each table can only fill
// itself from the score file written below.
class OfflineHost : public IScoreTableHost
{
public:
    double Now() override { return 1.3e9; }
    IScoreService* CreateService() override { return nullptr; }
};

struct Table
{
    const char* name;
    int16_t mode;
};
} // namespace

int main()
{
    // The folder is created per run, and an empty path means it could not be made, so the
    // benchmark quits with status 1 before writing anything.
    const TempDirectory folder("score-bench");
    if (folder.Path().empty())
        return 1;
    // Set before any file name is built, so every score file is written to and read from the
    // private folder; the 1 replaces any value already set.
    setenv("XDG_DATA_HOME", folder.Path().c_str(), 1);

    // 64 level modes (1000 to 1063), 9 stage modes (2000 to 2008) and one endless mode (3000) give
    // the 74 tables.
    std::vector<Table> tables;
    for (int i = 0; i < 64; i++)
        tables.push_back({"level", int16_t(1000 + i)});
    for (int i = 0; i < 9; i++)
        tables.push_back({"stage", int16_t(2000 + i)});
    tables.push_back({"infinite", 3000});

    size_t fileBytes = 0;
    for (Table const& table : tables)
    {
        ScoreFileRecord record;
        record.best.name = record.online.name = record.latest.name = "AAA";
        record.best.stats.score = record.online.stats.score = record.latest.stats.score = 5000;
        for (int i = 0; i < 100; i++)
        {
            HighScores::ScoreEntry entry;
            // Scores fall from 100000 down to 100000 - 99 * 37 = 96337, and names cycle through
            // AZZ to ZZZ and back to AZZ at i = 26.
            entry.stats.score = 100000 - i * 37;
            entry.stats.kills = 400 + i;
            entry.date = 1.3e9 + i;
            entry.name = std::string(1, char('A' + i % 26)) + "ZZ";
            record.global.push_back(entry);
        }
        // The serialized size is added up for the on-disk line printed at the end.
        const std::string bytes = WriteScoreFile(record);
        fileBytes += bytes.size();
        Vexel::IO::File::WriteAllBytes(ScoreFileName(table.name, table.mode), bytes.data(), bytes.size());
    }

    OfflineHost host;
    // The two readings bracket only the construction of the tables, so the file writing above is
    // left out of both figures.
    const double peakBefore = PeakResidentBytes();
    const size_t heapBefore = mallinfo2().uordblks;
    std::vector<std::unique_ptr<ModeHighScores>> made;
    for (Table const& table : tables)
        made.emplace_back(new ModeHighScores(table.name, table.mode, &host));
    const size_t heapAfter = mallinfo2().uordblks;
    const double peakAfter = PeakResidentBytes();

    // Adds up what the tables actually loaded, 74 * 100 = 7400 when every file was read whole.
    int entries = 0;
    for (auto const& table : made)
        entries += table->GetGlobalCount();
    printf("score tables: %zu tables, %d global entries\n", made.size(), entries);
    printf("heap held by the tables: %.1f KiB (%.0f bytes per table)\n",
           double(heapAfter - heapBefore) / 1024.0, double(heapAfter - heapBefore) / double(made.size()));
    printf("peak resident size: %.1f MiB before, %.1f MiB after (+%.1f KiB)\n", peakBefore / 1048576.0,
           peakAfter / 1048576.0, (peakAfter - peakBefore) / 1024.0);
    printf("score files on disk: %.1f KiB\n", double(fileBytes) / 1024.0);

    // The tables are destroyed here, while the host they point at is still alive.
    made.clear();
    return 0;
}
