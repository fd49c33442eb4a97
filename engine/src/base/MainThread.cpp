#include "engine/base/MainThread.h"

#include <atomic>
#include <cstdlib>
#include <thread>

#include "engine/base/Log.h"

namespace engine {

namespace {

// Initialised before main() runs, so on the process's first thread.
std::atomic<std::thread::id> g_mainThread{std::this_thread::get_id()};

} // namespace

bool isMainThread() { return std::this_thread::get_id() == g_mainThread.load(); }

void setMainThread() { g_mainThread.store(std::this_thread::get_id()); }

void checkMainThread(const char* pszFunction)
{
    if (isMainThread()) {
        return;
    }
    log(LogLevel::Error, "%s called on another thread than the main thread", pszFunction);
    std::abort();
}

} // namespace engine
