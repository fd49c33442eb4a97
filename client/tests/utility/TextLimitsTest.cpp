// What the client does to a hostile server's texts and numbers before it draws or logs them.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <fstream>
#include <string>

#include "Utility/IntText.h"
#include "Utility/LogMask.h"
#include "Utility/PrivateFile.h"
#include "Utility/TextCut.h"

namespace {

std::string repeat(const std::string& strPiece, std::size_t nTimes)
{
    std::string strText;
    for (std::size_t i = 0; i < nTimes; ++i) strText += strPiece;
    return strText;
}

TEST(TextCutTest, CutsWholeUtf8CharactersAtTheLimit)
{
    const std::string strHan = "\xE4\xB8\xAD"; // one character, three bytes
    const std::string strFace = "\xF0\x9F\x98\x80";
    // Limits count characters, not bytes: 32 of the three-byte characters keep 96 bytes, and "a",
    // strHan and strFace together are three characters in 8 bytes. A character is kept whole or
    // dropped whole.
    struct Case {
        std::string strText;
        std::size_t nChars;
        std::string strExpected;
    } cases[] = {
        {"abc", 5, "abc"},
        {"abcdef", 3, "abc"},
        {repeat(strHan, 40), 32, repeat(strHan, 32)},
        {"a" + strHan + strFace + "b", 3, "a" + strHan + strFace},
        {"a" + strHan + strFace + "b", 2, "a" + strHan},
        {repeat(strFace, 300000), 200, repeat(strFace, 200)},
        {"\x80\x80\x80\x80\x80x", 1, "\x80\x80\x80\x80"}, // stray bytes: at most four a character
        {"", 3, ""},
    };
    for (const Case& c : cases) {
        // Only the first 20 bytes go into the trace, as one of the texts is 1.2 million bytes
        // long.
        SCOPED_TRACE(c.strText.substr(0, 20) + " / " + std::to_string(c.nChars));
        EXPECT_EQ(TextCut::cut(c.strText, c.nChars), c.strExpected);
    }
    // The three fixed limits are 32, 200 and 500 characters; with one-byte letters the size in
    // bytes equals the count.
    EXPECT_EQ(TextCut::name(repeat("n", 300000)).size(), 32u);
    EXPECT_EQ(TextCut::chat(repeat("c", 300000)).size(), 200u);
    EXPECT_EQ(TextCut::notice(repeat("o", 300000)).size(), 500u);
}

TEST(IntTextTest, ScoreChangesOfAnyIntAreWrittenInFull)
{
    // Zero takes the minus sign. INT_MIN is the edge case: its magnitude 2147483648 is one more
    // than INT_MAX, so negating it as an int would overflow.
    const struct {
        int nChange;
        const char* pExpected;
    } cases[] = {
        {5, "+  5"},
        {-5, "-  5"},
        {0, "-  0"},
        {INT_MAX, "+  2147483647"},
        {INT_MIN, "-  2147483648"},
        {INT_MIN + 1, "-  2147483647"},
    };
    for (const auto& c : cases) EXPECT_EQ(IntText::scoreChange(c.nChange), c.pExpected);
}

TEST(LogMaskTest, SecretMembersAreMaskedInAnyLayoutAndTheRestIsKept)
{
    // A secret string keeps its first two characters, "0123456789" becoming "01***", while one as
    // short as "u1" is hidden whole, and so is one without its closing quote. Numbers stay as they
    // are. The name counts only as a member's key, not as a value or inside another text. Escapes
    // matter as well: in "C:\\" the backslash is itself escaped, so the quote after it does end
    // the string.
    const struct {
        std::string strJson;
        std::string strExpected;
    } cases[] = {
        {R"({"skey": "0123456789abcdef", "uid": 7})", R"({"skey": "01***", "uid": 7})"},
        {"{\n   \"udid\" : \"device-1234-5678\",\n   \"nick_name\" : \"Ann\"\n}\n",
         "{\n   \"udid\" : \"de***\",\n   \"nick_name\" : \"Ann\"\n}\n"},
        {R"({"wx_id":"o6_bmjrPTlm6_2sgVt7hMZOPfL2M","unionid":"u1"})",
         R"({"wx_id":"o6***","unionid":"***"})"},
        {R"({"access_token":"AT-\"quoted\"-secret","refresh_token":"RT-secret-value"})",
         R"({"access_token":"AT***","refresh_token":"RT***"})"},
        {R"({"data": {"skey": "nested-secret-key"}, "desc": "skey"})",
         R"({"data": {"skey": "ne***"}, "desc": "skey"})"},
        {R"({"skey": 12345, "name": "skey"})", R"({"skey": 12345, "name": "skey"})"},
        {R"({"skey": "cut-short-secr)", R"({"skey": "***)"},
        {"not json at all", "not json at all"},
        {R"({"path":"C:\\","openid":"o6_bmjrPTlm6_2s","skey":"0123456789"})",
         R"({"path":"C:\\","openid":"o6***","skey":"01***"})"},
        {R"({"skey" : "0123456789", "note": "\"skey\": \"in-a-text\""})",
         R"({"skey" : "01***", "note": "\"skey\": \"in-a-text\""})"},
    };
    for (const auto& c : cases) EXPECT_EQ(LogMask::secretsMasked(c.strJson), c.strExpected);
}

