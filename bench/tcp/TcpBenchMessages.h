// Realistic game-server traffic for the benchmarks: a rebind snapshot (~3 KB), discards
// (~400 B) and heartbeats.
#pragma once

#include <string>
#include <vector>

std::string rebindSnapshot();
std::string discardMessage(int nSeat);
// One round's worth of a mix: a snapshot, eight discards, two heartbeats.
std::vector<std::string> trafficMix();
