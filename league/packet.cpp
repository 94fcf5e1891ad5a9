// Packets written and read.
#include "league/packet.h"

#include <algorithm>

#include "league/league_text.h"
#include "league/league_view.h"

namespace sandmyre::league {

namespace {

// Writes packets as signed text and reads them back. Writing runs from packet_body into
// signed_text. Reading runs from read_signed_document, which splits the bytes into lines of
// fields, into PacketReader, which walks those lines with one cursor, header first and then
// events, since the header's range says which event numbers must follow. Each step returns false
// once a line is refused, and the reason stored at that moment travels up to read as a Refused.
// The small parsers for incarnations, ids, tags and ranges serve both the reader and callers
// outside.
constexpr std::size_t nonce_digits = 16;

// True for empty text, so callers that need at least one character test the length themselves.
bool all_of(std::string_view text, bool (*allowed)(char)) {
    return std::all_of(text.begin(), text.end(), allowed);
}

// Capitals are refused, so a nonce has one spelling and incarnations can be compared as plain
// strings.
bool is_lower_hex(char character) {
    return (character >= '0' && character <= '9') || (character >= 'a' && character <= 'f');
}

// The three fields that a score line and a soldier line share, in the order PacketReader's score
// takes them. Whether the soldier is alive is not among them: the score line writes that itself,
// and a snapshot implies it.
std::string score_fields(const SoldierScore& score) {
    return wealth_field(score.wealth) + " " + std::to_string(score.army) + " " +
           token_of(score.alias);
}

// A packet's lines one after another, each refused with its line number and reason.
class PacketReader {
  public:
    // Keeps a reference, so the document must outlive the reader.
    explicit PacketReader(const SignedDocument& document) : document_(document) {}

    // The header has to come first: read_events takes the expected numbers from its range. On
    // failure the half-filled packet is dropped and only the reason leaves.
    std::variant<ReadPacket, Refused> read() {
        ReadPacket read;
        if (!read_header(read.packet.header) || !read_events(read.packet)) {
            return Refused{Refusal::malformed, reason_};
        }
        // The packet's strings are copies, but signed_bytes remains a view: the bytes it points
        // into must outlive the result.
        read.signed_bytes = document_.signed_bytes;
        read.signature = document_.signature;
        return read;
    }

  private:
    bool refuse(const std::string& reason) {
        const std::size_t number =
            at_ < document_.lines.size() ? document_.lines[at_].number : document_.lines.size() + 2;
        reason_ = line_reason(number, reason);
        return false;
    }

    // The next line, when it is `keyword` with `count` fields after it.
    const std::vector<std::string_view>* next(std::string_view keyword, std::size_t count) {
        // Running out of lines is an ordinary refusal here, which is how a truncated header or a
        // snapshot with too few soldiers is caught.
        if (at_ >= document_.lines.size()) {
            refuse("'" + std::string(keyword) + "' is missing");
            return nullptr;
        }
        const std::vector<std::string_view>& fields = document_.lines[at_].fields;
        if (fields.front() != keyword) {
            refuse("'" + std::string(keyword) + "' expected");
            return nullptr;
        }
        // The keyword is itself a field, hence the one more than count. After this test callers
        // may index fields 1 to count freely.
        if (fields.size() != count + 1) {
            refuse("'" + std::string(keyword) + "' wants " + std::to_string(count) + " fields");
            return nullptr;
        }
        return &fields;
    }

    // Leaves value untouched when the field does not read; `what` only names the field in the
    // reason.
    bool number(std::string_view field, std::string_view what, std::uint64_t& value) {
        const std::optional<std::uint64_t> read = whole_number_field(field);
        if (!read) {
            return refuse(std::string(what) + " is not a whole number");
        }
        value = *read;
        return true;
    }

