/*
 * Passes bind, step and column calls on to the statement the database prepared, and remembers
 * failures. A failed prepare or bind does not break a chain of binds: the next step() returns
 * false, so callers need to test once, at step() or run().
 */
#include "store/Statement.h"

#include "store/Database.h"
#include "store/StatementBackend.h"

namespace server {

Statement::Statement(Database& db, const char* sql) : m_pImpl(db.prepare(sql)) {}

// Defined here because unique_ptr needs the complete StatementBackend to delete it.
Statement::~Statement() = default;

Statement& Statement::bind(int index, int64_t value)
{
    if (m_pImpl && !m_pImpl->bind(index, value)) m_bFailed = true;
    return *this;
}

Statement& Statement::bind(int index, const std::string& value)
{
    if (m_pImpl && !m_pImpl->bind(index, value)) m_bFailed = true;
    return *this;
}

Statement& Statement::bindBlob(int index, const std::vector<char>& value)
{
    if (m_pImpl && !m_pImpl->bindBlob(index, value)) m_bFailed = true;
    return *this;
}

bool Statement::step()
{
    if (failed()) return false;
    StatementBackend::Step result = m_pImpl->step();
    // Done and Error both return false; failed() tells them apart.
    m_bFailed = result == StatementBackend::Step::Error;
    return result == StatementBackend::Step::Row;
}

bool Statement::run()
{
    while (step()) {}
    return !failed();
}

// The column calls use m_pImpl unchecked: call them only after step() returned true.
int64_t Statement::columnInt(int index) const { return m_pImpl->columnInt(index); }

std::string Statement::columnText(int index) const { return m_pImpl->columnText(index); }

std::vector<char> Statement::columnBlob(int index) const { return m_pImpl->columnBlob(index); }

} // namespace server
