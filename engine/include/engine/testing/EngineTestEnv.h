#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/events/EventDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/storage/FileUtils.h"
#include "engine/storage/UserDefault.h"

namespace engine {

// For tests: a clean Director in stepping mode (1/60 s per frame unless told otherwise), a
// fresh temporary writable directory (settings start empty) and the default search paths.
// Everything is reset again when it goes out of scope. Header-only, so any test can use it
// with the engine libraries it already links.
class EngineTestEnv {
public:
    explicit EngineTestEnv(double dStepSeconds = 1.0 / 60.0)
    {
        std::string strTemplate =
            (std::filesystem::temp_directory_path() / "tessaly-test-XXXXXX").string();
        if (::mkdtemp(strTemplate.data()) != nullptr) {
            m_strDir = strTemplate;
        }
        resetEngine();
        FileUtils::getInstance()->setWritablePath(m_strDir);
        Director::getInstance()->setStepping(dStepSeconds);
    }

    ~EngineTestEnv()
    {
        resetEngine();
        FileUtils::getInstance()->resetWritablePath();
        std::error_code error;
        std::filesystem::remove_all(m_strDir, error);
    }

    EngineTestEnv(const EngineTestEnv&) = delete;
    EngineTestEnv& operator=(const EngineTestEnv&) = delete;

    // The temporary writable directory, ending in '/'.
    std::string writableDir() const { return m_strDir + "/"; }

    // Runs frames of virtual time.
    static void step(int nFrames = 1) { Director::getInstance()->step(nFrames); }
    static void stepSeconds(double dSeconds)
    {
        Director* pDirector = Director::getInstance();
        pDirector->step(static_cast<int>(dSeconds / pDirector->getDeltaTimeStep() + 0.5));
    }

    // A finger put down and lifted at a point of the world, through the real touch dispatch.
    static void tapAt(const Vec2& worldPoint)
    {
        EventDispatcher* pDispatcher = Director::getInstance()->getEventDispatcher();
        pDispatcher->dispatchTouch(TouchPhase::Began, worldPoint);
        pDispatcher->dispatchTouch(TouchPhase::Ended, worldPoint);
    }
    // The same at the middle of a node, where a player touches a widget.
    static void tap(const Node* pNode)
    {
        const Size size = pNode->getContentSize();
        tapAt(pNode->convertToWorldSpace(Vec2(size.width / 2.0f, size.height / 2.0f)));
    }

private:
    static void resetEngine()
    {
        UserDefault::destroyInstance();
        Director::getInstance()->reset();
        FileUtils::getInstance()->resetSearchPaths();
    }

    std::string m_strDir;
};

} // namespace engine
