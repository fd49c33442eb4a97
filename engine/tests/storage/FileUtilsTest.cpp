/*
 * Checks file lookup along search paths, reading and writing of whole files, creation of
 * directories, and the choice of the writable folder from environment variables. The fixture lays
 * out two folders that share one file name, so the text read back tells which folder was used. The
 * environment cases change variables of the whole process, so they save the old values first and
 * put them back afterwards.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "engine/storage/FileUtils.h"
#include "engine/testing/EngineTestEnv.h"

namespace {

using namespace engine;

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_strA = m_env.writableDir() + "a/";
        m_strB = m_env.writableDir() + "b/";
        files()->createDirectory(m_strA + "layouts");
        files()->createDirectory(m_strB + "layouts");
        write(m_strA + "only_a.txt", "A");
        write(m_strA + "both.txt", "from a");
        write(m_strB + "both.txt", "from b");
        // The explicit length keeps the leading zero byte, at which the plain C-string constructor
        // would stop and give an empty string.
        write(m_strB + "layouts/Hall.csb", std::string("\0bin\xff", 5));
        files()->setSearchPaths({m_strA, m_strB});
    }
    static FileUtils* files() { return FileUtils::getInstance(); }
    static void write(const std::string& strPath, const std::string& strData)
    {
        // Binary mode leaves the bytes unchanged. The temporary stream closes at the end of the
        // statement, so the file can be read as soon as this returns.
        std::ofstream(strPath, std::ios::binary) << strData;
    }

    EngineTestEnv m_env;
    std::string m_strA;
    std::string m_strB;
};

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder)
{
    EXPECT_EQ(files()->fullPathForFilename("both.txt"), m_strA + "both.txt");
    EXPECT_EQ(files()->getStringFromFile("both.txt"), "from a");
    // The true puts the path at the front. b was already listed behind a; now it wins for
    // both.txt, while only_a.txt is still found in a.
    files()->addSearchPath(m_strB, true);
    EXPECT_EQ(files()->getStringFromFile("both.txt"), "from b");
    EXPECT_EQ(files()->getStringFromFile("only_a.txt"), "A");
}

TEST_F(FileUtilsTest, ReadsBytesAndTellsMissingFromEmpty)
{
    EXPECT_EQ(files()->getDataFromFile("layouts/Hall.csb"),
              (std::vector<std::uint8_t>{0, 'b', 'i', 'n', 0xff}));
    write(m_strA + "empty.txt", "");
    // Starts non-empty, so the check below shows that readFile replaced the contents. An empty
    // file is a success with an empty string; a missing one returns false.
    std::string strOut = "x";
    EXPECT_TRUE(files()->readFile("empty.txt", strOut));
    EXPECT_TRUE(strOut.empty());
    EXPECT_FALSE(files()->readFile("missing.txt", strOut));
    EXPECT_FALSE(files()->isFileExist("missing.txt"));
    EXPECT_FALSE(files()->isFileExist("layouts")) << "a directory is not a file";
}

TEST_F(FileUtilsTest, AbsolutePathsBypassTheSearchPaths)
{
    // a also has a both.txt and comes first in the search order, so getting b's path back shows
    // that no search took place. An absolute path that does not exist gives an empty string.
    EXPECT_EQ(files()->fullPathForFilename(m_strB + "both.txt"), m_strB + "both.txt");
    EXPECT_EQ(files()->fullPathForFilename("/no/such/file"), "");
}

TEST_F(FileUtilsTest, DefaultSearchPathsFindTheProjectContent)
{
    files()->resetSearchPaths();
    ASSERT_FALSE(files()->getSearchPaths().empty());
    // Search paths are kept with a slash at the end, so one is added to the macro's value before
    // comparing.
    EXPECT_EQ(files()->getSearchPaths().front(), std::string(TESSALY_CONTENT_DIR) + "/");
}

TEST_F(FileUtilsTest, AnInstalledProgramFindsItsContentBesideItsOwnFolder)
{
    const std::string strPrefix = m_env.writableDir() + "prefix";
    ASSERT_TRUE(files()->createDirectory(strPrefix + "/bin"));
    // The program's file name is dropped and share/tessaly is looked for next to the folder that
    // held it: prefix/bin/tessaly leads to prefix/share/tessaly/. That directory has to exist, but
    // the program file does not, as none is created here.
    EXPECT_EQ(FileUtils::installedContentDir(strPrefix + "/bin/tessaly"), "")
        << "without share/tessaly a build's program keeps the development folders";
    ASSERT_TRUE(files()->createDirectory(strPrefix + "/share/tessaly"));
    EXPECT_EQ(FileUtils::installedContentDir(strPrefix + "/bin/tessaly"),
              strPrefix + "/share/tessaly/");
    // Here the program's folder is prefix itself, so the search looks beside prefix, and the
    // share/tessaly inside it does not count.
    EXPECT_EQ(FileUtils::installedContentDir(strPrefix + "/tessaly"), "")
        << "share/tessaly is looked for beside the program's own folder";
}

TEST_F(FileUtilsTest, WritesAtomicallyWithTheGivenMode)
{
    const std::string strPath = m_env.writableDir() + "secret";
    ASSERT_TRUE(files()->writeStringToFile("one", strPath, 0600));
    // The second write covers replacing an existing file. The data passes through a neighbour with
    // .tmp added to the name, which has to be gone once the write has succeeded.
    ASSERT_TRUE(files()->writeStringToFile("two", strPath, 0600));
    EXPECT_EQ(files()->getStringFromFile(strPath), "two");
    EXPECT_FALSE(files()->isFileExist(strPath + ".tmp"));
    struct stat info {};
    ASSERT_EQ(::stat(strPath.c_str(), &info), 0);
    // st_mode also holds the file type, so the mask leaves just the permission bits.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    // Missing parent folders are not created by a write; it returns false instead.
    EXPECT_FALSE(files()->writeStringToFile("x", m_env.writableDir() + "no/dir/file"));
}

TEST_F(FileUtilsTest, CreatesNestedDirectories)
{
    const std::string strDir = m_env.writableDir() + "x/y/z";
    EXPECT_TRUE(files()->createDirectory(strDir));
    EXPECT_TRUE(files()->isDirectoryExist(strDir));
    EXPECT_TRUE(files()->createDirectory(strDir)) << "existing is fine";
}

// The three values are folder names below the test's root, except that an XDG value starting with
// a dot is passed as it stands. A null pointer means that the variable is not set at all.
struct WritableCase {
    const char* pszLabel;
    const char* pszOverride;
    const char* pszXdg;
    const char* pszHome;
    std::string strExpected;
};

void PrintTo(const WritableCase& c, std::ostream* pOut) { *pOut << c.pszLabel; }

class WritablePathTest : public FileUtilsTest, public ::testing::WithParamInterface<WritableCase> {
protected:
    // An unset variable differs from an empty one and setenv can produce only the latter, so null
    // goes to unsetenv.
    static void setOrUnset(const char* pszName, const char* pszValue)
    {
        if (pszValue != nullptr) {
            ::setenv(pszName, pszValue, 1);
        } else {
            ::unsetenv(pszName);
        }
    }
    void SetUp() override
    {
        FileUtilsTest::SetUp();
        for (const char* pszName : {"TESSALY_WRITABLE_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* pszOld = std::getenv(pszName);
            // The text is copied because a later setenv may invalidate the pointer from getenv. An
            // empty optional records that the variable was not set.
            m_vecSaved.emplace_back(
                pszName, pszOld != nullptr ? std::optional<std::string>(pszOld) : std::nullopt);
        }
    }
    // GoogleTest calls this even after a failed assertion, so later tests in the process find the
    // environment as it was.
    void TearDown() override
    {
        for (const auto& saved : m_vecSaved) {
            setOrUnset(saved.first, saved.second ? saved.second->c_str() : nullptr);
        }
    }
    std::vector<std::pair<const char*, std::optional<std::string>>> m_vecSaved;
};

TEST_P(WritablePathTest, ComesFromTheEnvironmentUnlessSet)
{
    const std::string strRoot = m_env.writableDir();
    auto under = [&](const char* pszSub) {
        return pszSub != nullptr ? (strRoot + pszSub) : std::string();
    };
    const WritableCase& c = GetParam();
    const std::string strOverride = under(c.pszOverride), strXdg = under(c.pszXdg),
                      strHome = under(c.pszHome);
    setOrUnset("TESSALY_WRITABLE_DIR", c.pszOverride ? strOverride.c_str() : nullptr);
    // A leading dot keeps the value relative, as the test case needs; other values get the root in
    // front and so become absolute.
    setOrUnset("XDG_DATA_HOME",
               c.pszXdg ? (c.pszXdg[0] == '.' ? c.pszXdg : strXdg.c_str()) : nullptr);
    setOrUnset("HOME", c.pszHome ? strHome.c_str() : nullptr);
    // The variables have just changed, so the path has to be worked out from them again.
    files()->resetWritablePath();
    EXPECT_EQ(files()->getWritablePath(), strRoot + c.strExpected);
    // Asking for the path has also created the folder, with its parents; nothing in this body does
    // so.
    EXPECT_TRUE(files()->isDirectoryExist(strRoot + c.strExpected));
    files()->setWritablePath(strRoot + "chosen");
    // A path set by hand replaces the one from the environment and gets a slash at the end.
    EXPECT_EQ(files()->getWritablePath(), strRoot + "chosen/");
}

// The order of preference is the override, used as it is, then XDG_DATA_HOME with tessaly/ added,
// then HOME with .local/share/tessaly/ added. The first case sets all three, and the relative XDG
// value falls through to HOME.
INSTANTIATE_TEST_SUITE_P(
    Cases, WritablePathTest,
    ::testing::Values(WritableCase{"override wins", "over", "xdg", "home", "over/"},
                      WritableCase{"XDG data home", nullptr, "xdg", "home", "xdg/tessaly/"},
                      WritableCase{"relative XDG is ignored", nullptr, "./rel", "home",
                                   "home/.local/share/tessaly/"},
                      WritableCase{"home fallback", nullptr, nullptr, "home",
                                   "home/.local/share/tessaly/"}));

} // namespace
