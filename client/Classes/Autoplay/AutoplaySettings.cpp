/*
 * Declares the autoplayer's command line options and turns the parsed ones into settings. The
 * option names must match between declaring and reading. Reading starts from the defaults, checks
 * the given values one after another and stops at the first wrong one with a message. Settings
 * from a failed read may be half filled and are not for use.
 */
#include "Autoplay/AutoplaySettings.h"

#include "engine/app/AppOptions.h"

#include <charconv>

namespace {

// Accepts the text only if the whole of it is a number that fits an int: "8x", "+8" and an empty
// text fail. "-5" passes, so callers check the range themselves.
bool toInt(const std::string& strText, int& nOut)
{
    const char* pEnd = strText.data() + strText.size();
    auto [pStop, error] = std::from_chars(strText.data(), pEnd, nOut);
    return error == std::errc() && pStop == pEnd;
}

} // namespace

void AutoplaySettings::declareOptions()
{
    using engine::AppOptions;
    // The flag after the name is true for the options whose value read fetches with getExtra.
    AppOptions::declareExtra("--autoplay", false,
                             "--autoplay           play a whole game without a person");
    AppOptions::declareExtra("--join", true,
                             "--join ROOM          with --autoplay: join room ROOM, not create");
    AppOptions::declareExtra("--rounds", true,
                             "--rounds 8|16        with --autoplay: rounds of the room (8)");
    AppOptions::declareExtra("--rule", true,
                             "--rule N             with --autoplay: rule 1-3 of the room (1)");
    AppOptions::declareExtra("--autoplay-replay", false,
                             "--autoplay-replay    with --autoplay: then replay round 1");
    AppOptions::declareExtra(
        "--autoplay-again", false,
        "--autoplay-again     with --autoplay: after a lost table, a new room");
    AppOptions::declareExtra("--autoplay-screenshots", true,
                             "--autoplay-screenshots DIR  with --autoplay: each new screen to DIR");
    AppOptions::declareExtra("--autoplay-stop-at", true,
                             "--autoplay-stop-at login|hall|room\n"
                             "                     with --autoplay: stay idle on that screen");
    AppOptions::declareExtra("--autoplay-dissolve-from", true,
                             "--autoplay-dissolve-from K  with --autoplay: from round K ask once a "
                             "round to dissolve the room");
}

bool AutoplaySettings::read(const engine::AppOptions& options, AutoplaySettings& settings,
                            std::string& strError)
{
    settings = AutoplaySettings();
    settings.m_bOn = options.hasExtra("--autoplay");
    settings.m_bReplay = options.hasExtra("--autoplay-replay");
    settings.m_bAgain = options.hasExtra("--autoplay-again");
    if (options.hasExtra("--autoplay-screenshots"))
        settings.m_strScreenshotDir = options.getExtra("--autoplay-screenshots");
    // An absent option keeps the default 0, which means creating a room. That is why a given 0 is
    // refused.
    if (options.hasExtra("--join") &&
        (!toInt(options.getExtra("--join"), settings.m_nJoinRoom) || settings.m_nJoinRoom <= 0 ||
         settings.m_nJoinRoom > 999999)) {
        strError = "--join needs a room number of up to 6 digits";
        return false;
    }
    if (options.hasExtra("--rounds") &&
        (!toInt(options.getExtra("--rounds"), settings.m_nRounds) ||
         (settings.m_nRounds != 8 && settings.m_nRounds != 16))) {
        strError = "--rounds needs 8 or 16";
        return false;
    }
    if (options.hasExtra("--rule") &&
        (!toInt(options.getExtra("--rule"), settings.m_nRule) || settings.m_nRule < 1 ||
         settings.m_nRule > RULE_COUNT)) {
        strError = "--rule needs 1, 2 or 3";
        return false;
    }
    settings.m_strStopAt = options.getExtra("--autoplay-stop-at");
    if (options.hasExtra("--autoplay-stop-at") && settings.m_strStopAt != "login" &&
        settings.m_strStopAt != "hall" && settings.m_strStopAt != "room") {
        strError = "--autoplay-stop-at needs login, hall or room";
        return false;
    }
    // K is not compared with the rounds of the room: 12 is accepted together with --rounds 8.
    if (options.hasExtra("--autoplay-dissolve-from") &&
        (!toInt(options.getExtra("--autoplay-dissolve-from"), settings.m_nDissolveFrom) ||
         settings.m_nDissolveFrom < 1 || settings.m_nDissolveFrom > 16)) {
        strError = "--autoplay-dissolve-from needs a round from 1 to 16";
        return false;
    }
    // Goes by the presence of the options, since a value can equal its default, as with --rounds
    // 8. The check comes last, so --rounds 12 without --autoplay gets the message about the
    // rounds.
    const bool bAutoplayOnly = settings.m_bReplay || settings.m_bAgain ||
        options.hasExtra("--autoplay-screenshots") || options.hasExtra("--autoplay-stop-at") ||
        options.hasExtra("--autoplay-dissolve-from") || options.hasExtra("--join") ||
        options.hasExtra("--rounds") || options.hasExtra("--rule");
    if (bAutoplayOnly && !settings.m_bOn) {
        strError = "--join, --rounds, --rule and the other --autoplay-... options need --autoplay";
        return false;
    }
    return true;
}
