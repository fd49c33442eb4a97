// A folder that cannot be written must show up as failures, never as files written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "OutputDir.h"

TEST(OutputDir, UnwritableRootCountsFailures)
{
    char szTemplate[] = "/tmp/contentgen-blocker-XXXXXX";
    const int fd = mkstemp(szTemplate);
    ASSERT_GE(fd, 0);
    close(fd);
    // A plain file where the root folder should be: nothing below it can be created.
    contentgen::OutputDir out(szTemplate);
    contentgen::Canvas image(4, 4);
    EXPECT_FALSE(out.savePng("room/x.png", image));
    EXPECT_FALSE(out.saveText("room/x.plist", "text"));
    EXPECT_FALSE(out.saveBytes("sound/x.m4a", {1, 2, 3}));
    EXPECT_EQ(out.failures(), 3);
    EXPECT_EQ(out.written(), 0);
    std::filesystem::remove(szTemplate);
}

TEST(OutputDir, WritesBelowTheRootCreatingFolders)
{
    char szTemplate[] = "/tmp/contentgen-out-XXXXXX";
    ASSERT_NE(mkdtemp(szTemplate), nullptr);
    contentgen::OutputDir out(szTemplate);
    EXPECT_TRUE(out.saveText("a/b/c.txt", "hello"));
    std::ifstream in(std::filesystem::path(szTemplate) / "a/b/c.txt");
    std::string strText;
    in >> strText;
    EXPECT_EQ(strText, "hello");
    EXPECT_EQ(out.written(), 1);
    EXPECT_EQ(out.failures(), 0);
    std::filesystem::remove_all(szTemplate);
}
