/*
 * Runs one SQL statement through libpq behind the bind and step interface. The constructor
 * rewrites the placeholders and sizes the parameter list, the bind calls fill it, and the first
 * step() executes. The whole result then sits in m_pResult and later steps only move m_nRow, so
 * binding is refused from then on, and columns may be read only after step() has returned Row.
 */
#include "store/PostgresStatement.h"

#include "core/ServerLog.h"
#include "store/PostgresDatabase.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <libpq-fe.h>

namespace server {

// For "a = ?2 AND b = ?" the first placeholder gives index 2 and raises count to 2, the bare one
// takes 3: the result is "a = $2 AND b = $3" with count 3. A number used twice is one parameter.
std::string PostgresStatement::numberedPlaceholders(const char* sql, int& count)
{
    std::string out;
    count = 0;
    char quote = 0;
    for (const char* p = sql; *p; ++p) {
        if (quote) {
            // A doubled quote, as in 'it''s', closes the text and opens it again at once, so what
            // follows is still treated as quoted.
            if (*p == quote) quote = 0;
        } else if (*p == '\'' || *p == '"') {
            quote = *p;
        } else if (*p == '?') {
            int index = 0;
            while (isdigit(static_cast<unsigned char>(p[1]))) index = index * 10 + (*++p - '0');
            // A bare ? takes the number after the largest so far, as in SQLite.
            if (index == 0) index = count + 1;
            count = std::max(count, index);
            out += '$' + std::to_string(index);
            continue;
        }
        out += *p;
    }
    return out;
}

PostgresStatement::PostgresStatement(PostgresDatabase& db, PGconn* conn, const char* sql)
    : m_db(db), m_pConn(conn)
{
    int count = 0;
    m_strSql = numberedPlaceholders(sql, count);
    m_vecParams.resize(static_cast<size_t>(count));
}

PostgresStatement::~PostgresStatement() { PQclear(m_pResult); }

bool PostgresStatement::set(int index, std::string value, bool binary)
{
    if (index < 1 || index > static_cast<int>(m_vecParams.size()) || m_pResult) return false;
    Param& param = m_vecParams[static_cast<size_t>(index - 1)];
    param.bSet = true;
    param.bBinary = binary;
    param.strValue = std::move(value);
    return true;
}

bool PostgresStatement::bind(int index, int64_t value)
{
    return set(index, std::to_string(value), false);
}

bool PostgresStatement::bind(int index, const std::string& value)
{
    // Text parameters end at a NUL byte; one inside would silently cut the value.
    return value.find('\0') == std::string::npos && set(index, value, false);
}

bool PostgresStatement::bindBlob(int index, const std::vector<char>& value)
{
    return set(index, std::string(value.begin(), value.end()), true);
}

bool PostgresStatement::execute()
{
    if (!m_db.connected()) return false;
    std::vector<const char*> values;
    std::vector<int> lengths, formats;
    // A parameter that was never bound goes out as a null pointer, which libpq sends as SQL NULL.
    // The lengths matter for binary values only; libpq ignores them for text.
    for (const Param& param : m_vecParams) {
        values.push_back(param.bSet ? param.strValue.data() : nullptr);
        lengths.push_back(static_cast<int>(param.strValue.size()));
        formats.push_back(param.bBinary ? 1 : 0);
    }
    // The null type list leaves the server to infer each parameter's type from the SQL, which is
    // why numbers can travel as text. The final 0 asks for the rows as text.
    m_pResult = PQexecParams(m_pConn, m_strSql.c_str(), static_cast<int>(values.size()), nullptr,
                             values.data(), lengths.data(), formats.data(), 0);
    ExecStatusType status = PQresultStatus(m_pResult);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        SLOG_ERROR("postgresql: %s", PQerrorMessage(m_pConn));
        return false;
    }
    // For a command without a row count PQcmdTuples gives an empty string, which atoll reads as 0.
    m_db.setChanges(atoll(PQcmdTuples(m_pResult)));
    return true;
}

StatementBackend::Step PostgresStatement::step()
{
    if (!m_pResult && !execute()) return Step::Error;
    // With two rows m_nRow goes from -1 to 0 and 1; the third call finds 1 + 1 >= 2 and returns
    // Done, as does each later one. An INSERT has no rows and is Done at once.
    if (m_nRow + 1 >= PQntuples(m_pResult)) return Step::Done;
    ++m_nRow;
    return Step::Row;
}

int64_t PostgresStatement::columnInt(int index) const
{
    // Parsing the text also copes with SUM over BIGINT, which PostgreSQL returns as NUMERIC. A
    // NULL comes as an empty string and reads as 0.
    return atoll(PQgetvalue(m_pResult, m_nRow, index));
}

std::string PostgresStatement::columnText(int index) const
{
    return std::string(PQgetvalue(m_pResult, m_nRow, index),
                       static_cast<size_t>(PQgetlength(m_pResult, m_nRow, index)));
}

std::vector<char> PostgresStatement::columnBlob(int index) const
{
    size_t size = 0;
    // Bytes arrive in PostgreSQL's escaped text form. The decoded buffer belongs to libpq's
    // allocator and must go back through PQfreemem; a null one, when decoding fails, gives an
    // empty vector.
    unsigned char* data = PQunescapeBytea(
        reinterpret_cast<const unsigned char*>(PQgetvalue(m_pResult, m_nRow, index)), &size);
    std::vector<char> out(data, data + (data ? size : 0));
    PQfreemem(data);
    return out;
}

} // namespace server
