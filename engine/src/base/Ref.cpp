/*
 * Counts the references to an object, which starts with one held by its creator and deletes itself
 * when the last is released. autorelease() adds no reference; it leaves one to the current pool,
 * which releases it when cleared.
 */
#include "engine/base/Ref.h"

#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"

namespace engine {

Ref::Ref() : m_nReferenceCount(1) {}

Ref::~Ref() = default;

void Ref::retain() { m_nReferenceCount.fetch_add(1, std::memory_order_relaxed); }

void Ref::release()
{
    // The ordering makes writes by threads that released earlier visible to the one that deletes.
    // The old value is returned, so 1 means this was the last reference.
    const int nBefore = m_nReferenceCount.fetch_sub(1, std::memory_order_acq_rel);
    if (nBefore <= 0) {
        // An over-release is a memory bug; stopping here beats a use-after-free later.
        log(LogLevel::Error, "Ref::release on an object with no reference left");
        std::abort();
    }
    if (nBefore == 1) {
        delete this;
    }
}

Ref* Ref::autorelease()
{
    AutoreleasePool::getCurrent()->addObject(this);
    return this;
}

int Ref::getReferenceCount() const { return m_nReferenceCount.load(std::memory_order_relaxed); }

} // namespace engine
