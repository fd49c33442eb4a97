// A TCP connect to a free loopback port in the ephemeral range can land on its own source port
// and "connect" to itself. Such a socket talks to nobody and holds the server's port.
#pragma once

// True when the connected socket's local and peer addresses are the same.
bool isConnectedToItself(int nFd);
