// The journal: this board's own stream. It holds the incarnation, the next number to give, the
// board's day counter, and what the board last said of itself (each soldier's score, the last
// headline sent, the day of the last full snapshot), so that an export sends only what changed.
// The journal follows from this board's own packets: after writing a packet, an export applies
// it to the journal, and a run that finds a stored packet of its own beyond the journal (a crash
// between the two) applies that, so that no number is ever given twice.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "league/league_state.h"
#include "league/packet.h"

namespace sandmyre::league {

struct Journal {
    Incarnation incarnation;
    std::uint64_t next_seq = 1;
    std::uint64_t day = 0;
    std::string date;                // of the last export, MM-DD-YYYY
    std::uint64_t snapshot_day = 0;  // the day of the last full snapshot; 0 before the first
    std::string news_mark;           // the last headline sent, or the last one before joining
    std::int64_t news_mark_day = 0;  // the day number of its date; 0 when not known
    std::map<std::string, SoldierScore> soldiers;  // as last sent, by the alias in capitals

    friend bool operator==(const Journal&, const Journal&) = default;
};

std::string journal_text(const Journal& journal);
std::optional<Journal> read_journal(std::string_view text);

// The journal once this board's packet has been sent; `mark_day` is the day of its last
// headline, when known.
void apply_own_packet(Journal& journal, const Packet& packet, std::int64_t mark_day = 0);

// A news event as one line, and the day number of its date (days since 1970).
struct Headline {
    std::string text;
    std::int64_t day = 0;
};

// The board's news handed over a headline at a time, the oldest first, so that a news file of
// any size is read in the memory of a headline.
using HeadlineSink = std::function<void(const Headline& headline)>;
using HeadlineSource = std::function<void(const HeadlineSink& each)>;

// What the board is now: its soldiers as the scores rank them (the richest first), and its news.
struct BoardNow {
    std::vector<SoldierScore> soldiers;
    HeadlineSource headlines;
};

// At most this many headlines go out in one export; older ones are left unsent.
inline constexpr std::size_t most_headlines_a_run = 50;

// The headlines after the journal's mark, chosen as they are offered: those after the last one
// equal to the mark, or all of them when the mark is empty. When the mark is no longer among
// them (the news was trimmed), those of a later day than the mark's. At most the newest
// most_headlines_a_run; the memory of that many.
class NewHeadlines {
  public:
    explicit NewHeadlines(const Journal& journal) : journal_(journal) {}

    void offer(const Headline& headline);
    std::vector<Headline> chosen() const;
    // The newest headline offered, which a board that joins takes as its mark.
    const std::optional<Headline>& newest() const { return newest_; }

  private:
    const Journal& journal_;
    bool mark_seen_ = false;
    std::deque<Headline> after_mark_;
    std::deque<Headline> after_mark_day_;
    std::optional<Headline> newest_;
};

// Every headline of the source offered.
NewHeadlines new_headlines(const Journal& journal, const HeadlineSource& source);

struct ExportDay {
    std::uint64_t day = 0;
    std::string date;
    bool snapshot_due = false;
};
// Today's day counter (one more than the last export's when the date has changed) and whether a
// full snapshot is due.
ExportDay export_day(const Journal& journal, std::string_view today, int snapshot_days);

// The events of the next export, numbered from the journal's next: a snapshot when due, else a
// score for every soldier who changed or left; the new headlines; and the heartbeat.
// The heartbeat says what the board holds, and which member list it has in force.
struct Heartbeat {
    std::uint64_t member_list = 0;
    std::vector<Holding> holdings;
};
std::vector<LeagueEvent> export_events(const Journal& journal,
                                       const std::vector<SoldierScore>& soldiers,
                                       const std::vector<Headline>& headlines, const ExportDay& day,
                                       Heartbeat heartbeat);

}  // namespace sandmyre::league
