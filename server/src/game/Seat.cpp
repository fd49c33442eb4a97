/*
 * Turns a seat into a JSON object and back. Both methods use the same keys, so a field added to
 * one must be added to the other. Restoring gives all or nothing: one field the reader refuses
 * yields no seat.
 */
#include "game/Seat.h"

#include "rules/FieldReader.h"

#include <climits>

namespace server {

namespace {
constexpr std::size_t kMaxTextBytes = 4096;
constexpr int kMaxCount = 1 << 24;
} // namespace

Json::Value Seat::save() const
{
    Json::Value v;
    v["uid"] = nUid;
    v["bot"] = bBot;
    v["nickname"] = strNickName;
    v["sex"] = nSex;
    v["avatar"] = strAvatarUrl;
    v["ip"] = strIp;
    v["integral"] = nIntegral;
    v["credit"] = nCredit;
    v["status"] = nStatus;
    v["score"] = nScore;
    v["auto_played"] = bAutoPlayed;
    v["zi_mo"] = nZiMo;
    v["jie_pao"] = nJiePao;
    v["dian_pao"] = nDianPao;
    v["an_gang"] = nAnGang;
    v["ming_gang"] = nMingGang;
    return v;
}

std::optional<Seat> Seat::restore(const Json::Value& state)
{
    // The reader remembers a failure, so the fields are read without checks in between and ok() is
    // asked once at the end.
    rules::FieldReader r(state);
    Seat s;
    r.integer("uid", 0, INT_MAX, s.nUid);
    r.flag("bot", s.bBot);
    r.text("nickname", kMaxTextBytes, s.strNickName);
    r.integer("sex", INT_MIN, INT_MAX, s.nSex);
    r.text("avatar", kMaxTextBytes, s.strAvatarUrl);
    r.text("ip", kMaxTextBytes, s.strIp);
    r.integer("integral", INT_MIN, INT_MAX, s.nIntegral);
    r.integer("credit", INT_MIN, INT_MAX, s.nCredit);
    r.integer("status", SEAT_SEATED, SEAT_TO_ANSWER, s.nStatus);
    r.integer("score", -kMaxCount, kMaxCount, s.nScore); // far from overflowing as it grows
    r.flag("auto_played", s.bAutoPlayed);
    r.integer("zi_mo", 0, kMaxCount, s.nZiMo);
    r.integer("jie_pao", 0, kMaxCount, s.nJiePao);
    r.integer("dian_pao", 0, kMaxCount, s.nDianPao);
    r.integer("an_gang", 0, kMaxCount, s.nAnGang);
    r.integer("ming_gang", 0, kMaxCount, s.nMingGang);
    // The range above runs from 0 to 5, but 4 is no SeatStatus value, so it is refused here.
    if (!r.ok() || s.nStatus == 4) return std::nullopt;
    return s;
}

} // namespace server
