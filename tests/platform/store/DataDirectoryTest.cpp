/*
 * Runs pairs of XDG_DATA_HOME and HOME through the data folder lookup: an absolute first value
 * wins, an empty or relative one falls back to HOME, and with both empty the result is an empty
 * path.
 */
#include <gtest/gtest.h>

#include "platform/store/DataDirectory.h"

namespace {

TEST(DataDirectoryTest, FollowsTheBaseDirectoryConvention) {
    struct Case {
        const char* xdgDataHome;
        const char* home;
        const char* expected;
    };
    const Case cases[] = {
        {"/data", "/home/p", "/data/zuzid"},
        {"", "/home/p", "/home/p/.local/share/zuzid"},
        {"relative/dir", "/home/p", "/home/p/.local/share/zuzid"},
        {"/data", "", "/data/zuzid"},
        {"", "", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Engine::ResolveDataDirectory(c.xdgDataHome, c.home), std::filesystem::path(c.expected))
            << "XDG_DATA_HOME=" << c.xdgDataHome << " HOME=" << c.home;
}

}  // namespace
