#pragma once
// Reading a saved state back: every field is checked for its type and range before it is used,
// so that a malformed or hostile state is refused instead of trusted. Each read that fails marks
// the reader failed and leaves its output untouched.
#include <array>
#include <cstddef>
#include <cstdint>
#include <json/json.h>
#include <string>
#include <vector>

#include "rules/BotLevel.h"
#include "rules/Tile.h"

namespace rules {

class FieldReader {
public:
    // Fails at once unless value is an object.
    explicit FieldReader(const Json::Value& value);

    bool ok() const { return m_bOk; }
    bool fail();
    // The member (null when absent; an empty object when the reader has failed).
    const Json::Value& field(const char* key) const;

    bool integer(const char* key, int nMin, int nMax, int& out);
    bool flag(const char* key, bool& out);
    bool text(const char* key, std::size_t nMaxBytes, std::string& out);
    // A 64-bit number kept as decimal text (JSON readers elsewhere hold 53 bits).
    bool bigNumber(const char* key, std::uint64_t& out);
    // A bot level by its name.
    bool botLevel(const char* key, BotLevel& out);
    // A tile code; kNoTile too when bNoneAllowed.
    bool tile(const char* key, bool bNoneAllowed, Tile& out);
    bool tiles(const char* key, std::size_t nMax, std::vector<Tile>& out);
    // An array of at most nMax entries.
    bool array(const char* key, std::size_t nMax, const Json::Value*& out);
    // An array of exactly n ints in [nMin, nMax].
    template <std::size_t N>
    bool integers(const char* key, int nMin, int nMax, std::array<int, N>& out);

private:
    bool check(bool bOk);

    const Json::Value& m_value;
    bool m_bOk;
};

// The counterparts of the reads.
Json::Value tileArray(const std::vector<Tile>& vecTiles);
Json::Value bigNumberText(std::uint64_t n);
// The ints of a JSON array, when it holds exactly out.size() ints in [nMin, nMax].
bool readIntArray(const Json::Value& list, int nMin, int nMax, int* out, std::size_t n);

template <std::size_t N>
bool FieldReader::integers(const char* key, int nMin, int nMax, std::array<int, N>& out)
{
    std::array<int, N> read{};
    if (!check(readIntArray(field(key), nMin, nMax, read.data(), N))) return false;
    out = read;
    return true;
}

} // namespace rules
