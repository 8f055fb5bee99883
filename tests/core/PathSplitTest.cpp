// A path's folder and its last name, split in one place for every file
// call that acts by a name in its folder: a table of paths, and a folder
// that only just fits its buffer (or does not) written exactly that far.
#include "engine/platform/PathSplit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

TEST(PathSplit, AFolderAndItsLastName)
{
    const struct
    {
        const char* path;
        const char* folder;
        const char* name;
    } cases[] = {
        {"state.sav", ".", "state.sav"},
        {"/state.sav", "/", "state.sav"},
        {"/home/pat/state.sav", "/home/pat", "state.sav"},
        {"saves/state.sav", "saves", "state.sav"},
        {"//state.sav", "/", "state.sav"},
        {"/home//state.sav", "/home/", "state.sav"},
        {"/", "/", ""},
        {"saves/", "saves", ""},
        {"/home/pat/", "/home/pat", ""},
        {".", ".", "."},
        {"..", ".", ".."},
        {"/home/..", "/home", ".."},
    };
    for (auto const& c : cases)
    {
        SCOPED_TRACE(c.path);
        char folder[64];
        const char* name = nullptr;
        ASSERT_EQ(Platform_SplitPath(c.path, folder, sizeof(folder), &name), 0);
        EXPECT_STREQ(folder, c.folder);
        EXPECT_STREQ(name, c.name);
        EXPECT_TRUE(name >= c.path && name <= c.path + std::strlen(c.path))
            << "the name lies within the path";
    }
    char folder[8];
    const char* name = nullptr;
    EXPECT_EQ(Platform_SplitPath("", folder, sizeof(folder), &name), ENOENT);
}

// A folder of n bytes fits a buffer of n + 1 (its terminator), and not one
// of n: nothing is written past the buffer either way.
TEST(PathSplit, AFolderThatDoesNotFitIsRefusedAndNothingIsWrittenPastTheBuffer)
{
    for (size_t length : {1u, 2u, 7u, 64u, 4095u})
    {
        SCOPED_TRACE(length);
        const std::string folderText = "/" + std::string(length - 1, 'f');
        const std::string path = folderText + "/name";
        for (size_t room : {length, length + 1})
        {
            std::vector<char> area(room + 16, '#');
            const char* name = nullptr;
            const int error = Platform_SplitPath(path.c_str(), area.data(), room, &name);
            for (size_t i = room; i < area.size(); ++i)
                ASSERT_EQ(area[i], '#') << "written past the buffer at " << i;
            if (room == length)
            {
                EXPECT_EQ(error, ENAMETOOLONG);
                continue;
            }
            ASSERT_EQ(error, 0);
            EXPECT_EQ(std::string(area.data()), length == 1 ? "/" : folderText);
            EXPECT_STREQ(name, "name");
        }
    }
}
