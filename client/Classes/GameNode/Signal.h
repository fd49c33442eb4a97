// The signal-strength picture of the table: measures the round trip of its own probe
// (code 2) to the game server and shows one of six frames of "room/singal.plist".
#pragma once

#include "engine/render/Sprite.h"

#include <json/value.h>

#include <cstdint>
#include <functional>
#include <string>

class Signal : public engine::Sprite {
public:
    // Sends one probe's JSON text; by default through the game-server client, no answer awaited.
    using ProbeSender = std::function<void(const std::string& text)>;
    // Wall-clock milliseconds in 32-bit wrapping arithmetic.
    using Clock = std::function<std::int32_t()>;

    static constexpr float FIRST_BEAT_DELAY = 0.01f;
    static constexpr float BEAT_INTERVAL = 5.0f;
    static constexpr float CHECK_INTERVAL = 10.0f;

    static Signal* create();
    bool init() override;

    // The echo of a probe (a code-2 message) arrived.
    void OnBeatback(Json::Value& echo);
    void FirstBeat(float dt);
    void OnTimeToBeat(float dt);
    void OnBeatCheck(float dt);
    void onExit() override;

    // The frame for a round trip of nMillis.
    static const char* frameForInterval(long nMillis);
    static std::int32_t wallClockMillis();

    void setProbeSender(ProbeSender sender) { m_probeSender = std::move(sender); }
    void setClock(Clock clock) { m_clock = std::move(clock); }

private:
    long sinceLastProbe() const;
    static void sendThroughGameServer(const std::string& text);

    std::int32_t m_nSendTime = 0;
    bool m_bProbed = false; // m_nSendTime holds a probe's time
    ProbeSender m_probeSender = &Signal::sendThroughGameServer;
    Clock m_clock = &Signal::wallClockMillis;
};
