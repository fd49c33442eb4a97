// Texts of the round result, the final standings and the dissolution vote, stored GBK-encoded
// and converted to UTF-8 right before they are shown or sent (StringUtility::GB2312ToUtf8).
#pragma once

namespace ResultTexts {

// "自摸"
constexpr const char* kEndSelfDrawn = "\xD7\xD4\xC3\xFE";
// "放炮"
constexpr const char* kEndOnDiscard = "\xB7\xC5\xC5\xDA";
// "抢杠胡"
constexpr const char* kEndRobbedGang = "\xC7\xC0\xB8\xDC\xBA\xFA";
// "荒庄"
constexpr const char* kEndDrawnRound = "\xBB\xC4\xD7\xAF";
// "亮倒 "
constexpr const char* kLabelLiangDao = "\xC1\xC1\xB5\xB9 ";
// "点炮 "
constexpr const char* kLabelDiscarded = "\xB5\xE3\xC5\xDA ";
// "接炮 "
constexpr const char* kLabelTookDiscard = "\xBD\xD3\xC5\xDA ";
// "自摸 "
constexpr const char* kLabelSelfDrawn = "\xD7\xD4\xC3\xFE ";
// "包胡 "
constexpr const char* kLabelPaidAll = "\xB0\xFC\xBA\xFA ";
// "碰碰胡 "
constexpr const char* kLabelPengPengHu = "\xC5\xF6\xC5\xF6\xBA\xFA ";
// "Tessaly "
constexpr const char* kLabelTessaly = "Tessaly ";
// "杠上炮 "
constexpr const char* kLabelGangShangPao = "\xB8\xDC\xC9\xCF\xC5\xDA ";
// "抢杠胡 "
constexpr const char* kLabelQiangGangHu = "\xC7\xC0\xB8\xDC\xBA\xFA ";
// "杠开 "
constexpr const char* kLabelGangKai = "\xB8\xDC\xBF\xAA ";
// "明四归 "
constexpr const char* kLabelMingSiGui = "\xC3\xF7\xCB\xC4\xB9\xE9 ";
// "海底捞月 "
constexpr const char* kLabelHaiDiLaoYue = "\xBA\xA3\xB5\xD7\xC0\xCC\xD4\xC2 ";
// "海底炮 "
constexpr const char* kLabelHaiDiPao = "\xBA\xA3\xB5\xD7\xC5\xDA ";
// "清一色 "
constexpr const char* kLabelQingYiSe = "\xC7\xE5\xD2\xBB\xC9\xAB ";
// "七对 "
constexpr const char* kLabelQiDui = "\xC6\xDF\xB6\xD4 ";
// "小三元 "
constexpr const char* kLabelXiaoSanYuan = "\xD0\xA1\xC8\xFD\xD4\xAA ";
// "暗四归 "
constexpr const char* kLabelAngSiGui = "\xB0\xB5\xCB\xC4\xB9\xE9 ";
// "手抓一 "
constexpr const char* kLabelShouZhuaYi = "\xCA\xD6\xD7\xA5\xD2\xBB ";
// "豪华七对 "
constexpr const char* kLabelHaoHuaQiDui = "\xBA\xC0\xBB\xAA\xC6\xDF\xB6\xD4 ";
// "大三元 "
constexpr const char* kLabelDaSanYuan = "\xB4\xF3\xC8\xFD\xD4\xAA ";
// "解散房间不扣除房卡，是否确定解散？"
constexpr const char* kDismissConfirm =
    "\xBD\xE2\xC9\xA2\xB7\xBF\xBC\xE4\xB2\xBB\xBF\xDB\xB3\xFD\xB7\xBF\xBF\xA8\xA3\xAC\xCA\xC7\xB7"
    "\xF1\xC8\xB7\xB6\xA8\xBD\xE2\xC9\xA2\xA3\xBF";
// "玩家 %s (UID: %d) 申请解散房间，\r\n\r\n是否同意？"
constexpr const char* kDismissVote = "\xCD\xE6\xBC\xD2 %s (UID: %d) "
                                     "\xC9\xEA\xC7\xEB\xBD\xE2\xC9\xA2\xB7\xBF\xBC\xE4\xA3\xAC\r\n"
                                     "\r\n\xCA\xC7\xB7\xF1\xCD\xAC\xD2\xE2\xA3\xBF";
// "玩家 %s (UID: %d) 同意解散房间"
constexpr const char* kVoteAgreed =
    "\xCD\xE6\xBC\xD2 %s (UID: %d) \xCD\xAC\xD2\xE2\xBD\xE2\xC9\xA2\xB7\xBF\xBC\xE4";
// "玩家 %s (UID: %d) 拒绝解散房间"
constexpr const char* kVoteRefused =
    "\xCD\xE6\xBC\xD2 %s (UID: %d) \xBE\xDC\xBE\xF8\xBD\xE2\xC9\xA2\xB7\xBF\xBC\xE4";
// "解散房间失败！"
constexpr const char* kDismissFailed = "\xBD\xE2\xC9\xA2\xB7\xBF\xBC\xE4\xCA\xA7\xB0\xDC\xA3\xA1";
// "【Tessaly】战绩"
constexpr const char* kShareTitle = "\xA1\xBETessaly\xA1\xBF\xD5\xBD\xBC\xA8";
// "哈哈，大家速度围观我在【Tessaly】的新战绩吧！"
constexpr const char* kShareDescription =
    "\xB9\xFE\xB9\xFE\xA3\xAC\xB4\xF3\xBC\xD2\xCB\xD9\xB6\xC8\xCE\xA7\xB9\xDB\xCE\xD2\xD4\xDA\xA1"
    "\xBETessaly\xA1\xBF\xB5\xC4\xD0\xC2\xD5\xBD\xBC\xA8\xB0\xC9\xA3\xA1";
// "分享成功"
constexpr const char* kShareDone = "\xB7\xD6\xCF\xED\xB3\xC9\xB9\xA6";
// "分享失败"
constexpr const char* kShareFailed = "\xB7\xD6\xCF\xED\xCA\xA7\xB0\xDC";

} // namespace ResultTexts