    bool text(std::string_view field, std::string_view what, std::size_t limit,
              std::string& value) {
        const std::optional<std::string> read = text_of_token(field);
        if (!read) {
            return refuse(std::string(what) + " is not a text token");
        }
        // The limit is measured on the decoded text, before shown_text filters it, so an overlong
        // text is refused and not cut short.
        if (read->size() > limit) {
            return refuse(std::string(what) + " is longer than " + std::to_string(limit) +
                          " bytes");
        }
        value = shown_text(*read, limit);
        return true;
    }

    // Reads the seven header lines in the fixed order packet_body writes them. The cursor steps on
    // only after a line's contents are accepted, so a refusal names the right line.
    bool read_header(PacketHeader& header) {
        const std::vector<std::string_view>* fields = next("league", 1);
        if (fields == nullptr) {
            return false;
        }
        if (!is_league_id((*fields)[1])) {
            return refuse("not a league id");
        }
        header.league = (*fields)[1];
        ++at_;
        // The assignment happens first and || stops at a null, so the fields are never indexed
        // when the line was missing or of the wrong shape.
        if ((fields = next("season", 1)) == nullptr ||
            !number((*fields)[1], "the season", header.season)) {
            return false;
        }
        ++at_;
        if ((fields = next("origin", 2)) == nullptr) {
            return false;
        }
        const std::optional<FtnAddress> address = ftn_address_of((*fields)[2]);
        if (!is_board_tag((*fields)[1]) || !address) {
            return refuse("the origin is not a board's tag and address");
        }
        header.origin = (*fields)[1];
        header.address = *address;
        ++at_;
        if ((fields = next("incarnation", 1)) == nullptr) {
            return false;
        }
        const std::optional<Incarnation> incarnation = incarnation_of((*fields)[1]);
        if (!incarnation) {
            return refuse("not an incarnation");
        }
        header.incarnation = *incarnation;
        ++at_;
        if ((fields = next("range", 2)) == nullptr ||
            !number((*fields)[1], "the first number", header.range.first) ||
            !number((*fields)[2], "the last number", header.range.last)) {
            return false;
        }
        // The order matters: the numbers are unsigned, so the difference is taken only once last
        // is known not to be below first. A range of 1 to 20000 differs by 19999 and passes; 1 to
        // 20001 differs by 20000 and is refused.
        if (header.range.first == 0 || header.range.last < header.range.first ||
            header.range.last - header.range.first >= most_events) {
            return refuse("the range is empty, starts at 0 or holds more than " +
                          std::to_string(most_events) + " events");
        }
        ++at_;
        // The date is for display: its length is limited to the ten characters of MM-DD-YYYY, but
        // its form is not checked.
        if ((fields = next("day", 2)) == nullptr || !number((*fields)[1], "the day", header.day) ||
            !text((*fields)[2], "the date", 10, header.date)) {
            return false;
        }
        ++at_;
        return true;
    }

    // `first` is the index of the wealth field: 1 on a soldier line, 3 on a score line, where the
    // number and alive or gone come before it. The caller must have checked the field count.
    // score.alive is left as it was, so a snapshot's soldiers keep the default, true.
    bool score(const std::vector<std::string_view>& fields, std::size_t first,
               SoldierScore& score) {
        const std::optional<double> wealth = wealth_of_field(fields[first]);
        std::uint64_t army = 0;
        if (!wealth) {
            return refuse("the wealth is not a number");
        }
        if (!number(fields[first + 1], "the army", army) || army > 9) {
            return refuse("the army is not 0 to 9");
        }
        if (!text(fields[first + 2], "the alias", longest_alias, score.alias)) {
            return false;
        }
        // Tested after shown_text has run, so an alias that filtering leaves empty is refused too.
        if (score.alias.empty()) {
            return refuse("the alias is empty");
        }
        score.wealth = *wealth;
        score.army = static_cast<int>(army);
        return true;
    }

