#pragma once
#include <string>
#include <vector>

// The benches' own options, taken out of argv before Google Benchmark reads the rest.
namespace bench {

// Takes "--NAME V" or "--NAME=V" out of the arguments; the values in their order.
std::vector<std::string> takeOption(int& argc, char** argv, const std::string& strName);
// "--NAME N" (a comma list, or repeated), e.g. the room counts to measure; fallback alone
// when not given.
std::vector<int> intList(int& argc, char** argv, const std::string& strName, int fallback);
// The last "--NAME N", clamped to [nMin, nMax]; fallback when not given.
int intOption(int& argc, char** argv, const std::string& strName, int fallback, int nMin, int nMax);

} // namespace bench
