/*
 * Plays one seat by answering server messages with fixed choices. Each step() pumps the client,
 * passes the queued messages to react() in order, and only then sends a discard that is still
 * pending. Handlers therefore share m_nPendingDiscard: a draw, a peng or a snapshot sets it, and a
 * win or a Liang Dao declaration clears it. Room id, seat and round results are kept from the
 * messages for the test to read.
 */
#include "ScriptedPlayer.h"

#include "game/Seat.h"
#include "wire/TcpMessageCodes.h"

Json::Value ScriptedPlayer::roomRequest(int cmd) const { return request(cmd, m_nUid, m_nRoomId); }

bool ScriptedPlayer::step(int timeoutMs)
{
    // A closed peer does not end the step here: messages already queued are still handled before
    // false is returned.
    bool alive = m_client.pump(timeoutMs);
    while (!m_client.inbox().empty()) {
        Json::Value msg = m_client.inbox().front();
        m_client.inbox().pop_front();
        react(msg);
    }
    // Waiting until the inbox is drained lets an offer queued behind the draw cancel the discard.
    // 0 means no tile is pending.
    if (m_nPendingDiscard) discard(m_nPendingDiscard);
    return alive;
}

void ScriptedPlayer::discard(int tile)
{
    // Cleared before sending so the next step() does not send the same tile again.
    m_nPendingDiscard = 0;
    Json::Value m = roomRequest(TcpCmd::REQ_OUT_MJ);
    m["out_mj"] = tile;
    m_client.send(m);
}

bool ScriptedPlayer::declareLiangDao(const Json::Value& msg)
{
    if (!msg["liang_dao_flag"].asInt() || msg["liang_dao_mj_choose"].empty()) return false;
    // The first choice offered is taken, whatever the others are.
    const Json::Value& choice = msg["liang_dao_mj_choose"][0];
    Json::Value m = roomRequest(TcpCmd::REQ_LIANG_DAO);
    m["out_mj"] = choice["pick_out_mj"];
    if (!choice["gai_mjs"].empty()) m["gai_mjs"] = choice["gai_mjs"];
    m_client.send(m);
    // The request names its own tile in out_mj, so the drawn tile must not follow as a second
    // discard.
    m_nPendingDiscard = 0;
    return true;
}

void ScriptedPlayer::onOwnDraw(const Json::Value& msg)
{
    // Once his Liang Dao is in force he leaves drawn tiles alone and sends no discard for them.
    if (!m_bLiangDao) m_nPendingDiscard = msg["mj"].asInt();
}

void ScriptedPlayer::onOfferAfterDraw(const Json::Value& msg)
{
    if (msg["zi_mo_hu_flag"].asInt()) {
        m_nPendingDiscard = 0;
        m_client.send(roomRequest(TcpCmd::REQ_ZI_MO_HU));
        return;
    }
    // Winning comes first, then Liang Dao, then the pass. The pass keeps the pending discard,
    // which step() sends afterwards.
    if (declareLiangDao(msg)) return;
    m_client.send(roomRequest(TcpCmd::REQ_PASS_AFTER_GET_MJ));
}

// Back at the table (after a reconnection or a takeover), he does what the table waits for from
// him: a request of his that was lost on the way is not answered otherwise.
void ScriptedPlayer::onRebind(const Json::Value& msg)
{
    m_nRoomId = msg["roomid"].asInt();
    for (const Json::Value& p : msg["players"]) {
        // Only his own entry in the player list matters; the room id above holds for the whole
        // snapshot.
        if (p["uid"].asInt() != m_nUid) continue;
        m_nSeat = p["seatid"].asInt();
        m_bLiangDao = p["liang_dao_flag"].asInt() != 0;
        const Json::Value& hole = p["hole_mjs"];
        const int status = p["status"].asInt();
        if (msg["state"].asInt() == 2 && status == server::SEAT_TO_DISCARD && !m_bLiangDao &&
            !hole.empty())
            m_nPendingDiscard = hole[hole.size() - 1].asInt();
        if (msg["state"].asInt() == 1 && status == server::SEAT_SEATED && m_bAutoReady)
            m_client.send(roomRequest(TcpCmd::REQ_READY));
    }
}

void ScriptedPlayer::react(const Json::Value& msg)
{
    int cmd = msg["cmd"].asInt();
    // Draws, pengs and Liang Dao notices count for him only when they carry his uid.
    bool mine = msg["uid"].asInt() == m_nUid;
    switch (cmd) {
    case TcpCmd::SRV_ENTER_ROOM_UC:
        m_nRoomId = msg["roomid"].asInt();
        m_nSeat = msg["seatid"].asInt();
        break;
    case TcpCmd::SRV_ROOM_BC:
        m_nRoomId = msg["roomid"].asInt();
        // He readies only at a table of three, and only while his own status is 0, so a repeated
        // broadcast after that sends nothing.
        if (!m_bAutoReady || msg["players"].size() != 3) break;
        for (const Json::Value& p : msg["players"])
            if (p["uid"].asInt() == m_nUid && p["status"].asInt() == 0)
                m_client.send(roomRequest(TcpCmd::REQ_READY));
        break;
    case TcpCmd::SRV_REBIND:
        onRebind(msg);
        break;
    case TcpCmd::SRV_GAME_READY:
        if (m_bAutoReady) m_client.send(roomRequest(TcpCmd::REQ_READY));
        break;
    case TcpCmd::SRV_GAME_START:
        // Liang Dao lasts one round, so his draws are discarded again from here.
        m_bLiangDao = false;
        ++m_nRoundsStarted;
        break;
    case TcpCmd::SRV_GET_ONE_MJ:
        if (mine) onOwnDraw(msg);
        break;
    case TcpCmd::SRV_OPERATE_CHECK_AFTER_GET_MJ:
        onOfferAfterDraw(msg);
        break;
    case TcpCmd::SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ:
        m_client.send(roomRequest(msg["fang_pao_hu_flag"].asInt() ? TcpCmd::REQ_FANG_PAO_HU
                                                                  : TcpCmd::REQ_PASS));
        break;
    case TcpCmd::SRV_OPERATE_CHECK_AFTER_PENG:
        if (!declareLiangDao(msg)) m_client.send(roomRequest(TcpCmd::REQ_PASS));
        break;
    case TcpCmd::SRV_OPERATE_CHECK_QIANG_GANG_HU: {
        Json::Value m = roomRequest(TcpCmd::REQ_QIANG_GANG_HU);
        m["opt"] = 1;
        m_client.send(m);
        break;
    }
    case TcpCmd::SRV_PENG:
        if (mine)
            m_nPendingDiscard =
                msg["mjs_info"]["hole_mjs"][msg["mjs_info"]["hole_mjs"].size() - 1].asInt();
        break;
    case TcpCmd::SRV_LIANG_DAO:
        // The flag follows the server's notice, not the request, so it is set only once the
        // declaration is announced.
        if (mine) m_bLiangDao = true;
        break;
    case TcpCmd::SRV_GAME_END:
        ++m_nRoundsEnded;
        m_vecResults.push_back(msg);
        break;
    case TcpCmd::SRV_GAME_ALL_END:
        m_standings = msg;
        break;
    case TcpCmd::SRV_DISSOLUTION_RESULT:
        if (msg["result"].asInt() == 1) m_bFinished = true;
        break;
    default:
        break;
    }
}