    // Accepts only the one normal form of a hole list, measured against the highest number held.
    // With highest 0 only "-" passes, since a hole cannot start below 1.
    bool holes(std::string_view field, std::uint64_t highest, std::vector<SeqRange>& holes) {
        std::optional<std::vector<SeqRange>> read = ranges_of_text(field);
        if (!read) {
            return refuse("the holes are not ranges of whole numbers");
        }
        // Apart, in order, within the highest, not too many.
        std::uint64_t next_free = 1;
        for (const SeqRange& range : *read) {
            if (range.first < next_free || range.last > highest) {
                return refuse("the holes are out of order, overlap or pass the highest");
            }
            // Plus two, not one: ranges that touch must be written as one. After 5-7 the next hole
            // may start at 9, so "5-7,9" passes while "5-7,8" is refused and has to be "5-8".
            next_free = range.last + 2;
        }
        if (read->size() > most_holes) {
            return refuse("more than " + std::to_string(most_holes) + " holes");
        }
        holes = std::move(*read);
        return true;
    }

    // Reads the holds line under the cursor without moving it; items does the stepping.
    bool holding(Holding& holding) {
        const std::vector<std::string_view>* fields = next("holds", 4);
        if (fields == nullptr) {
            return false;
        }
        const std::optional<Incarnation> incarnation = incarnation_of((*fields)[2]);
        if (!is_board_tag((*fields)[1]) || !incarnation) {
            return refuse("not a board's tag and incarnation");
        }
        holding.board = (*fields)[1];
        holding.incarnation = *incarnation;
        // The highest must be read first, because holes checks its ranges against it.
        return number((*fields)[3], "the highest", holding.highest) &&
               holes((*fields)[4], holding.highest, holding.holes);
    }

    // The items of a snapshot or a heartbeat, on the lines after its own.
    bool items(LeagueEvent& event, std::uint64_t count) {
        for (std::uint64_t item = 0; item < count; ++item) {
            // Steps before reading, since the cursor still stands on the event's own line. It ends
            // on the last item's line, and event makes the final step; with a count of 0 it does
            // not move at all.
            ++at_;
            if (event.kind == EventKind::snapshot) {
                const std::vector<std::string_view>* soldier = next("soldier", 3);
                SoldierScore read;
                if (soldier == nullptr || !score(*soldier, 1, read)) {
                    return false;
                }
                event.soldiers.push_back(std::move(read));
            } else {
                Holding read;
                if (!holding(read)) {
                    return false;
                }
                event.holdings.push_back(std::move(read));
            }
        }
        return true;
    }

    // Whether the line holds `count` fields after its kind.
    bool wants(const std::vector<std::string_view>& fields, std::size_t count) {
        return fields.size() == count + 1 || refuse("'" + std::string(fields.front()) + "' wants " +
                                                    std::to_string(count) + " fields");
    }

    bool score_event(const std::vector<std::string_view>& fields, LeagueEvent& event) {
        event.kind = EventKind::score;
        if (!wants(fields, 5)) {
            return false;
        }
        // The field count is checked before this, so field 2 is there to compare.
        if (fields[2] != "alive" && fields[2] != "gone") {
            return refuse("a score is alive or gone");
        }
        event.score.alive = fields[2] == "alive";
        return score(fields, 3, event.score);
    }

    // A snapshot (SEQ COUNT) or a heartbeat (SEQ LIST COUNT), and its items.
    bool listing_event(const std::vector<std::string_view>& fields, LeagueEvent& event) {
        const bool snapshot = fields.front() == "snapshot";
        event.kind = snapshot ? EventKind::snapshot : EventKind::heartbeat;
        const std::size_t limit = snapshot ? most_snapshot_soldiers : most_holdings;
        std::uint64_t count = 0;
        if (!wants(fields, snapshot ? 2 : 3) ||
            (!snapshot && !number(fields[2], "the member list", event.member_list)) ||
            !number(fields.back(), "the count", count)) {
            return false;
        }
        // Checked before any item is read, so a huge count is refused on the event's own line.
        if (count > limit) {
            return refuse("more than " + std::to_string(limit) + " lines");
        }
        return items(event, count);
    }