// The received path's form: a text without a secret is neither copied nor touched, and the
// buffer of a masked one is reused for the next.
TEST(LogMaskTest, OnlyATextWithASecretIsCopied)
{
    // Seeded with a text of its own to show that a false result leaves the buffer alone.
    std::string strOut = "left as it was";
    EXPECT_FALSE(LogMask::maskSecrets(R"({"cmd":2005,"nike_name":"skey","uid":7})", strOut));
    EXPECT_EQ(strOut, "left as it was");
    ASSERT_TRUE(LogMask::maskSecrets(R"({"cmd":2,"udid":"device-1234-5678"})", strOut));
    EXPECT_EQ(strOut, R"({"cmd":2,"udid":"de***"})");
    // The buffer still holds the longer result from before, and nothing of it may remain.
    ASSERT_TRUE(LogMask::maskSecrets(R"({"wx_id":"o6"})", strOut));
    EXPECT_EQ(strOut, R"({"wx_id":"***"})");
}

TEST(PrivateFileTest, FoldersAndFilesAreTheOwnersOnlyAndAnOpenFileIsClosedWithItsContent)
{
    namespace fs = std::filesystem;
    const fs::path dir =
        fs::temp_directory_path() / ("tessaly_private_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    const std::string strFolder = (dir / "logs").string();
    // The parent folder was just removed, so both levels have to be created here.
    ASSERT_TRUE(PrivateFile::makeDirectory(strFolder));
    const std::string strOld = strFolder + "/Message.log";
    {
        // The temporary stream closes at the end of the statement, so the content is written
        // before the mode is changed.
        std::ofstream(strOld) << "kept\n";
    }
    ::chmod(strOld.c_str(), 0644);
    const std::string strNew = strFolder + "/Error.log";
    // One file exists with mode 0644 and has to be narrowed to 0600 without losing its content;
    // the other has to be created.
    for (const std::string& strPath : {strOld, strNew}) ASSERT_TRUE(PrivateFile::prepare(strPath));
    const struct {
        std::string strPath;
        unsigned nMode;
    } cases[] = {{strFolder, 0700}, {strOld, 0600}, {strNew, 0600}};
    for (const auto& c : cases) {
        struct stat info {};
        ASSERT_EQ(::stat(c.strPath.c_str(), &info), 0) << c.strPath;
        // The mask drops the file type bits, which st_mode holds next to the permissions.
        EXPECT_EQ(info.st_mode & 0777, c.nMode) << c.strPath;
    }
    std::string strLine;
    std::getline(std::ifstream(strOld) >> std::ws, strLine);
    EXPECT_EQ(strLine, "kept");
    // A missing folder makes prepare fail; it isn't created on the way.
    EXPECT_FALSE(PrivateFile::prepare((dir / "missing" / "x.log").string()));
    fs::remove_all(dir);
}

} // namespace
