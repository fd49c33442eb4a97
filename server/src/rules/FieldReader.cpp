/*
 * Reads typed fields out of a JSON object and writes the matching values back. Each read tests
 * type and range first, passes the verdict through check(), and assigns its output last, so a
 * failed read leaves the output as it was. A failure sticks in m_bOk, which lets a caller do a run
 * of reads and ask ok() once at the end.
 */
#include "rules/FieldReader.h"

namespace rules {

namespace {
const Json::Value& emptyObject()
{
    static const Json::Value s_empty(Json::objectValue);
    return s_empty;
}
} // namespace

// The reader keeps a reference, not a copy, so value must outlive it. A value that is no object is
// replaced by the static empty one, so field() still has an object to look in.
FieldReader::FieldReader(const Json::Value& value)
    : m_value(value.isObject() ? value : emptyObject()), m_bOk(value.isObject())
{
}

bool FieldReader::fail() { return check(false); }

bool FieldReader::check(bool bOk)
{
    if (!bOk) m_bOk = false;
    return bOk;
}

const Json::Value& FieldReader::field(const char* key) const { return m_value[key]; }

bool FieldReader::integer(const char* key, int nMin, int nMax, int& out)
{
    const Json::Value& v = field(key);
    if (!check(v.isInt() && v.asInt() >= nMin && v.asInt() <= nMax)) return false;
    out = v.asInt();
    return true;
}

bool FieldReader::flag(const char* key, bool& out)
{
    const Json::Value& v = field(key);
    if (!check(v.isBool())) return false;
    out = v.asBool();
    return true;
}

bool FieldReader::text(const char* key, std::size_t nMaxBytes, std::string& out)
{
    const Json::Value& v = field(key);
    if (!check(v.isString() && v.asString().size() <= nMaxBytes)) return false;
    out = v.asString();
    return true;
}

bool FieldReader::bigNumber(const char* key, std::uint64_t& out)
{
    const Json::Value& v = field(key);
    if (!check(v.isString())) return false;
    const std::string s = v.asString();
    std::uint64_t n = 0;
    bool bOk = !s.empty() && s.size() <= 20;
    for (char c : s) {
        // Tests before multiplying, so n never wraps. With n at 1844674407370955161 a digit 5
        // still fits and gives UINT64_MAX, while a 6 lowers the limit to 1844674407370955160 and
        // is refused.
        if (c < '0' || c > '9' || n > (UINT64_MAX - static_cast<unsigned>(c - '0')) / 10) {
            bOk = false;
            break;
        }
        n = n * 10 + static_cast<unsigned>(c - '0');
    }
    if (!check(bOk)) return false;
    out = n;
    return true;
}

bool FieldReader::botLevel(const char* key, BotLevel& out)
{
    const Json::Value& v = field(key);
    std::optional<BotLevel> level = v.isString() ? botLevelNamed(v.asString()) : std::nullopt;
    if (!check(level.has_value())) return false;
    out = *level;
    return true;
}

bool FieldReader::tile(const char* key, bool bNoneAllowed, Tile& out)
{
    const Json::Value& v = field(key);
    if (!check(v.isInt() && (isValidTile(v.asInt()) || (bNoneAllowed && v.asInt() == kNoTile))))
        return false;
    out = v.asInt();
    return true;
}

bool FieldReader::tiles(const char* key, std::size_t nMax, std::vector<Tile>& out)
{
    const Json::Value* list = nullptr;
    if (!array(key, nMax, list)) return false;
    // Collected aside, so a bad tile late in the list does not leave out half filled.
    std::vector<Tile> read;
    for (const Json::Value& t : *list) {
        if (!check(t.isInt() && isValidTile(t.asInt()))) return false;
        read.push_back(t.asInt());
    }
    out = std::move(read);
    return true;
}

bool FieldReader::array(const char* key, std::size_t nMax, const Json::Value*& out)
{
    const Json::Value& v = field(key);
    if (!check(v.isArray() && v.size() <= nMax)) return false;
    out = &v;
    return true;
}

Json::Value tileArray(const std::vector<Tile>& vecTiles)
{
    Json::Value list(Json::arrayValue);
    for (Tile t : vecTiles) list.append(t);
    return list;
}

Json::Value bigNumberText(std::uint64_t n) { return std::to_string(n); }

bool readIntArray(const Json::Value& list, int nMin, int nMax, int* out, std::size_t n)
{
    if (!list.isArray() || list.size() != n) return false;
    for (Json::ArrayIndex i = 0; i < n; ++i) {
        const Json::Value& v = list[i];
        if (!v.isInt() || v.asInt() < nMin || v.asInt() > nMax) return false;
        // Written entry by entry, so a later bad entry leaves out partly overwritten; integers()
        // passes a scratch array for that reason.
        out[i] = v.asInt();
    }
    return true;
}

} // namespace rules
