/*
 * Each option is parsed by removal: takeOption compacts argv in place and lowers argc, and the two
 * integer readers build on it, so a flag is found by the first call that asks for it.
 */
#include "BenchOptions.h"

#include <algorithm>
#include <sstream>

namespace bench {

std::vector<std::string> takeOption(int& argc, char** argv, const std::string& strName)
{
    std::vector<std::string> vec;
    const std::string strFlag = "--" + strName;
    int nKept = 1;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        // A flag standing last has no value to take and stays in argv.
        if (strArg == strFlag && i + 1 < argc)
            vec.push_back(argv[++i]);
        else if (strArg.rfind(strFlag + "=", 0) == 0)
            vec.push_back(strArg.substr(strFlag.size() + 1));
        else
            argv[nKept++] = argv[i];
    }
    argc = nKept;
    return vec;
}

std::vector<int> intList(int& argc, char** argv, const std::string& strName, int fallback)
{
    std::vector<int> vec;
    for (const std::string& strValue : takeOption(argc, argv, strName)) {
        std::istringstream list(strValue);
        // "--NAME 4,8 --NAME 16" gives 4, 8, 16; std::stoi throws on an item that is not a number.
        for (std::string strItem; std::getline(list, strItem, ',');)
            vec.push_back(std::stoi(strItem));
    }
    if (vec.empty()) vec.push_back(fallback);
    return vec;
}

int intOption(int& argc, char** argv, const std::string& strName, int fallback, int nMin, int nMax)
{
    int n = fallback;
    for (const std::string& strValue : takeOption(argc, argv, strName))
        n = std::clamp(std::stoi(strValue), nMin, nMax);
    return n;
}

} // namespace bench
