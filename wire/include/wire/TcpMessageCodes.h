// Every "cmd" code of the game-server protocol, shared by the client and the local server.
// Codes 1 and 2 serve the connection itself, 1000-1019 are client requests, 2000-2032 are
// server messages.
#pragma once

namespace TcpCmd {

// Both directions.
constexpr int HEARTBEAT = 1;    // {"cmd": 1} and nothing else; the connection consumes the echo
constexpr int SIGNAL_PROBE = 2; // "uid", "beat_time"; the server echoes code 2

// Client to server.
constexpr int REQ_CHECK_IN = 1000;
constexpr int REQ_CREATE_ROOM = 1001;
constexpr int REQ_ENTER_ROOM = 1002;
constexpr int REQ_AN_GANG = 1003;   // concealed gang
constexpr int REQ_MING_GANG = 1004; // exposed gang on own draw
constexpr int REQ_ZI_MO_HU = 1005;  // self-drawn win
constexpr int REQ_LIANG_DAO = 1006;
constexpr int REQ_OUT_MJ = 1007; // discard
constexpr int REQ_PENG = 1008;
constexpr int REQ_FANG_GANG = 1009;   // gang on a discard
constexpr int REQ_FANG_PAO_HU = 1010; // win on a discard
constexpr int REQ_PASS = 1011;
constexpr int REQ_DISSOLUTION = 1012;         // request dissolution
constexpr int REQ_DISSOLUTION_CONFIRM = 1013; // dissolution vote
constexpr int REQ_READY = 1014;
constexpr int REQ_QIANG_GANG_HU = 1015; // rob the gang
constexpr int REQ_CHAT = 1016;
constexpr int REQ_PASS_AFTER_GET_MJ = 1017; // pass after own draw
constexpr int REQ_VOICE_CHAT = 1018;
constexpr int REQ_CANCEL_AUTO_PLAY = 1019; // the player takes his seat back from the server

// Server to client.
constexpr int SRV_CHECK_IN = 2000;                       // room of an unfinished game
constexpr int SRV_ENTER_ROOM_UC = 2001;                  // entered room (own seat)
constexpr int SRV_ROOM_BC = 2002;                        // room broadcast (players)
constexpr int SRV_GAME_START = 2003;                     // deal
constexpr int SRV_GET_ONE_MJ = 2004;                     // tile drawn
constexpr int SRV_OUT_ONE_MJ = 2005;                     // tile discarded
constexpr int SRV_OPERATE_CHECK_AFTER_GET_MJ = 2006;     // options after own draw
constexpr int SRV_OPERATE_CHECK_OTHERS_PUTOUT_MJ = 2007; // options after another's discard
constexpr int SRV_OPERATE_CHECK_AFTER_PENG = 2008;       // options after peng
constexpr int SRV_AN_GANG = 2009;                        // concealed gang made
constexpr int SRV_MING_GANG = 2010;                      // exposed gang made
constexpr int SRV_ZI_MO_HU = 2011;                       // self-drawn win
constexpr int SRV_LIANG_DAO = 2012;                      // Liang Dao made
constexpr int SRV_PENG = 2013;                           // peng made
constexpr int SRV_FANG_GANG = 2014;                      // gang on a discard made
constexpr int SRV_FANG_PAO_HU = 2015;                    // win on a discard
constexpr int SRV_PASS = 2016;
constexpr int SRV_REBIND = 2017;              // full state on re-entry
constexpr int SRV_DISSOLUTION_REQ = 2018;     // dissolution requested
constexpr int SRV_DISSOLUTION_CONFIRM = 2019; // dissolution vote
constexpr int SRV_DISSOLUTION_RESULT = 2020;
constexpr int SRV_PLAYER_READY_BC = 2021;
constexpr int SRV_GAME_END = 2022;                    // round end
constexpr int SRV_GAME_READY = 2023;                  // next round
constexpr int SRV_OPERATE_CHECK_QIANG_GANG_HU = 2024; // options: rob the gang
constexpr int SRV_QIANG_GANG_HU = 2025;               // gang robbed (win)
constexpr int SRV_BACK_TO_HALL = 2026;                // refused, "err_msg"
constexpr int SRV_GAME_ALL_END = 2027;                // all rounds ended
constexpr int SRV_NORMAL_CHAT = 2028;
constexpr int SRV_SAME_IP_REMIND = 2029;
constexpr int SRV_VOICE_CHAT = 2030;
constexpr int SRV_HU_TIPS = 2031;   // winning-tile hints
constexpr int SRV_AUTO_PLAY = 2032; // "auto_play" 1: the server plays for the seat; 0: no more

} // namespace TcpCmd
