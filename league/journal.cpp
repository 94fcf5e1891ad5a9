// The journal written, read, followed and asked what is new.
#include "league/journal.h"

#include <algorithm>

#include "league/league_folder.h"
#include "league/league_text.h"
#include "league/league_view.h"

namespace sandmyre::league {

namespace {

// Keeps the record of what this board has already sent, and works out from it what the next export
// must carry. export_day and new_headlines compare the journal with today's date and the current
// news, and export_events turns the differences into numbered events without touching the journal.
// The journal moves on only when apply_own_packet is given the packet made from them. journal_text
// and read_journal carry that record to disk and back, and must agree on the order of rows.
std::vector<std::string> score_row(std::string_view kind, const SoldierScore& score) {
    return {std::string(kind), wealth_field(score.wealth), std::to_string(score.army), score.alias};
}

}  // namespace

// Writes five fixed rows, then one per soldier. The map key is not written, since read_journal
// derives it again from the alias, and neither is alive, since apply_own_packet keeps no dead
// soldier from a score.
std::string journal_text(const Journal& journal) {
    Table table = {
        {"incarnation", incarnation_text(journal.incarnation)},
        {"next", std::to_string(journal.next_seq)},
        {"day", std::to_string(journal.day), journal.date},
        {"snapshot-day", std::to_string(journal.snapshot_day)},
        {"news-mark", journal.news_mark, std::to_string(journal.news_mark_day)},
    };
    for (const auto& [key, score] : journal.soldiers) {
        table.push_back(score_row("soldier", score));
    }
    return table_text(table);
}

// Gives nullopt for any departure from the layout rather than a partly filled journal; join_league
// then treats the journal as lost.
std::optional<Journal> read_journal(std::string_view text) {
    const std::optional<Table> table = read_table(text);
    if (!table || table->size() < 5) {
        return std::nullopt;
    }
    const Table& rows = *table;
    Journal journal;
    // Stores 0 when the field is not a whole number, and the false result makes the callers give
    // up before that 0 is used.
    const auto number = [](const std::string& field, std::uint64_t& value) {
        const std::optional<std::uint64_t> read = whole_number_field(field);
        value = read.value_or(0);
        return read.has_value();
    };
    // Each row's size is tested before its first field is looked at, and the fixed rows are known
    // by position, not searched for.
    if (rows[0].size() != 2 || rows[0][0] != "incarnation" || rows[1].size() != 2 ||
        rows[1][0] != "next" || rows[2].size() != 3 || rows[2][0] != "day" || rows[3].size() != 2 ||
        rows[3][0] != "snapshot-day" || rows[4].size() != 3 || rows[4][0] != "news-mark") {
        return std::nullopt;
    }
    const std::optional<Incarnation> incarnation = incarnation_of(rows[0][1]);
    // A next of 0 is refused as well.
    if (!incarnation || !number(rows[1][1], journal.next_seq) || journal.next_seq == 0 ||
        !number(rows[2][1], journal.day) || !number(rows[3][1], journal.snapshot_day)) {
        return std::nullopt;
    }
    journal.incarnation = *incarnation;
    journal.date = rows[2][2];
    journal.news_mark = rows[4][1];
    std::uint64_t mark_day = 0;
    if (!number(rows[4][2], mark_day)) {
        return std::nullopt;
    }
    journal.news_mark_day = static_cast<std::int64_t>(mark_day);
    for (std::size_t at = 5; at < rows.size(); ++at) {
        const std::vector<std::string>& row = rows[at];
        std::uint64_t army = 0;
        const std::optional<double> wealth =
            row.size() == 4 ? wealth_of_field(row[1]) : std::nullopt;
        // The size test comes first, so a short row is refused before its fields are read.
        if (row.size() != 4 || row[0] != "soldier" || !wealth || !number(row[2], army)) {
            return std::nullopt;
        }
        // Two rows whose aliases give the same key leave the later one.
        journal.soldiers[soldier_key(row[3])] = {row[3], *wealth, static_cast<int>(army), true};
    }
    return journal;
}

// Brings the journal up to a packet of this board's own. The same packet may come twice: with
// next_seq 45, packet 41-44 is ignored, while 45-47 is applied and leaves next_seq at 48. mark_day
// is the day in the headlines' own count, kept apart from the league day in the header.
void apply_own_packet(Journal& journal, const Packet& packet, std::int64_t mark_day) {
    const PacketHeader& header = packet.header;
    if (header.range.last < journal.next_seq) {
        return;
    }
    journal.next_seq = header.range.last + 1;
    journal.day = header.day;
    journal.date = header.date;
    for (const LeagueEvent& event : packet.events) {
        switch (event.kind) {
            case EventKind::score:
                if (event.score.alive) {
                    journal.soldiers[soldier_key(event.score.alias)] = event.score;
                } else {
                    // Once erased, the soldier is no longer found missing by export_events, so the
                    // loss is sent only once.
                    journal.soldiers.erase(soldier_key(event.score.alias));
                }
                break;
            case EventKind::snapshot:
                // A snapshot is the whole roster, so soldiers it leaves out must go.
                journal.soldiers.clear();
                for (const SoldierScore& soldier : event.soldiers) {
                    journal.soldiers[soldier_key(soldier.alias)] = soldier;
                }
                journal.snapshot_day = header.day;
                break;
            case EventKind::news:
                // Each news event overwrites the mark, so the last one in the packet stands;
                // export_events adds them in the order given.
                journal.news_mark = event.news;
                journal.news_mark_day = mark_day;
                break;
            // Other kinds, the heartbeat among them, move only the number, day and date set above.
            default:
                break;
        }
    }
}

namespace {

// Drops from the front, so the latest offered stay, in order: with a limit of 3, A B C D leaves B
// C D.
void keep_newest(std::deque<Headline>& headlines, const Headline& headline) {
    headlines.push_back(headline);
    if (headlines.size() > most_headlines_a_run) {
        headlines.pop_front();
    }
}

}  // namespace

// Takes headlines one at a time, oldest first, and sorts out what follows the mark without holding
// the whole news. If the mark's text turns up again, the later place counts, as the list is
// cleared each time. An empty mark matches nothing.
void NewHeadlines::offer(const Headline& headline) {
    newest_ = headline;
    if (!journal_.news_mark.empty() && headline.text == journal_.news_mark) {
        mark_seen_ = true;
        after_mark_.clear();
        return;
    }
    keep_newest(after_mark_, headline);
    // Strictly later days only: with the mark on day 20, headlines of days 19 and 20 are passed
    // over and day 21 is kept. This list serves when the mark's text is never found.
    if (journal_.news_mark_day != 0 && headline.day > journal_.news_mark_day) {
        keep_newest(after_mark_day_, headline);
    }
}

// With mark B, the news A B C D gives C D. If B is no longer there, the headlines of later days
// are used instead. With no mark at all, the newest up to the limit are given.
std::vector<Headline> NewHeadlines::chosen() const {
    const bool by_day = !journal_.news_mark.empty() && !mark_seen_;
    if (by_day && journal_.news_mark_day == 0) {
        // The mark is gone and its day unknown: the newest, as a first export would send.
        return {after_mark_.begin(), after_mark_.end()};
    }
    const std::deque<Headline>& chosen = by_day ? after_mark_day_ : after_mark_;
    return {chosen.begin(), chosen.end()};
}

NewHeadlines new_headlines(const Journal& journal, const HeadlineSource& source) {
    NewHeadlines headlines(journal);
    // An empty source offers nothing, so there is nothing to send.
    if (source) {
        source([&](const Headline& headline) { headlines.offer(headline); });
    }
    return headlines;
}

ExportDay export_day(const Journal& journal, std::string_view today, int snapshot_days) {
    ExportDay day;
    day.date = today;
    // The count rises once per new export date, not per calendar day. A journal at day 12 stays at
    // 12 for a second export on its date and goes to 13 on any other, however many days lie
    // between. A journal with today's date but day 0 counts as day 1.
    day.day = journal.date == today ? std::max<std::uint64_t>(journal.day, 1) : journal.day + 1;
    // A snapshot_day of 0 means none was sent yet. Otherwise, with one sent on day 12 and an
    // interval of 7, the next is due from day 19.
    day.snapshot_due = journal.snapshot_day == 0 ||
                       day.day >= journal.snapshot_day + static_cast<std::uint64_t>(snapshot_days);
    return day;
}

// Lists what changed as consecutive events: soldiers, then news, then one heartbeat, so the result
// is never empty. With next_seq 45, one changed score and two headlines take 45 to 47 and the
// heartbeat 48.
std::vector<LeagueEvent> export_events(const Journal& journal,
                                       const std::vector<SoldierScore>& soldiers,
                                       const std::vector<Headline>& headlines, const ExportDay& day,
                                       Heartbeat heartbeat) {
    std::vector<LeagueEvent> events;
    std::uint64_t seq = journal.next_seq;
    // The reference returned holds only until the next add, which may move the vector's elements.
    const auto add = [&](EventKind kind) -> LeagueEvent& {
        LeagueEvent& event = events.emplace_back();
        event.seq = seq++;
        event.kind = kind;
        return event;
    };
    // Two soldiers of one alias (a roster edited by hand): the first, the richer, counts.
    std::map<std::string, const SoldierScore*> present;
    for (const SoldierScore& soldier : soldiers) {
        // emplace leaves an existing entry alone, which is what makes the first one count;
        // assigning would keep the last.
        present.emplace(soldier_key(soldier.alias), &soldier);
    }
    if (day.snapshot_due) {
        std::vector<SoldierScore>& listed = add(EventKind::snapshot).soldiers;
        for (const auto& [key, soldier] : present) {
            listed.push_back(*soldier);
        }
    } else {
        for (const auto& [key, soldier] : present) {
            const auto sent = journal.soldiers.find(key);
            // A soldier whose score equals the one last sent makes no event.
            if (sent == journal.soldiers.end() || sent->second != *soldier) {
                add(EventKind::score).score = *soldier;
            }
        }
        // A snapshot needs no such pass, since absence from it is enough. Here each soldier sent
        // before and now missing is reported once, with the last figures sent and alive set to
        // false.
        for (const auto& [key, soldier] : journal.soldiers) {
            if (!present.contains(key)) {
                SoldierScore gone = soldier;
                gone.alive = false;
                add(EventKind::score).score = gone;
            }
        }
    }
    for (const Headline& headline : headlines) {
        add(EventKind::news).news = headline.text;
    }
    LeagueEvent& beat = add(EventKind::heartbeat);
    beat.member_list = heartbeat.member_list;
    beat.holdings = std::move(heartbeat.holdings);
    return events;
}

}  // namespace sandmyre::league
