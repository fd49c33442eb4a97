#pragma once

// The main thread: the one that runs the frame loop, and therefore the only one that may touch
// scenes, nodes, the scheduler's entries and event listeners. It is the process's first thread
// unless the frame loop starts elsewhere (Application::run() claims the thread it runs on).
//
// ENGINE_ASSERT_MAIN_THREAD() at the top of a main-thread-only function stops a debug build
// with "<function> called on another thread than the main thread" when that rule is broken;
// release builds compile it away.

namespace engine {

// Safe from any thread.
bool isMainThread();
// Makes the calling thread the main thread (before the first frame).
void setMainThread();
// Logs the message naming pszFunction and aborts when not on the main thread. Safe from any
// thread; used through ENGINE_ASSERT_MAIN_THREAD().
void checkMainThread(const char* pszFunction);

} // namespace engine

#ifdef NDEBUG
#define ENGINE_ASSERT_MAIN_THREAD() ((void)0)
#else
#define ENGINE_ASSERT_MAIN_THREAD() ::engine::checkMainThread(__PRETTY_FUNCTION__)
#endif
