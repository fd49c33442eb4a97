/*
 * Parses XML property lists into a tree of PlistValue. PropertyList::parse() runs a PlistReader,
 * which walks the text once with a single position and calls itself for nested values. Scalars
 * keep their source text and a type, and the as...() methods convert on access, so a malformed
 * number is no parse error. The first error recorded stops the descent, and read() reports it with
 * the byte position reached.
 */
#include "engine/render/PropertyList.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// Shared result for failed lookups; operator[] hands out a reference, so it must outlive the call.
const PlistValue kNullValue;

// Recursive-descent reader over the XML text. Only the element subset plists use.
class PlistReader {
public:
    // Keeps a reference, not a copy, so the text must outlive the reader.
    explicit PlistReader(const std::string& text) : m_strText(text) {}

    // On failure out may already hold the part of the tree read so far; use it only when this
    // returns true.
    bool read(PlistValue& out, std::string* error)
    {
        skipProlog();
        std::string tag;
        bool bSelfClosed = false;
        if (!readOpenTag(tag, bSelfClosed)) return fail(error, "no root element");
        if (tag == "plist") {
            if (bSelfClosed) return fail(error, "empty plist");
            skipMisc();
            if (!readValue(out)) return fail(error, m_strError);
            skipMisc();
            if (!readCloseTag("plist")) return fail(error, m_strError);
            return true;
        }
        // A bare value without the <plist> wrapper is accepted too.
        if (!readValueBody(tag, bSelfClosed, out)) return fail(error, m_strError);
        return true;
    }

private:
    bool fail(std::string* error, const std::string& why)
    {
        if (error) *error = why + " (at byte " + std::to_string(m_nPos) + ")";
        return false;
    }

    bool setError(const std::string& why)
    {
        // The first message is the most precise one, and callers further up must not overwrite it
        // as they unwind.
        if (m_strError.empty()) m_strError = why;
        return false;
    }

    bool atEnd() const { return m_nPos >= m_strText.size(); }
    bool startsWith(const char* s) const
    {
        // The position may equal the text size, where compare() sees an empty rest; beyond it
        // compare() would throw, so every step keeps m_nPos at or below the size.
        return m_strText.compare(m_nPos, std::char_traits<char>::length(s), s) == 0;
    }

    void skipSpace()
    {
        while (!atEnd() && std::isspace(static_cast<unsigned char>(m_strText[m_nPos]))) ++m_nPos;
    }

    bool skipPast(const char* end)
    {
        size_t found = m_strText.find(end, m_nPos);
        if (found == std::string::npos) {
            // Moving to the end makes the loop in skipMisc() stop after an unterminated comment.
            m_nPos = m_strText.size();
            return false;
        }
        m_nPos = found + std::char_traits<char>::length(end);
        return true;
    }

    // Comments, processing instructions and the DOCTYPE carry nothing for us.
    void skipMisc()
    {
        for (;;) {
            skipSpace();
            // The comment test must come before the general "<!" test, or a comment such as "<!--
            // a > b -->" would end at its first '>'.
            if (startsWith("<!--"))
                skipPast("-->");
            else if (startsWith("<?"))
                skipPast("?>");
            else if (startsWith("<!"))
                skipPast(">");
            else
                return;
        }
    }

    void skipProlog() { skipMisc(); }

    // Reads one opening tag and leaves the position behind its '>'. Attributes are dropped: <plist
    // version="1.0"> gives "plist".
    bool readOpenTag(std::string& tag, bool& bSelfClosed)
    {
        skipMisc();
        if (atEnd() || m_strText[m_nPos] != '<' || startsWith("</"))
            return setError("expected an element");
        size_t close = m_strText.find('>', m_nPos);
        if (close == std::string::npos) return setError("unterminated tag");
        std::string inside = m_strText.substr(m_nPos + 1, close - m_nPos - 1);
        m_nPos = close + 1;
        bSelfClosed = !inside.empty() && inside.back() == '/';
        // The slash goes before the name is cut at the first space, so both "true/" and "true /"
        // give "true".
        if (bSelfClosed) inside.pop_back();
        size_t nameEnd = inside.find_first_of(" \t\r\n");
        tag = inside.substr(0, nameEnd);
        return !tag.empty() || setError("empty tag name");
    }

