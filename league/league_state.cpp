// The fold, and the state's own file.
#include "league/league_state.h"

#include <algorithm>
#include <tuple>

#include "league/league_text.h"
#include "league/league_view.h"
#include "records/text.h"

namespace sandmyre::league {

namespace {

// Folds verified packets into a LeagueState and writes that state as text and reads it back.
// apply_packet picks the board's stream by the packet's origin, settles which incarnation counts,
// and hands each event to apply_event, which sends it on by kind. The rules for soldiers, news and
// heartbeats each keep a maximum, so packets may come late, twice or out of order; a change to one
// of them has to keep that property. highest_known and holdings_of read the folded state to tell
// what is still missing. league_state_text and read_league_state must change together, field for
// field.
constexpr std::string_view state_magic = "SANDMYRE LEAGUE STATE 1";

// Keeps the greater of the fact held and the new one.
void keep_greater(std::map<std::string, SoldierFact>& soldiers, SoldierFact fact) {
    // The key is the alias in capitals, so facts about "Bob" and "BOB" compete for one entry.
    // SoldierFact compares the number first and the score after it, which settles a tie by
    // content.
    const std::string key = soldier_key(fact.score.alias);
    const auto found = soldiers.find(key);
    if (found == soldiers.end()) {
        soldiers.emplace(key, std::move(fact));
    } else if (found->second < fact) {
        found->second = std::move(fact);
    }
}

// With snapshot 20 applied, facts numbered below 20 go and a fact numbered 23 stays, whichever
// arrived first. A snapshot older than the newest one adds nothing.
void apply_snapshot(BoardStream& stream, const LeagueEvent& event) {
    if (event.seq < stream.snapshot_seq) {
        return;
    }
    stream.snapshot_seq = event.seq;
    // Compares with less-than, so facts under the snapshot's own number stay and are matched by
    // keep_greater; a second, different snapshot under that number then gives the same result in
    // either order.
    std::erase_if(stream.soldiers,
                  [&](const auto& soldier) { return soldier.second.seq < event.seq; });
    for (const SoldierScore& soldier : event.soldiers) {
        SoldierScore alive = soldier;
        // Being listed in a snapshot means the soldier stands, whatever the flag in his line said.
        alive.alive = true;
        keep_greater(stream.soldiers, {event.seq, std::move(alive)});
    }
}

void apply_news(BoardStream& stream, const LeagueEvent& event) {
    // With the store full, an item older than the oldest kept would be dropped again at once.
    // Leaving early does not change the result.
    if (stream.news.size() >= kept_news && event.seq < stream.news.begin()->first) {
        return;
    }
    const auto [found, inserted] = stream.news.emplace(event.seq, event.news);
    // Two different texts under one number: the greater is kept, so the order of arrival does not
    // matter.
    if (!inserted && found->second < event.news) {
        found->second = event.news;
    }
    // The map is ordered by number, so its first entry is the oldest item.
    while (stream.news.size() > kept_news) {
        stream.news.erase(stream.news.begin());
    }
}

// Serves both the state file and the tie-break in apply_heartbeat, so a change to this format
// changes which of two tied heartbeats wins.
std::string holdings_text(const std::vector<Holding>& holdings) {
    std::string text;
    for (const Holding& holding : holdings) {
        text += "holds " + holding.board + " " + incarnation_text(holding.incarnation) + " " +
                std::to_string(holding.highest) + " " + ranges_text(holding.holes) + "\n";
    }
    return text;
}

// Number, member list and holdings are replaced together, so they describe one and the same
// heartbeat. On equal numbers the member list is compared first, then the holdings as text.
void apply_heartbeat(BoardStream& stream, const LeagueEvent& event) {
    const auto held = std::make_tuple(stream.heartbeat_list, holdings_text(stream.heartbeat));
    const auto offered = std::make_tuple(event.member_list, holdings_text(event.holdings));
    if (event.seq > stream.heartbeat_seq || (event.seq == stream.heartbeat_seq && held < offered)) {
        stream.heartbeat_seq = event.seq;
        stream.heartbeat_list = event.member_list;
        stream.heartbeat = event.holdings;
    }
}

void apply_event(BoardStream& stream, const LeagueEvent& event) {
    switch (event.kind) {
        case EventKind::score:
            // A score older than the newest snapshot is already answered by it: the soldier was
            // either listed there or is gone. Without this check a late packet would bring back a
            // soldier the snapshot had removed.
            if (event.seq >= stream.snapshot_seq) {
                keep_greater(stream.soldiers, {event.seq, event.score});
            }
            break;
        case EventKind::news:
            apply_news(stream, event);
            break;
        case EventKind::snapshot:
            apply_snapshot(stream, event);
            break;
        case EventKind::heartbeat:
            apply_heartbeat(stream, event);
            break;
        // An unknown event changes no facts, but its number still counts as held, because
        // apply_packet adds the packet's whole range.
        case EventKind::unknown:
            break;
    }
}

// A line of the state file, read field by field; false at the first field that does not read.
class StateLine {
  public:
    // Keeps a reference, so the fields must outlive this object. The methods do not check
    // positions; callers test the number of fields first.
    explicit StateLine(const std::vector<std::string_view>& fields) : fields_(fields) {}

