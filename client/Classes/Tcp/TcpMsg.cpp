/*
 * Allocates requests and deletes each one when its last holder lets go.
 */
#include "Tcp/TcpMsg.h"

#include <new>

TcpMsg* TcpMsg::createMsg(const char* text) { return new (std::nothrow) TcpMsg(text); }

void TcpMsg::release()
{
    // fetch_sub returns the count before the decrement, so 1 means nobody else holds it.
    if (m_nHolders.fetch_sub(1, std::memory_order_acq_rel) == 1) {
        delete this;
    }
}