    // The event whose line is the next one, which must carry the number `expected`.
    bool event(LeagueEvent& event, std::uint64_t expected, std::uint64_t last) {
        const std::vector<std::string_view>& fields = document_.lines[at_].fields;
        const std::string_view kind = fields.front();
        if (fields.size() < 2) {
            return refuse("an event starts with its kind and number");
        }
        if (!number(fields[1], "the event's number", event.seq)) {
            return false;
        }
        // Gaps, repeats and swapped events all fail here. In a range of 5 to 7, an event 7
        // following 5 is refused with "event 7 where 6 belongs", and an event 8 after 7 with "the
        // range has ended".
        if (event.seq != expected || expected > last) {
            return refuse(
                "event " + std::to_string(event.seq) + " where " +
                (expected > last ? "the range has ended" : std::to_string(expected) + " belongs"));
        }
        bool read = true;
        if (kind == "score") {
            read = score_event(fields, event);
        } else if (kind == "news") {
            event.kind = EventKind::news;
            read = wants(fields, 2) && text(fields[2], "the news", longest_news, event.news);
        } else if (kind == "snapshot" || kind == "heartbeat") {
            // A packet of minor version 1 would reach this branch with a kind not listed above; a
            // 1.0 packet with the same line is refused. Its number still counts, so the run stays
            // unbroken.
            read = listing_event(fields, event);
        } else if (document_.version.minor > packet_version.minor) {
            // A kind of a later minor version: its number is held, its content passed over.
            event.kind = EventKind::unknown;
        } else {
            return refuse("no event of kind '" + std::string(kind) + "'");
        }
        ++at_;
        return read;
    }

    bool read_events(Packet& packet) {
        const SeqRange range = packet.header.range;
        std::uint64_t expected = range.first;
        while (at_ < document_.lines.size()) {
            LeagueEvent read;
            if (!event(read, expected, range.last)) {
                return false;
            }
            packet.events.push_back(std::move(read));
            ++expected;
        }
        // Catches a run that stops early. For a range of 5 to 7 with events 5 and 6, expected is 7
        // instead of 8, and the reason says the events end at 6, not at 7.
        if (expected != range.last + 1) {
            return refuse("the events end at " + std::to_string(expected - 1) + ", not at " +
                          std::to_string(range.last));
        }
        return true;
    }

