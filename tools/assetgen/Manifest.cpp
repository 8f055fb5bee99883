/*
 * Reads a line-based manifest text into atlases and tiles, then checks the tile layout.
 * ParseManifest clears the output and splits each line into words after dropping everything from
 * '#'. It accepts only "atlas" and "tile" entries, and a tile must name an atlas from an earlier
 * line. It sorts the tiles by id at the end. LoadManifest reads a whole file into ParseManifest.
 * ValidateManifest expects that sorted result and stops at the first broken rule, leaving its
 * message in error.
 */
#include "tools/assetgen/Manifest.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace AssetGen
{

std::string TileSpec::Arg(size_t i, std::string const& fallback) const
{
    // An index past the end yields the fallback, so recipes can read optional arguments without
    // checking args.size().
    return i < args.size() ? args[i] : fallback;
}

int TileSpec::IntArg(size_t i, int fallback) const
{
    if (i >= args.size())
        return fallback;
    char* end = nullptr;
    // The parse is base 10 and must use up the whole argument, so "12px" gives the fallback
    // instead of 12.
    long v = std::strtol(args[i].c_str(), &end, 10);
    return (end && *end == '\0') ? int(v) : fallback;
}

namespace
{

// A C++ identifier that starts with a capital, as the tile names are.
bool IsTileName(std::string const& name)
{
    // An empty name, or a first character that is lower-case, a digit or an underscore, is
    // refused. Only letters and digits pass the loop, so underscores are refused anywhere.
    if (name.empty() || !std::isupper(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            return false;
    return true;
}

bool ReadInt(std::istringstream& in, int& v, int lo, int hi)
{
    // The read goes into long long before the range test, so a huge value cannot wrap into range.
    // A missing word or a non-number fails the read and leaves v untouched.
    long long t;
    if (!(in >> t) || t < lo || t > hi)
        return false;
    v = int(t);
    return true;
}

} // namespace

bool ParseManifest(std::string const& text, Manifest& out, std::string& error)
{
    // On failure, out holds only the entries before the bad line, never leftovers from an earlier
    // call.
    out = Manifest();
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    auto fail = [&](std::string const& what)
    {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    while (std::getline(lines, line))
    {
        ++lineNo;
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string kind;
        // A line that is empty after the comment is stripped has no first word and is skipped.
        if (!(in >> kind))
            continue;
        if (kind == "atlas")
        {
            AtlasSpec a;
            std::string mode;
            if (!(in >> a.name) || !ReadInt(in, a.width, 1, 4096) || !ReadInt(in, a.height, 1, 4096) ||
                !(in >> mode))
                return fail("expected: atlas <name> <width> <height> <alpha|additive>");
            if (mode != "alpha" && mode != "additive")
                return fail("unknown atlas mode '" + mode + "'");
            a.alpha = mode == "alpha";
            // Names are compared exactly, so a repeated name is refused even if the sizes differ.
            for (auto const& other : out.atlases)
                if (other.name == a.name)
                    return fail("atlas '" + a.name + "' listed twice");
            out.atlases.push_back(a);
        }
        else if (kind == "tile")
        {
            TileSpec t;
            std::string atlas;
            // Only the range of id is checked here; ValidateManifest catches duplicate and missing
            // ids.
            if (!ReadInt(in, t.id, 0, Manifest::TileCount - 1) || !(in >> t.name) || !(in >> atlas) ||
                !ReadInt(in, t.x, 0, 4096) || !ReadInt(in, t.y, 0, 4096) || !ReadInt(in, t.w, 1, 4096) ||
                !ReadInt(in, t.h, 1, 4096) || !(in >> t.recipe))
                return fail("expected: tile <id 0..185> <name> <atlas> <x> <y> <w> <h> <recipe> [args]");
            // Only atlases parsed so far are searched, so an atlas line must come before every
            // tile that uses it. Otherwise t.atlas stays -1.
            for (size_t i = 0; i < out.atlases.size(); ++i)
                if (out.atlases[i].name == atlas)
                    t.atlas = int(i);
            if (t.atlas < 0)
                return fail("tile " + std::to_string(t.id) + " names unknown atlas '" + atlas + "'");
            std::string arg;
            while (in >> arg)
                t.args.push_back(arg);
            out.tiles.push_back(t);
        }
        else
            return fail("unknown entry '" + kind + "'");
    }
    // ValidateManifest relies on this order to check ids by position.
    std::sort(out.tiles.begin(), out.tiles.end(),
              [](TileSpec const& a, TileSpec const& b) { return a.id < b.id; });
    return true;
}

bool LoadManifest(std::string const& path, Manifest& out, std::string& error)
{
    // Binary mode keeps any '\r' line endings, which the whitespace-splitting reads in
    // ParseManifest skip.
    std::ifstream f(path, std::ios::binary);
    if (!f)
    {
        error = "cannot open " + path;
        return false;
    }
    std::stringstream ss;
    ss << f.rdbuf();
    return ParseManifest(ss.str(), out, error);
}

bool ValidateManifest(Manifest const& m, std::string& error)
{
    if (int(m.tiles.size()) != Manifest::TileCount)
    {
        error = "expected " + std::to_string(Manifest::TileCount) + " tiles, found " +
                std::to_string(m.tiles.size());
        return false;
    }
    // With exactly TileCount sorted tiles, tiles[i].id == i at every position proves each id
    // appears once. A duplicate id pushes some later position off by one.
    for (int i = 0; i < Manifest::TileCount; ++i)
        if (m.tiles[size_t(i)].id != i)
        {
            error = "tile id " + std::to_string(i) + " is missing or listed twice";
            return false;
        }
    for (auto const& t : m.tiles)
    {
        if (!IsTileName(t.name))
        {
            error = "tile " + std::to_string(t.id) + " has no name of capitals, letters and digits: '" +
                    t.name + "'";
            return false;
        }
        // Only lower ids are compared, so each pair of equal names is reported once, with the
        // earlier tile first.
        for (auto const& o : m.tiles)
            if (o.id < t.id && o.name == t.name)
            {
                error = "tiles " + std::to_string(o.id) + " and " + std::to_string(t.id) +
                        " are both named " + t.name;
                return false;
            }
    }
    for (auto const& t : m.tiles)
    {
        // t.atlas is always a valid index because ParseManifest refuses unknown atlases.
        AtlasSpec const& a = m.atlases[size_t(t.atlas)];
        std::string name = "tile " + std::to_string(t.id);
        // A whole-atlas tile starts at 0,0 and so has no gutter to check. Instead it must be the
        // only tile in its atlas.
        if (t.CoversAtlas(a))
        {
            for (auto const& o : m.tiles)
                if (o.id != t.id && o.atlas == t.atlas)
                {
                    error =
                        name + " covers atlas " + a.name + " but tile " + std::to_string(o.id) + " shares it";
                    return false;
                }
            continue;
        }
        // Gutter of one pixel inside the atlas on every side.
        if (t.x < 1 || t.y < 1 || t.x + t.w > a.width - 1 || t.y + t.h > a.height - 1)
        {
            // In a 256-wide atlas, x must be at least 1 and x + w at most 255. So x=1, w=254
            // passes, and x=1, w=255 fails.
            error = name + " leaves no 1-px gutter inside " + a.name;
            return false;
        }
        for (auto const& o : m.tiles)
        {
            if (o.id <= t.id || o.atlas != t.atlas)
                continue;
            // Gutters may not overlap either: rectangles grown by 1 stay apart.
            bool apart = t.x + t.w + 1 <= o.x - 1 || o.x + o.w + 1 <= t.x - 1 || t.y + t.h + 1 <= o.y - 1 ||
                         o.y + o.h + 1 <= t.y - 1;
            // Two gutter pixels must separate neighbours. A tile at x=1 with w=10 ends before
            // column 11, so a tile to its right needs o.x >= 13.
            if (!apart)
            {
                error = name + " overlaps tile " + std::to_string(o.id) + " (with gutters) in " + a.name;
                return false;
            }
        }
    }
    return true;
}

} // namespace AssetGen
