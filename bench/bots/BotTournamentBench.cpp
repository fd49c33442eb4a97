// The bot levels against each other: seeded rounds, each deal played once in every order of the
// three levels over the seats (500 deals x 6 orders = 3 000 rounds; TESSALY_BOT_DEALS asks for
// more). The tournament prints, per level, points per round with a 95 % interval, win rate,
// deal-ins into a laid-down hand's waits by how they came about, and the time of one decision
// (p50, p99, worst); then the lead of each level over each other per round with its interval
// (paired by round), and where each level's points come from. BM_Decide times one decision of
// each level on its own.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "rules/Bot.h"

namespace {

using rules::BotLevel;

constexpr int kDefaultDeals = 500;
constexpr int kLevels = 3;
constexpr BotLevel kAllLevels[kLevels] = {BotLevel::Easy, BotLevel::Normal, BotLevel::Hard};

int dealCount()
{
    const char* pDeals = std::getenv("TESSALY_BOT_DEALS");
    const int n = pDeals ? std::atoi(pDeals) : 0;
    return n > 0 ? n : kDefaultDeals;
}

struct Sample {
    double dSum = 0, dSquares = 0;
    int n = 0;
    void add(double d)
    {
        dSum += d;
        dSquares += d * d;
        ++n;
    }
    double mean() const { return n ? dSum / n : 0; }
    double halfInterval() const
    {
        if (n < 2) return 0;
        double dVar = (dSquares - dSum * dSum / n) / (n - 1);
        return 1.96 * std::sqrt(std::max(0.0, dVar) / n);
    }
};

// How a discard (or an added gang) that a laid-down hand won on came about.
enum class DealIn {
    None,         // no laid-down hand won on it
    Chosen,       // picked while a tile that hand does not win on was held
    NoSafeTile,   // picked: every tile held was one of its waits
    KnownRisk,    // thrown as drawn after the discarder's own Liang Dao, made while that hand
                  // already lay down
    LaterLiangDao // thrown as drawn after the discarder's own Liang Dao, made before that hand
                  // lay down
};
constexpr int kDealInKinds = 5;

// Where a level's points come from, summed over its rounds.
struct PointSources {
    double dWonOnDiscard = 0, dWonSelfDrawn = 0, dWonRobbing = 0;
    double dPaidDealingIn = 0, dPaidSelfDrawn = 0, dPaidRobbed = 0;
    double dGangs = 0;
    int nLiangDaoDeclared = 0, nLiangDaoWins = 0;
    double dWinRate = 0; // sum of the capped multipliers of its wins
};

struct LevelStats {
    Sample points;
    PointSources sources;
    int nWins = 0;
    std::array<int, kDealInKinds> arrDealIns{};
    std::vector<double> vecDecisionNs;
    // The q-quantile of the decision times (sorts them).
    double quantileNs(double q)
    {
        if (vecDecisionNs.empty()) return 0;
        std::sort(vecDecisionNs.begin(), vecDecisionNs.end());
        return vecDecisionNs[std::size_t(q * double(vecDecisionNs.size() - 1))];
    }
};

struct Tournament {
    std::array<LevelStats, kLevels> arrLevels{};
    std::array<std::array<Sample, kLevels>, kLevels> arrLead{}; // [a][b]: a's points less b's
    int nRounds = 0;
};

// What the table showed when a seat last picked a tile to give away (a discard, a Liang Dao
// discard or an added gang): whether it held a tile no laid-down hand wins on.
struct Pick {
    rules::Tile nTile = rules::kNoTile;
    bool bSafeHeld = false;
};

// One round as the bench follows it: who laid down when, and each seat's last pick.
struct RoundLog {
    std::array<int, 3> arrLaidDownAt{-1, -1, -1}; // move number of each seat's Liang Dao
    std::array<Pick, 3> arrPick{};
    bool bLastDiscardAutomatic = false;
};

bool givesATile(rules::ActionKind eKind)
{
    return eKind == rules::ActionKind::Discard || eKind == rules::ActionKind::LiangDao ||
        eKind == rules::ActionKind::MingGang;
}

Pick pickOf(const rules::Round& round, const rules::Action& action)
{
    rules::TileCounts danger;
    for (int s = 0; s < 3; ++s)
        if (s != action.nSeat && round.seat(s).bLiangDao)
            for (rules::Tile tile : round.waits(s)) danger.add(tile);
    Pick pick{action.nTile, false};
    for (rules::Tile tile : round.seat(action.nSeat).vecHand) pick.bSafeHeld |= danger[tile] == 0;
    return pick;
}

DealIn dealInOf(const rules::Round& end, const RoundLog& log)
{
    const rules::RoundResult& result = end.result();
    const bool bWonOnAGift =
        result.eEnd == rules::EndType::Discard || result.eEnd == rules::EndType::RobbedGang;
    if (!bWonOnAGift || !end.seat(result.nWinner).bLiangDao) return DealIn::None;
    if (result.eEnd == rules::EndType::Discard && log.bLastDiscardAutomatic)
        return log.arrLaidDownAt[result.nWinner] < log.arrLaidDownAt[result.nPayer]
            ? DealIn::KnownRisk
            : DealIn::LaterLiangDao;
    return log.arrPick[result.nPayer].bSafeHeld ? DealIn::Chosen : DealIn::NoSafeTile;
}

void addSources(const rules::RoundResult& result, int nSeat, PointSources& p)
{
    const rules::SeatResult& seat = result.arrSeats[nSeat];
    p.dGangs += seat.nGangScore;
    p.nLiangDaoDeclared += seat.bLiangDao;
    const int nWin = seat.nWinScore;
    if (result.nWinner == nSeat) {
        p.nLiangDaoWins += seat.bLiangDao;
        p.dWinRate += seat.nTypeRate;
    }
    switch (result.eEnd) {
    case rules::EndType::SelfDrawn:
        (nWin > 0 ? p.dWonSelfDrawn : p.dPaidSelfDrawn) += nWin;
        break;
    case rules::EndType::Discard:
        (nWin > 0 ? p.dWonOnDiscard : p.dPaidDealingIn) += nWin;
        break;
    case rules::EndType::RobbedGang:
        (nWin > 0 ? p.dWonRobbing : p.dPaidRobbed) += nWin;
        break;
    default:
        break;
    }
}

void follow(const rules::ActionResult& result, int nMove, RoundLog& log)
{
    for (const rules::Event& event : result.vecEvents) {
        if (event.eKind == rules::EventKind::LiangDao) log.arrLaidDownAt[event.nSeat] = nMove;
        if (event.eKind == rules::EventKind::Discard) log.bLastDiscardAutomatic = event.bAutomatic;
    }
}

void tally(const rules::Round& round, const RoundLog& log, const std::array<int, 3>& arrSeatLevel,
           Tournament& t)
{
    const rules::RoundResult& result = round.result();
    for (int s = 0; s < 3; ++s) {
        LevelStats& stats = t.arrLevels[arrSeatLevel[s]];
        stats.points.add(result.arrSeats[s].nTotal);
        if (result.nWinner == s) ++stats.nWins;
        addSources(result, s, stats.sources);
        for (int o = 0; o < 3; ++o)
            if (o != s)
                t.arrLead[arrSeatLevel[s]][arrSeatLevel[o]].add(result.arrSeats[s].nTotal -
                                                                result.arrSeats[o].nTotal);
    }
    const DealIn eDealIn = dealInOf(round, log);
    if (eDealIn != DealIn::None)
        ++t.arrLevels[arrSeatLevel[result.nPayer]].arrDealIns[static_cast<int>(eDealIn)];
    ++t.nRounds;
}

void playRound(std::uint64_t nSeed, const std::array<int, 3>& arrSeatLevel, Tournament& t)
{
    rules::Round round(rules::RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
    round.start();
    RoundLog log;
    for (int nMove = 0; !round.isOver(); ++nMove) {
        const int nSeat = round.awaitedSeats().front();
        LevelStats& stats = t.arrLevels[arrSeatLevel[nSeat]];
        auto start = std::chrono::steady_clock::now();
        std::optional<rules::Action> action =
            rules::Bot::decide(round, nSeat, kAllLevels[arrSeatLevel[nSeat]]);
        double dNs =
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start)
                .count();
        stats.vecDecisionNs.push_back(dNs);
        if (givesATile(action->eKind)) log.arrPick[nSeat] = pickOf(round, *action);
        follow(round.apply(*action), nMove, log);
    }
    tally(round, log, arrSeatLevel, t);
}

const char* name(int nLevel) { return rules::botLevelName(kAllLevels[nLevel]); }

void printLevels(Tournament& t, int nDeals)
{
    std::printf("\n%d rounds (%d deals x 6 seat orders), rate cap of game type 2\n", t.nRounds,
                nDeals);
    std::printf("deal-ins into a laid-down hand's waits: chosen (a safe tile was held), no safe "
                "tile, thrown as drawn after its own Liang Dao with that hand down already "
                "(known risk) or laid down after it (later)\n");
    std::printf("%-7s %18s %9s %8s %7s %8s %6s %6s %10s %10s %10s\n", "level", "points/round (95%)",
                "win rate", "deal-ins", "chosen", "no safe", "known", "later", "decide p50", "p99",
                "max");
    for (int l = 0; l < kLevels; ++l) {
        LevelStats& s = t.arrLevels[l];
        const auto& d = s.arrDealIns;
        int nAll = 0;
        for (int n : d) nAll += n;
        std::printf("%-7s %9.3f +- %5.3f %8.1f%% %8d %7d %8d %6d %6d %7.1f us %7.1f us %7.1f us\n",
                    name(l), s.points.mean(), s.points.halfInterval(), 100.0 * s.nWins / s.points.n,
                    nAll, d[int(DealIn::Chosen)], d[int(DealIn::NoSafeTile)],
                    d[int(DealIn::KnownRisk)], d[int(DealIn::LaterLiangDao)],
                    s.quantileNs(0.5) / 1000.0, s.quantileNs(0.99) / 1000.0,
                    s.quantileNs(1.0) / 1000.0);
    }
}

void printLeads(const Tournament& t)
{
    std::printf("\nlead per round (95%%, paired by round):");
    for (int a = kLevels - 1; a > 0; --a)
        for (int b = a - 1; b >= 0; --b)
            std::printf("  %s - %s %.3f +- %.3f", name(a), name(b), t.arrLead[a][b].mean(),
                        t.arrLead[a][b].halfInterval());
    std::printf("\n");
}

void printSources(const Tournament& t)
{
    std::printf("\npoints per round from: wins on a discard, self-drawn, robbing | paid dealing "
                "in, to self-draws, robbed | gangs; Liang Dao declared, wins with it; mean rate "
                "of a win\n");
    for (int l = 0; l < kLevels; ++l) {
        const PointSources& p = t.arrLevels[l].sources;
        const double n = t.arrLevels[l].points.n;
        std::printf("%-7s %6.3f %6.3f %6.3f | %6.3f %6.3f %6.3f | %6.3f; LD %5.1f%%, %4d wins; "
                    "rate %.2f\n",
                    name(l), p.dWonOnDiscard / n, p.dWonSelfDrawn / n, p.dWonRobbing / n,
                    p.dPaidDealingIn / n, p.dPaidSelfDrawn / n, p.dPaidRobbed / n, p.dGangs / n,
                    100.0 * p.nLiangDaoDeclared / n, p.nLiangDaoWins,
                    p.dWinRate / std::max(1, t.arrLevels[l].nWins));
    }
    std::printf("\n");
}

void BM_Tournament(benchmark::State& state)
{
    const int nDeals = dealCount();
    // The hand library builds its tables on first use: not a decision's time.
    Tournament warmUp;
    playRound(1, {0, 1, 2}, warmUp);
    for (auto _ : state) {
        Tournament t;
        std::array<int, 3> arrOrder{0, 1, 2};
        do {
            for (int d = 0; d < nDeals; ++d) playRound(1000 + d, arrOrder, t);
        } while (std::next_permutation(arrOrder.begin(), arrOrder.end()));
        printLevels(t, nDeals);
        printLeads(t);
        printSources(t);
        state.counters["hard_minus_easy"] = t.arrLead[2][0].mean();
        state.counters["hard_minus_easy_ci"] = t.arrLead[2][0].halfInterval();
    }
}
BENCHMARK(BM_Tournament)->Iterations(1)->Unit(benchmark::kSecond);

// One decision of a level on the positions of ten rounds (every awaited move of them).
void BM_Decide(benchmark::State& state)
{
    const BotLevel eLevel = kAllLevels[state.range(0)];
    std::vector<std::pair<rules::Round, int>> vecPositions;
    for (std::uint64_t nSeed = 1; nSeed <= 10; ++nSeed) {
        rules::Round round(rules::RoundConfig{2, static_cast<int>(nSeed % 3), nSeed});
        round.start();
        while (!round.isOver()) {
            int nSeat = round.awaitedSeats().front();
            vecPositions.emplace_back(round, nSeat);
            round.apply(*rules::Bot::decide(round, nSeat, eLevel));
        }
    }
    std::size_t i = 0;
    for (auto _ : state) {
        auto& [round, nSeat] = vecPositions[i++ % vecPositions.size()];
        benchmark::DoNotOptimize(rules::Bot::decide(round, nSeat, eLevel));
    }
    state.SetLabel(rules::botLevelName(eLevel));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Decide)->Arg(0)->Arg(1)->Arg(2);

} // namespace
