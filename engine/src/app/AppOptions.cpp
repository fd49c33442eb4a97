/*
 * Turns the command line into the settings of a run. parse walks the arguments in order,
 * takeArgument splits each into name and value, and takeValue checks and stores the value; fail
 * keeps the message for the problem that ends the parse. A program can add its own options through
 * declareExtra. These sit in one list shared by the whole process, so they have to be declared
 * before parse runs.
 */
#include "engine/app/AppOptions.h"

#include <charconv>

namespace engine {

namespace {

// The whole text must be a number within the range. from_chars stops at the first character that
// does not fit, so "12x" fails on pStop, and a leading space or plus sign is refused as well. On
// failure nOut keeps its value.
bool parseInt(const std::string& strText, int nMin, int nMax, int& nOut)
{
    int nValue = 0;
    const char* pEnd = strText.data() + strText.size();
    auto [pStop, error] = std::from_chars(strText.data(), pEnd, nValue);
    if (error != std::errc() || pStop != pEnd || nValue < nMin || nValue > nMax) return false;
    nOut = nValue;
    return true;
}

struct Extra {
    std::string strName;
    bool bTakesValue;
    std::string strHelp;
};

// The list is built on first use, so it is ready even for a call made while other static objects
// are being set up.
std::vector<Extra>& extras()
{
    static std::vector<Extra> s_extras;
    return s_extras;
}

// The result points into the list and holds only until the list next changes.
const Extra* findExtra(const std::string& strName)
{
    for (const Extra& extra : extras())
        if (extra.strName == strName) return &extra;
    return nullptr;
}

// Extras are looked up first, so a declared extra that shares a built-in name takes its place here
// and in the functions below.
bool takesValue(const std::string& strName)
{
    if (const Extra* pExtra = findExtra(strName)) return pExtra->bTakesValue;
    return strName == "--writable-dir" || strName == "--frames" || strName == "--screenshot" ||
        strName == "--host" || strName == "--port" || strName == "--api-base";
}

} // namespace

void AppOptions::declareExtra(const std::string& strName, bool bTakesValue,
                              const std::string& strHelp)
{
    // The first declaration of a name counts; later ones are ignored.
    if (findExtra(strName) == nullptr) extras().push_back({strName, bTakesValue, strHelp});
}

void AppOptions::clearExtras() { extras().clear(); }

// An option that was not given yields an empty string, not an error.
std::string AppOptions::getExtra(const std::string& strName) const
{
    auto it = m_extras.find(strName);
    return it != m_extras.end() ? it->second : std::string();
}

// Starts again from the defaults, so nothing from an earlier call is left over.
AppOptions::Outcome AppOptions::parse(int argc, const char* const* argv)
{
    *this = AppOptions();
    for (int i = 1; i < argc; ++i) {
        std::string strArg = argv[i];
        // Takes effect when it is reached: a bad argument before it is still reported as an error,
        // and those after it are not looked at.
        if (strArg == "--help" || strArg == "-h") return Outcome::Help;
        if (!takeArgument(strArg, argc, argv, i)) return Outcome::Error;
    }
    // Checked after the loop because the two options may come in either order. Zero stands for no
    // --frames, since takeValue refuses values below 1.
    if (!m_strScreenshotFile.empty() && m_nFrames == 0) {
        fail("--screenshot needs --frames");
        return Outcome::Error;
    }
    return Outcome::Run;
}

// i is a reference: when the value is the next argument, moving i on keeps parse from reading that
// value as an option.
bool AppOptions::takeArgument(const std::string& strArg, int argc, const char* const* argv, int& i)
{
    // The split is at the first '=', so a value may hold more of them: "--name=a=b" gives the
    // value "a=b". With no '=' the name is the whole argument.
    size_t nEquals = strArg.find('=');
    std::string strName = strArg.substr(0, nEquals);
    if (takesValue(strName)) {
        if (nEquals != std::string::npos) return takeValue(strName, strArg.substr(nEquals + 1));
        if (i + 1 >= argc) return fail("option " + strName + " needs a value");
        return takeValue(strName, argv[++i]);
    }
    if (nEquals != std::string::npos) return fail("option " + strName + " takes no value");
    if (findExtra(strName) != nullptr)
        m_extras[strName] = "";
    else if (strName == "--headless")
        m_bHeadless = true;
    else if (strName == "--wechat-sim")
        m_bWechatSim = true;
    else
        return fail("unknown option " + strArg);
    return true;
}

bool AppOptions::takeValue(const std::string& strName, const std::string& strValue)
{
    if (strValue.empty()) return fail("option " + strName + " needs a value");
    if (findExtra(strName) != nullptr) {
        m_extras[strName] = strValue;
        return true;
    }
    // fail returns false, so a good number makes the expression true at once, and a bad one stores
    // the message and reports failure.
    if (strName == "--frames")
        return parseInt(strValue, 1, 1000000000, m_nFrames) ||
            fail("--frames needs a whole number of at least 1");
    if (strName == "--port")
        return parseInt(strValue, 1, 65535, m_nPort) ||
            fail("--port needs a number from 1 to 65535");
    // The last branch takes whichever name is left, here --api-base. A new option with a value
    // needs its own branch before it, besides its entry in takesValue.
    if (strName == "--writable-dir")
        m_strWritableDir = strValue;
    else if (strName == "--screenshot")
        m_strScreenshotFile = strValue;
    else if (strName == "--host")
        m_strHost = strValue;
    else
        m_strApiBase = strValue;
    return true;
}

bool AppOptions::fail(const std::string& strError)
{
    m_strError = strError;
    return false;
}

std::string AppOptions::getHelpText(const std::string& strProgram)
{
    std::string strExtras;
    // Extras are listed in the order they were declared, after the built-in options.
    for (const Extra& extra : extras()) strExtras += "  " + extra.strHelp + "\n";
    return "Usage: " + strProgram +
        " [options]\n"
        "  --writable-dir DIR   where settings, logs, records and caches go\n"
        "  --headless           no window: frames are drawn offscreen\n"
        "  --frames N           run N frames, then quit\n"
        "  --screenshot FILE    after the last frame, save the screen to FILE (needs --frames)\n"
        "  --host H             game-server host\n"
        "  --port N             game-server port (1-65535)\n"
        "  --api-base URL       base URL of the API server\n"
        "  --wechat-sim         answer WeChat calls with the desktop simulation\n"
        "  --help               print this list and quit\n" +
        strExtras + "Values may also be joined with '=', as in --port=39000.\n";
}

} // namespace engine
