/*
 * Writes milestones as JSON lines to a private copy of standard output. Each reporting method
 * fills an object that carries its event name and hands it to write, which prints and flushes it.
 * The constructor must run before other code prints, since only later prints are diverted to
 * standard error.
 */
#include "Autoplay/AutoplayReport.h"

#include <json/writer.h>

#include <unistd.h>

namespace {

Json::Value event(const char* pName)
{
    Json::Value line(Json::objectValue);
    line["event"] = pName;
    return line;
}

// Starts as an array, so an empty list is written as [] and not as null.
Json::Value arrayOf(const std::vector<int>& vecValues)
{
    Json::Value array(Json::arrayValue);
    for (int nValue : vecValues) array.append(nValue);
    return array;
}

} // namespace

AutoplayReport::AutoplayReport()
{
    // The lines keep the real standard output; stray prints of the screens land on stderr.
    std::fflush(stdout);
    // The copy must be taken before dup2 points descriptor 1 at standard error, or the report
    // would go there too. If the copy fails, m_pOut stays null and write drops the lines.
    const int nOut = dup(STDOUT_FILENO);
    if (nOut >= 0) m_pOut = fdopen(nOut, "w");
    dup2(STDERR_FILENO, STDOUT_FILENO);
}

AutoplayReport::~AutoplayReport()
{
    if (m_pOut != nullptr) std::fclose(m_pOut);
}

void AutoplayReport::scene(const std::string& strName)
{
    Json::Value line = event("scene");
    line["name"] = strName;
    write(line);
}

void AutoplayReport::stopped(const std::string& strScreen)
{
    Json::Value line = event("stopped");
    line["at"] = strScreen;
    write(line);
}

void AutoplayReport::room(int nRoomId)
{
    Json::Value line = event("room");
    line["roomid"] = nRoomId;
    write(line);
}

void AutoplayReport::round(int nRound, const std::vector<int>& vecScores)
{
    Json::Value line = event("round");
    line["round"] = nRound;
    line["scores"] = arrayOf(vecScores);
    write(line);
}

void AutoplayReport::finalTotals(const std::vector<int>& vecTotals)
{
    Json::Value line = event("final");
    line["totals"] = arrayOf(vecTotals);
    write(line);
}

void AutoplayReport::notice(const std::string& strText)
{
    Json::Value line = event("notice");
    line["text"] = strText;
    write(line);
}

void AutoplayReport::rebuilt(int nUid, int nSeat, const AutoplayHandView& hand)
{
    Json::Value line = event("rebuilt");
    line["uid"] = nUid;
    line["seat"] = nSeat;
    line["hand"] = arrayOf(hand.m_vecHand);
    line["melds"] = arrayOf(hand.m_vecMelds);
    line["discards"] = arrayOf(hand.m_vecDiscards);
    write(line);
}

void AutoplayReport::error(const std::string& strText)
{
    Json::Value line = event("error");
    line["text"] = strText;
    write(line);
}

void AutoplayReport::write(const Json::Value& line)
{
    if (m_pOut == nullptr) return;
    // One line per milestone: the styled writers break objects over lines.
    Json::StreamWriterBuilder builder;
    // An empty indentation keeps the object on one line, and the writer adds no line end of its
    // own.
    builder["indentation"] = "";
    builder["emitUTF8"] = true;
    const std::string strLine = Json::writeString(builder, line) + "\n";
    std::fputs(strLine.c_str(), m_pOut);
    // Flushed per line, so a reader on a pipe sees a milestone at once and not when the buffer
    // fills.
    std::fflush(m_pOut);
}