    const SignedDocument& document_;
    std::size_t at_ = 0;
    std::string reason_;
};

}  // namespace

std::string incarnation_text(const Incarnation& incarnation) {
    return std::to_string(incarnation.generation) + "." + incarnation.nonce;
}

// Takes a generation, a point and exactly 16 lower-case hex digits. Generations start at 1, so 0
// is refused, and a second point fails as a character of the nonce.
std::optional<Incarnation> incarnation_of(std::string_view text) {
    const std::size_t point = text.find('.');
    if (point == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::uint64_t> generation = whole_number_field(text.substr(0, point));
    const std::string_view nonce = text.substr(point + 1);
    if (!generation || *generation == 0 || nonce.size() != nonce_digits ||
        !all_of(nonce, is_lower_hex)) {
        return std::nullopt;
    }
    return Incarnation{*generation, std::string(nonce)};
}

bool is_league_id(std::string_view text) {
    return !text.empty() && text.size() <= 32 && all_of(text, [](char character) {
        return (character >= 'A' && character <= 'Z') || (character >= 'a' && character <= 'z') ||
               (character >= '0' && character <= '9') || character == '.' || character == '_' ||
               character == '-';
    });
}

// No '-' is allowed, which stored packet names rely on: they are split at each '-', and the tag is
// their first part.
bool is_board_tag(std::string_view text) {
    return !text.empty() && text.size() <= 8 && all_of(text, [](char character) {
        return (character >= 'A' && character <= 'Z') || (character >= '0' && character <= '9');
    });
}

std::string ranges_text(const std::vector<SeqRange>& ranges) {
    if (ranges.empty()) {
        return "-";
    }
    std::string text;
    for (const SeqRange& range : ranges) {
        // The comma goes before each range but the first, recognised by the text still being
        // empty. {5,7} and {9,9} become "5-7,9".
        text += (text.empty() ? "" : ",") + std::to_string(range.first);
        if (range.last != range.first) {
            text += "-" + std::to_string(range.last);
        }
    }
    return text;
}

// Judges each range alone; order, overlap and limits are left to the caller, as PacketReader does
// in holes.
std::optional<std::vector<SeqRange>> ranges_of_text(std::string_view text) {
    std::vector<SeqRange> ranges;
    // Has to come before the loop, which would take the dash for a range with both numbers
    // missing.
    if (text == "-") {
        return ranges;
    }
    // In "5-7,9" the first part ends at 3 and the next starts at 4; the second ends at 5, and
    // start becomes 6, past the size, which stops the loop. The <= makes an empty part after a
    // trailing comma get read instead of silently dropped.
    for (std::size_t start = 0; start <= text.size();) {
        const std::size_t end = std::min(text.find(',', start), text.size());
        const std::string_view part = text.substr(start, end - start);
        const std::size_t dash = part.find('-');
        const std::optional<std::uint64_t> first = whole_number_field(part.substr(0, dash));
        const std::optional<std::uint64_t> last =
            dash == std::string_view::npos ? first : whole_number_field(part.substr(dash + 1));
        if (!first || !last || *last < *first) {
            return std::nullopt;
        }
        ranges.push_back({*first, *last});
        start = end + 1;
    }
    return ranges;
}

// The line order must match read_header and the event readers. Nothing is checked here: the range
// is written as the header gives it, so the caller must keep it in step with the events and stay
// within the limits, or read_packet will refuse the result.
std::string packet_body(const Packet& packet) {
    const PacketHeader& header = packet.header;
    std::string body = first_line(packet_kind, packet_version);
    body += "league " + header.league + "\n";
    body += "season " + std::to_string(header.season) + "\n";
    body += "origin " + header.origin + " " + ftn_address_text(header.address) + "\n";
    body += "incarnation " + incarnation_text(header.incarnation) + "\n";
    body += "range " + std::to_string(header.range.first) + " " +
            std::to_string(header.range.last) + "\n";
    body += "day " + std::to_string(header.day) + " " + token_of(header.date) + "\n";
    for (const LeagueEvent& event : packet.events) {
        const std::string seq = std::to_string(event.seq);
        switch (event.kind) {
            case EventKind::score:
                body += "score " + seq + (event.score.alive ? " alive " : " gone ") +
                        score_fields(event.score) + "\n";
                break;
            case EventKind::news:
                body += "news " + seq + " " + token_of(event.news) + "\n";
                break;
            case EventKind::snapshot:
                // The count is taken from the list itself, so it agrees with the soldier lines
                // that follow.
                body += "snapshot " + seq + " " + std::to_string(event.soldiers.size()) + "\n";
                for (const SoldierScore& soldier : event.soldiers) {
                    body += "soldier " + score_fields(soldier) + "\n";
                }
                break;
            case EventKind::heartbeat:
                body += "heartbeat " + seq + " " + std::to_string(event.member_list) + " " +
                        std::to_string(event.holdings.size()) + "\n";
                for (const Holding& holding : event.holdings) {
                    body += "holds " + holding.board + " " + incarnation_text(holding.incarnation) +
                            " " + std::to_string(holding.highest) + " " +
                            ranges_text(holding.holes) + "\n";
                }
                break;
            case EventKind::unknown:
                // This version writes only the kinds it knows.
                break;
        }
    }
    return body;
}

std::string signed_packet(const Packet& packet, const SigningKey& key) {
    return signed_text(packet_body(packet), key);
}

// Only the major version is given to read_signed_document; a later minor version is dealt with per
// event. PacketReader does not judge the signature but hands it on with the signed bytes.
std::variant<ReadPacket, Refused> read_packet(std::string_view bytes) {
    std::variant<SignedDocument, Refused> document =
        read_signed_document(bytes, {packet_kind}, packet_version.major);
    if (const Refused* refused = std::get_if<Refused>(&document)) {
        return *refused;
    }
    return PacketReader(std::get<SignedDocument>(document)).read();
}

}  // namespace sandmyre::league
