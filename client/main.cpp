// tessaly: the desktop game. The application object runs on the desktop platform adapter
// and starts at the login screen; the command line is the engine's (--help lists it) plus the
// autoplayer's, which plays the game by itself when --autoplay is given.
#include "Autoplay/Autoplayer.h"
#include "GameApp.h"
#include "Layer/Front/GameLoginLayer.h"

#include "engine/scene/Scene.h"

#include <memory>

int main(int argc, char** argv)
{
    GameApp::declareOptions();
    AutoplaySettings::declareOptions();
    GameApp app;
    std::unique_ptr<Autoplayer> pAutoplayer;
    // The options are parsed by the time the first scene is made.
    app.setFirstSceneCreator([&app, &pAutoplayer] {
        engine::Scene* pScene = GameLoginLayer::createScene();
        if (pScene != nullptr) pAutoplayer = Autoplayer::startIfAsked(app);
        return pScene;
    });
    return app.run(argc, argv);
}
