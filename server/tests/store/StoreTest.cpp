/*
 * Runs a query on the fixture's connection and returns its first column, or -1 when no row comes.
 */
#include "StoreTest.h"

#include "store/Statement.h"

int64_t StoreTest::queryInt(const char* sql)
{
    server::Statement st(*m_pDb, sql);
    return st.step() ? st.columnInt(0) : -1;
}
