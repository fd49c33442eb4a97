// tessaly: the desktop game. The application object runs on the desktop platform adapter
// and starts at the login screen; the command line is the engine's (--help lists it).
#include "GameApp.h"
#include "Layer/GameLoginLayer.h"

int main(int argc, char** argv)
{
    GameApp app;
    app.setFirstSceneCreator(&GameLoginLayer::createScene);
    return app.run(argc, argv);
}
