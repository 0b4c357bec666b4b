/*
 * Checks how a source path is shortened for display, with forward slashes in place of backslashes.
 */
#include "SFSE/ShownFileName.h"

#include <gtest/gtest.h>

namespace {

TEST(ShownFileName, CutsAfterTheFirstIncludeOrSrcFolder) {
    struct Case {
        const char* path;
        const char* shown;
    };
    // The folder name must match whole and in lower case, so mysrc and Src cut nothing and the
    // full path stays.
    const Case cases[] = {
        {R"(kit\src\SFSE\Host.cpp)", "SFSE/Host.cpp"},
        {R"(kit\include\REL/Table.h)", "REL/Table.h"},
        {R"(src\main.cpp)", "main.cpp"},
        {R"(a\include\b\src\c)", "b/src/c"},
        {R"(a\mysrc\b)", "a/mysrc/b"},
        {R"(a\Src\b)", "a/Src/b"},
        {R"(D:\build\glue.cpp)", "D:/build/glue.cpp"},
        {"a/./b/../src/c", "c"},
        {R"(a\\src\\\c)", "c"},
        {"/home/me/everthrust/src/REL/ID.cpp", "REL/ID.cpp"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SFSE::detail::shown_file_name(c.path), c.shown) << c.path;
    }
}

} // namespace