    // On failure the value is set to 0 and false returned, so the caller has to give up the line
    // and not use the value.
    bool number(std::size_t at, std::uint64_t& value) const {
        const std::optional<std::uint64_t> read = whole_number_field(fields_[at]);
        value = read.value_or(0);
        return read.has_value();
    }
    bool text(std::size_t at, std::string& value) const {
        std::optional<std::string> read = text_of_token(fields_[at]);
        value = read.value_or("");
        return read.has_value();
    }
    // Reads three fields in a row from `at`: wealth, army and alias. The army must be a single
    // digit, 0 to 9.
    bool score(std::size_t at, SoldierScore& score) const {
        const std::optional<double> wealth = wealth_of_field(fields_[at]);
        std::uint64_t army = 0;
        if (!wealth || !number(at + 1, army) || army > 9) {
            return false;
        }
        score.wealth = *wealth;
        score.army = static_cast<int>(army);
        return text(at + 2, score.alias);
    }

  private:
    const std::vector<std::string_view>& fields_;
};

// One line of a board's part of the state file.
bool read_board_line(const std::vector<std::string_view>& fields, BoardStream& stream) {
    const StateLine line(fields);
    const std::string_view kind = fields.front();
    // Each kind is matched together with its exact number of fields, which makes the positions
    // used below valid. A line that matches no kind ends in false and refuses the whole file.
    if (kind == "held" && fields.size() == 2) {
        const std::optional<std::vector<SeqRange>> ranges = ranges_of_text(fields[1]);
        stream.held = SeqRanges(ranges.value_or(std::vector<SeqRange>{}));
        return ranges.has_value();
    }
    if (kind == "soldier" && fields.size() == 6) {
        SoldierFact fact;
        fact.score.alive = fields[2] == "alive";
        if (!line.number(1, fact.seq) || !line.score(3, fact.score)) {
            return false;
        }
        keep_greater(stream.soldiers, std::move(fact));
        return true;
    }
    if (kind == "news" && fields.size() == 3) {
        std::uint64_t seq = 0;
        std::string text;
        if (!line.number(1, seq) || !line.text(2, text)) {
            return false;
        }
        stream.news[seq] = std::move(text);
        return true;
    }
    if (kind == "holds" && fields.size() == 5) {
        Holding holding;
        const std::optional<Incarnation> incarnation = incarnation_of(fields[2]);
        const std::optional<std::vector<SeqRange>> holes = ranges_of_text(fields[4]);
        if (!incarnation || !holes || !line.number(3, holding.highest)) {
            return false;
        }
        holding.board = fields[1];
        holding.incarnation = *incarnation;
        holding.holes = *holes;
        // Appended in file order, which is the order holdings_text wrote, so writing the state
        // again gives the same bytes.
        stream.heartbeat.push_back(std::move(holding));
        return true;
    }
    return false;
}

}  // namespace

std::string soldier_key(std::string_view alias) {
    return upper_case(alias);
}

// Decides by incarnation before touching facts. If the stream is at a later incarnation, the
// packet is reported as superseded and changes nothing. Applying the same packet again is
// harmless, since the facts are maxima and the held numbers a union.
Applied apply_packet(LeagueState& state, const Packet& packet) {
    const PacketHeader& header = packet.header;
    BoardStream& stream = state.boards[header.origin];
    if (header.incarnation < stream.incarnation) {
        return {0, true};
    }
    // A higher incarnation numbers its events afresh, so old soldiers, news and held ranges must
    // not mix with it. The whole stream is emptied before the first event is applied.
    if (stream.incarnation < header.incarnation) {
        stream = BoardStream{};
        stream.incarnation = header.incarnation;
    }
    for (const LeagueEvent& event : packet.events) {
        apply_event(stream, event);
    }
    // The packet that reaches the highest number supplies the shown day and date. If two reach the
    // same number, the greater day wins, then the greater date, again whatever the order of
    // arrival.
    if (std::tie(header.range.last, header.day, header.date) >
        std::tie(stream.day_seq, stream.day, stream.date)) {
        stream.day_seq = header.range.last;
        stream.day = header.day;
        stream.date = header.date;
    }
    // The count of new events comes from the range and not from the event list: it is what the
    // union with the held numbers gained.
    return {stream.held.add(header.range), false};
}

std::vector<SoldierScore> standing_soldiers(const BoardStream& stream) {
    std::vector<SoldierScore> soldiers;
    for (const auto& [key, fact] : stream.soldiers) {
        // Facts about dead soldiers stay in the stream, where they outrank older scores that
        // arrive late; they are only left out of this list.
        if (fact.score.alive) {
            soldiers.push_back(fact.score);
        }
    }
    return soldiers;
}

std::uint64_t highest_known(const LeagueState& state, std::string_view board,
                            std::string_view hub) {
    const auto found = state.boards.find(std::string(board));
    // Without a stream there is no incarnation to compare reports with, so the answer is 0 even if
    // a heartbeat mentions the board.
    if (found == state.boards.end()) {
        return 0;
    }
    std::uint64_t highest = found->second.held.highest();
    for (const auto& [reporter, stream] : state.boards) {
        if (reporter != board && reporter != hub) {
            continue;
        }
        for (const Holding& holding : stream.heartbeat) {
            // Numbers of another incarnation belong to a different stream and cannot be compared.
            // If 40 is held here and the hub reports 44 of the same incarnation, the answer is 44.
            if (holding.board == board && holding.incarnation == found->second.incarnation) {
                highest = std::max(highest, holding.highest);
            }
        }
    }
    return highest;
}

std::vector<Holding> holdings_of(const LeagueState& state) {
    std::vector<Holding> holdings;
    for (const auto& [board, stream] : state.boards) {
        Holding holding{board, stream.incarnation, stream.held.highest(), {}};
        holding.holes = stream.held.holes(holding.highest);
        // Were most_holes 2, a stream held up to 12 with holes at 3, 5-6 and 9 would be reported
        // as highest 8 with the holes 3 and 5-6.
        if (holding.holes.size() > most_holes) {
            // Claim no more than can be said: up to the first hole that does not fit.
            holding.highest = holding.holes[most_holes].first - 1;
            holding.holes.resize(most_holes);
        }
        holdings.push_back(std::move(holding));
    }
    return holdings;
}

// Boards, soldiers and news come out in the order of their maps, which does not depend on the
// order of arrival. Free text such as dates, aliases and news goes through token_of, as a blank in
// it would shift the fields after it.
std::string league_state_text(const LeagueState& state) {
    std::string text = std::string(state_magic) + "\n";
    text += "league " + state.league + " " + std::to_string(state.season) + "\n";
    for (const auto& [board, stream] : state.boards) {
        text += "board " + board + " " + incarnation_text(stream.incarnation) + " " +
                std::to_string(stream.snapshot_seq) + " " + std::to_string(stream.heartbeat_seq) +
                " " + std::to_string(stream.heartbeat_list) + " " + std::to_string(stream.day_seq) +
                " " + std::to_string(stream.day) + " " + token_of(stream.date) + "\n";
        text += "held " + ranges_text(stream.held.ranges()) + "\n";
        for (const auto& [key, fact] : stream.soldiers) {
            text += "soldier " + std::to_string(fact.seq) +
                    (fact.score.alive ? " alive " : " gone ") + wealth_field(fact.score.wealth) +
                    " " + std::to_string(fact.score.army) + " " + token_of(fact.score.alias) + "\n";
        }
        for (const auto& [seq, news] : stream.news) {
            text += "news " + std::to_string(seq) + " " + token_of(news) + "\n";
        }
        text += holdings_text(stream.heartbeat);
    }
    return text;
}

std::optional<LeagueState> read_league_state(std::string_view text) {
    const std::vector<std::string> lines = [&] {
        std::vector<std::string> split;
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            end = end == std::string_view::npos ? text.size() : end;
            split.emplace_back(text.substr(start, end - start));
            // Steps past the line end, so the final newline does not yield an empty last line.
            start = end + 1;
        }
        return split;
    }();
    if (lines.size() < 2 || lines[0] != state_magic) {
        return std::nullopt;
    }
    LeagueState state;
    const std::optional<std::vector<std::string_view>> head = line_fields(lines[1]);
    if (!head || head->size() != 3 || (*head)[0] != "league" || !is_league_id((*head)[1]) ||
        !whole_number_field((*head)[2])) {
        return std::nullopt;
    }
    state.league = (*head)[1];
    state.season = *whole_number_field((*head)[2]);
    // Points to the board that the following lines belong to; null until the first board line, so
    // a detail line before it refuses the file.
    BoardStream* stream = nullptr;
    for (std::size_t at = 2; at < lines.size(); ++at) {
        const std::optional<std::vector<std::string_view>> fields = line_fields(lines[at]);
        if (!fields) {
            return std::nullopt;
        }
        // front() is valid here because line_fields does not return an empty list; an empty line
        // has already been refused.
        if (fields->front() == "board" && fields->size() == 9) {
            const StateLine line(*fields);
            const std::optional<Incarnation> incarnation = incarnation_of((*fields)[2]);
            if (!is_board_tag((*fields)[1]) || !incarnation) {
                return std::nullopt;
            }
            // The pointer stays good while more boards are added, as std::map does not move its
            // entries.
            stream = &state.boards[std::string((*fields)[1])];
            stream->incarnation = *incarnation;
            if (!line.number(3, stream->snapshot_seq) || !line.number(4, stream->heartbeat_seq) ||
                !line.number(5, stream->heartbeat_list) || !line.number(6, stream->day_seq) ||
                !line.number(7, stream->day) || !line.text(8, stream->date)) {
                return std::nullopt;
            }
        } else if (stream == nullptr || !read_board_line(*fields, *stream)) {
            return std::nullopt;
        }
    }
    return state;
}

}  // namespace sandmyre::league
