// tessaly-server: game server, API server and bots in one process (see server/README.md).
#include "app/ServerApp.h"

#include <cstdio>

int main(int argc, char** argv)
{
    server::ServerOptions options;
    std::string error;
    bool bHelp = false;
    if (!options.parse(argc, argv, error, bHelp)) {
        fprintf(stderr, "tessaly-server: %s\n%s", error.c_str(), server::ServerOptions::usage());
        return 2;
    }
    if (bHelp) {
        fputs(server::ServerOptions::usage(), stdout);
        return 0;
    }
    server::ServerApp app;
    if (!app.init(options, true)) return 1;
    app.run();
    return 0;
}