    bool readCloseTag(const std::string& tag)
    {
        skipMisc();
        std::string expected = "</" + tag;
        // This is only a prefix match; the '>' demanded below, after optional space, rejects
        // "</dictionary>" where "</dict>" is due.
        if (!startsWith(expected.c_str())) return setError("expected </" + tag + ">");
        m_nPos += expected.size();
        skipSpace();
        if (atEnd() || m_strText[m_nPos] != '>') return setError("bad closing tag");
        ++m_nPos;
        return true;
    }

    // Takes everything up to the next '<' as it stands, spaces and newlines included. A nested
    // element makes readCloseTag() fail.
    bool readText(const std::string& tag, std::string& out)
    {
        size_t end = m_strText.find('<', m_nPos);
        if (end == std::string::npos) return setError("unterminated <" + tag + ">");
        // Entities are decoded after the text is cut out, so an escaped "&lt;" cannot be taken for
        // the start of a tag.
        out = decodeEntities(m_strText.substr(m_nPos, end - m_nPos));
        m_nPos = end;
        return readCloseTag(tag);
    }

    static std::string decodeEntities(const std::string& raw)
    {
        static const std::pair<const char*, char> kEntities[] = {
            {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}, {"&quot;", '"'}, {"&apos;", '\''}};
        std::string out;
        out.reserve(raw.size());
        // One pass, with decoded output never looked at again: "&amp;lt;" becomes "&lt;", not "<".
        // Entities missing from the table, numeric ones included, stay as written.
        for (size_t i = 0; i < raw.size(); ++i) {
            bool bMatched = false;
            if (raw[i] == '&') {
                for (const auto& [name, ch] : kEntities) {
                    size_t len = std::char_traits<char>::length(name);
                    if (raw.compare(i, len, name) == 0) {
                        out += ch;
                        // The loop adds the last step itself: in "a&lt;b" the match at 1 has
                        // length 4, so i becomes 4 and then 5, the 'b'.
                        i += len - 1;
                        bMatched = true;
                        break;
                    }
                }
            }
            if (!bMatched) out += raw[i];
        }
        return out;
    }

    bool readValue(PlistValue& out)
    {
        std::string tag;
        bool bSelfClosed = false;
        if (!readOpenTag(tag, bSelfClosed)) return false;
        return readValueBody(tag, bSelfClosed, out);
    }

    // Counts the nesting around readValueKind(), so that hostile or broken input cannot exhaust
    // the stack. A scalar counts as a level too: 63 containers around one scalar pass, 64 do not.
    bool readValueBody(const std::string& tag, bool bSelfClosed, PlistValue& out)
    {
        if (++m_nDepth > kMaxDepth) return setError("nesting too deep");
        bool bOk = readValueKind(tag, bSelfClosed, out);
        --m_nDepth;
        return bOk;
    }

    bool readValueKind(const std::string& tag, bool bSelfClosed, PlistValue& out)
    {
        if (tag == "true" || tag == "false") {
            out = PlistValue::makeBool(tag == "true");
            return bSelfClosed || readCloseTag(tag);
        }
        if (tag == "dict") return readDict(bSelfClosed, out);
        if (tag == "array") return readArray(bSelfClosed, out);
        auto type = scalarType(tag);
        // Null serves as the mark for an unknown tag, since no element in this subset produces a
        // null value.
        if (type == PlistValue::Type::Null) return setError("unknown element <" + tag + ">");
        std::string text;
        // A self-closed scalar such as <integer/> is valid and has empty text, which asInt() reads
        // as 0.
        if (!bSelfClosed && !readText(tag, text)) return false;
        out = PlistValue::makeString(text, type);
        return true;
    }

    static PlistValue::Type scalarType(const std::string& tag)
    {
        // Data and dates stay plain text; nothing is decoded here.
        if (tag == "string" || tag == "data" || tag == "date") return PlistValue::Type::String;
        if (tag == "integer") return PlistValue::Type::Integer;
        if (tag == "real") return PlistValue::Type::Real;
        return PlistValue::Type::Null;
    }

    bool readDict(bool bSelfClosed, PlistValue& out)
    {
        out = PlistValue::makeDict();
        if (bSelfClosed) return true;
        for (;;) {
            skipMisc();
            // Any closing tag ends the loop, and readCloseTag() then rejects one that is not
            // </dict>. At the end of the text readOpenTag() fails, so the loop cannot run on.
            if (startsWith("</")) return readCloseTag("dict");
            std::string tag, key;
            bool bKeyClosed = false;
            if (!readOpenTag(tag, bKeyClosed)) return false;
            if (tag != "key") return setError("expected <key> in <dict>, got <" + tag + ">");
            if (!bKeyClosed && !readText("key", key)) return false;
            PlistValue value;
            if (!readValue(value)) return false;
            // A repeated key replaces the earlier value but keeps its first place in the key
            // order.
            out.set(key, std::move(value));
        }
    }

    bool readArray(bool bSelfClosed, PlistValue& out)
    {
        out = PlistValue::makeArray();
        if (bSelfClosed) return true;
        for (;;) {
            skipMisc();
            if (startsWith("</")) return readCloseTag("array");
            PlistValue value;
            if (!readValue(value)) return false;
            out.append(std::move(value));
        }
    }

    static constexpr int kMaxDepth = 64;
    const std::string& m_strText;
    size_t m_nPos = 0;
    int m_nDepth = 0;
    std::string m_strError;
};

} // namespace

PlistValue PlistValue::makeString(const std::string& text, Type type)
{
    PlistValue value;
    value.m_eType = type;
    value.m_strText = text;
    return value;
}

PlistValue PlistValue::makeBool(bool bValue)
{
    return makeString(bValue ? "true" : "false", Type::Boolean);
}

PlistValue PlistValue::makeArray()
{
    PlistValue value;
    value.m_eType = Type::Array;
    return value;
}

PlistValue PlistValue::makeDict()
{
    PlistValue value;
    value.m_eType = Type::Dict;
    return value;
}

std::string PlistValue::asString() const { return m_strText; }

// Reads the leading number and ignores the rest: "12px" gives 12, "3.9" gives 3, and text without
// a number gives 0.
int PlistValue::asInt() const
{
    return static_cast<int>(std::strtol(m_strText.c_str(), nullptr, 10));
}

double PlistValue::asDouble() const { return std::strtod(m_strText.c_str(), nullptr); }

bool PlistValue::asBool() const
{
    // Booleans hold the words "true" or "false", which strtod() would read as 0, so they are
    // compared as text; other types count as true when their number is not zero.
    if (m_eType == Type::Boolean) return m_strText == "true";
    return asDouble() != 0.0;
}

// A missing key, or a value that is no dict, gives the shared null value, so lookups can be
// chained without a check at each level.
const PlistValue& PlistValue::operator[](const std::string& key) const
{
    auto it = m_mapMembers.find(key);
    return it == m_mapMembers.end() ? kNullValue : it->second;
}

bool PlistValue::hasKey(const std::string& key) const { return m_mapMembers.count(key) != 0; }

void PlistValue::set(const std::string& key, PlistValue value)
{
    // The key list keeps the order of first insertion, which the map does not promise. The test
    // must come before the assignment, which creates the entry.
    if (m_mapMembers.count(key) == 0) m_vecKeys.push_back(key);
    m_mapMembers[key] = std::move(value);
}

void PlistValue::append(PlistValue value) { m_vecItems.push_back(std::move(value)); }

bool PropertyList::parse(const std::string& text, PlistValue& out, std::string* error)
{
    PlistReader reader(text);
    return reader.read(out, error);
}

} // namespace engine
