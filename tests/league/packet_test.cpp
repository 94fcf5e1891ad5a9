// The packet format: what is written reads back the same, each malformed form is refused with
// its reason, the signature covers every byte before its line, and the checks against the
// member list give each packet its verdict.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "league/packet.h"
#include "league/verification.h"
#include "tests/league/sample_packets.h"

namespace sandmyre::testing {
namespace {

using league::Refusal;
using ::testing::HasSubstr;

// A refusal is first recorded with its reason, then std::get throws and ends the test; the
// exception alone would not say why. The result is a reference into the argument, so callers keep
// the variant in a variable and do not pass a temporary.
const league::ReadPacket& read_back(const std::variant<league::ReadPacket, league::Refused>& read) {
    if (const league::Refused* refused = std::get_if<league::Refused>(&read)) {
        ADD_FAILURE() << "refused: " << refused->reason;
    }
    return std::get<league::ReadPacket>(read);
}

TEST(PacketFormat, WhatIsWrittenReadsBackTheSameAndItsSignatureHolds) {
    const league::Packet written = every_kind_of_event();
    const std::string bytes = league::signed_packet(written, alpha_key());
    const auto read = league::read_packet(bytes);
    const league::ReadPacket& packet = read_back(read);
    EXPECT_EQ(packet.packet, written);
    // The signed part is everything up to the signature line. rfind takes the last match, so the
    // same word inside a news text would not move the cut.
    EXPECT_EQ(packet.signed_bytes, bytes.substr(0, bytes.rfind("signature ")));
    EXPECT_TRUE(
        league::signature_holds(alpha_key().public_key(), packet.signed_bytes, packet.signature));
    // The same bytes and signature must fail under another board's key; otherwise the check above
    // would prove nothing about who signed.
    EXPECT_FALSE(
        league::signature_holds(bravo_key().public_key(), packet.signed_bytes, packet.signature));
    // Texts are tokens: a blank, a percent sign and a PC character cannot end a field.
    EXPECT_THAT(bytes, HasSubstr("score 42 gone 0 0 %80LOW%25BLANK%20\n"));
}

// Both outcomes are right for a damaged packet: it may no longer parse, or it parses and the
// signature fails. Only a packet that reads and still verifies is an error.
TEST(PacketFormat, TheSignatureCoversEveryByteBeforeItsLine) {
    const std::string bytes = league::signed_packet(every_kind_of_event(), alpha_key());
    const std::size_t signed_size = bytes.rfind("signature ");
    for (std::size_t at = 0; at < signed_size; ++at) {
        // Each round starts from a fresh copy, so exactly one byte differs from what was signed.
        std::string damaged = bytes;
        // Flipping the bit 0x20 always changes the byte. It turns a letter's case, which may still
        // parse, while a line feed (0a) becomes an asterisk (2a) and joins two lines.
        damaged[at] = static_cast<char>(damaged[at] ^ 0x20);
        const auto read = league::read_packet(damaged);
        const league::ReadPacket* packet = std::get_if<league::ReadPacket>(&read);
        EXPECT_TRUE(packet == nullptr ||
                    !league::signature_holds(alpha_key().public_key(), packet->signed_bytes,
                                             packet->signature))
            << "byte " << at << " changed, and the packet still verifies";
    }
}

TEST(PacketFormat, APacketOfALaterMinorVersionHoldsTheNumbersOfKindsItDoesNotKnow) {
    // The body is changed before it is signed, so the signature is true for the altered text and
    // only the reading of a later minor version is tested.
    std::string body = league::packet_body(
        packet_of("ALPHA", incarnation(1), {score(1, "DUSTY", 5), score(2, "BOB", 6)}));
    body.replace(body.find("1.0\n"), 4, "1.3\n");
    // 21 is the length of the line sought, without its line feed, so the new event stays on a line
    // of its own. It keeps the number 2, as the range still promises two events.
    body.replace(body.find("score 2 alive 6 1 BOB"), 21, "medal 2 DUSTY gold");
    const auto read = league::read_packet(league::signed_text(body, alpha_key()));
    const league::ReadPacket& packet = read_back(read);
    ASSERT_EQ(packet.packet.events.size(), 2u);
    // The event is kept as unknown with its number, not dropped: leaving it out would make a gap
    // in the packet's range.
    EXPECT_EQ(packet.packet.events[1].kind, league::EventKind::unknown);
    EXPECT_EQ(packet.packet.events[1].seq, 2u);
}

// The damage is done before signing, so a case is refused for its form and not for a bad
// signature. The reason is a part of the message, not the whole of it.
struct MalformedPacket {
    const char* name;
    std::function<std::string(std::string body)> damage;  // of the body, which is then signed
    Refusal refusal;
    const char* reason;
};

// Only the first match is replaced. If the sample packet changes and the text is no longer found,
// the test fails, so a case cannot quietly go on with an undamaged body.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
}

// Both strings are captured by value because the returned function is kept in the table and called
// long after the arguments are gone.
const auto replacing = [](const std::string& from, const std::string& to) {
    return [from, to](std::string body) { return replaced(std::move(body), from, to); };
};

const MalformedPacket malformed_packets[] = {
    {"LaterMajorVersion", replacing("PACKET 1.0", "PACKET 2.0"), Refusal::later_version,
     "which a later version of sandtool reads"},
    {"KindOfFileNotKnown", replacing("PACKET 1.0", "CHATTER 1.0"), Refusal::later_version,
     "CHATTER 1.0"},
    {"NoVersion", replacing("PACKET 1.0", "PACKET one"), Refusal::malformed,
     "names no kind and version"},
    {"LineEndsOfCRLF", replacing("season 1\n", "season 1\r\n"), Refusal::malformed,
     "line 3: holds a control character"},
    {"TwoBlanks", replacing("range 41 45", "range 41  45"), Refusal::malformed,
     "line 6: empty, or blanks out of place"},
    {"EmptyLine", replacing("season 1\n", "season 1\n\n"), Refusal::malformed,
     "line 4: empty, or blanks out of place"},
    {"HeaderOutOfOrder", replacing("league SANDNET\nseason 1", "season 1\nleague SANDNET"),
     Refusal::malformed, "line 2: 'league' expected"},
    {"LeagueIdWithABadCharacter", replacing("league SANDNET", "league SAND!NET"),
     Refusal::malformed, "not a league id"},
    {"TagInSmallLetters", replacing("origin ALPHA", "origin alpha"), Refusal::malformed,
     "the origin is not a board's tag and address"},
    {"AddressWithoutItsNode", replacing("21:1/101", "21:1"), Refusal::malformed,
     "the origin is not a board's tag and address"},
    {"Generation0", replacing("incarnation 2.", "incarnation 0."), Refusal::malformed,
     "not an incarnation"},
    {"RangeFrom0", replacing("range 41 45", "range 0 45"), Refusal::malformed, "starts at 0"},
    {"RangeBackwards", replacing("range 41 45", "range 45 41"), Refusal::malformed,
     "the range is empty"},
    {"NumberWithALeadingZero", replacing("season 1", "season 01"), Refusal::malformed,
     "the season is not a whole number"},
    {"NumberTooLarge", replacing("season 1", "season 18446744073709551616"), Refusal::malformed,
     "the season is not a whole number"},
    {"EventMissing", replacing("news 43", "news 44"), Refusal::malformed,
     "event 44 where 43 belongs"},
    {"EventsEndingEarly", replacing("range 41 45", "range 41 46"), Refusal::malformed,
     "the events end at 45, not at 46"},
    {"EventBeyondTheRange", replacing("range 41 45", "range 41 44"), Refusal::malformed,
     "where the range has ended"},
    {"WealthThatIsNoNumber", replacing("12345.5 1 DUSTY", "1e400 1 DUSTY"), Refusal::malformed,
     "the wealth is not a number"},
    {"WealthOfNan", replacing("12345.5 1 DUSTY", "nan 1 DUSTY"), Refusal::malformed,
     "the wealth is not a number"},
    {"ArmyOf10", replacing("12345.5 1 DUSTY", "12345.5 10 DUSTY"), Refusal::malformed,
     "the army is not 0 to 9"},
    {"AliasOf31Characters", replacing("DUSTY%20THE%20KID\n", std::string(31, 'A') + "\n"),
     Refusal::malformed, "the alias is longer than 30 bytes"},
    {"BrokenEscape", replacing("%80LOW", "%8LOW"), Refusal::malformed,
     "the alias is not a text token"},
    {"EscapedLetter", replacing("%80LOW", "%4C%80OW"), Refusal::malformed,
     "the alias is not a text token"},
    {"EmptyAlias", replacing("%80LOW%25BLANK%20", "%"), Refusal::malformed, "the alias is empty"},
    {"ScoreNeitherAliveNorGone", replacing("score 41 alive", "score 41 dead"), Refusal::malformed,
     "a score is alive or gone"},
    {"KindOfEventNotKnown", replacing("news 43 ", "chatter 43 "), Refusal::malformed,
     "no event of kind 'chatter'"},
    {"NewsLineWithAFieldTooMany", replacing("news 43 12-07", "news 43 x 12-07"), Refusal::malformed,
     "'news' wants 2 fields"},
    {"SnapshotOfMoreLinesThanItHas", replacing("snapshot 44 2", "snapshot 44 3"),
     Refusal::malformed, "'soldier' expected"},
    {"SnapshotOfTooMany", replacing("snapshot 44 2", "snapshot 44 5001"), Refusal::malformed,
     "more than 5000 lines"},
    {"HolesOutOfOrder", replacing("3-5,9", "9,3-5"), Refusal::malformed,
     "the holes are out of order"},
    {"HolesThatTouch", replacing("3-5,9", "3-5,6"), Refusal::malformed,
     "the holes are out of order"},
    {"HolePastTheHighest", replacing("90 3-5,9", "8 3-5,9"), Refusal::malformed,
     "pass the highest"},
    {"LineTooLong", replacing("news 43 12-07", "news 43 " + std::string(17000, 'x') + "12-07"),
     Refusal::malformed, "longer than 16384 bytes"},
};

// Each row runs as a test of its own, so one form wrongly accepted does not hide the rest.
class MalformedPacketIsRefused : public ::testing::TestWithParam<MalformedPacket> {};

// The sample body is made anew for each case and signed after the damage. The refusal is checked
// besides the reason, since a later version and a malformed packet are told apart by it.
TEST_P(MalformedPacketIsRefused, WithItsReason) {
    const std::string body = GetParam().damage(league::packet_body(every_kind_of_event()));
    const auto read = league::read_packet(league::signed_text(body, alpha_key()));
    const league::Refused* refused = std::get_if<league::Refused>(&read);
    // The pointer is null when the packet was read after all, and the lines below would
    // dereference it.
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->refusal, GetParam().refusal) << refused->reason;
    EXPECT_THAT(refused->reason, HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Forms, MalformedPacketIsRefused, ::testing::ValuesIn(malformed_packets),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// Here the damage is done to the finished text, signature line included, because these cases are
// about the frame around the body and signing again would repair it.
struct BrokenFrame {
    const char* name;
    std::function<std::string(const std::string& signed_text)> damage;
    Refusal refusal;
    const char* reason;
};

// A file that does not begin as a packet is not_ours; one that does and is broken is malformed.
// Cutting 3 bytes takes the line feed and two digits, and with the line feed put back 126 of the
// 128 digits are left. The last case adds 4194304 bytes to a text that already has some, so it is
// over the limit; it also has bytes after the signature, and the reason expected shows that the
// size is looked at first.
const BrokenFrame broken_frames[] = {
    {"Empty", [](const std::string&) { return std::string(); }, Refusal::not_ours, "not a file"},
    {"AnotherProgramsFile", [](const std::string&) { return std::string("HELLO\n"); },
     Refusal::not_ours, "not a file"},
    {"NoSignature", [](const std::string& text) { return text.substr(0, text.rfind("signature")); },
     Refusal::malformed, "no signature line"},
    {"BytesAfterTheSignature", [](const std::string& text) { return text + "more\n"; },
     Refusal::malformed, "bytes follow the signature"},
    {"SignatureCutShort",
     [](const std::string& text) { return text.substr(0, text.size() - 3) + "\n"; },
     Refusal::malformed, "not 128 hex digits"},
    {"NoLastLineFeed", [](const std::string& text) { return text.substr(0, text.size() - 1); },
     Refusal::malformed, "does not end with a line feed"},
    {"TooLarge",
     [](const std::string& text) { return text + std::string(std::size_t{4} * 1024 * 1024, 'x'); },
     Refusal::malformed, "larger than 4194304 bytes"},
};

class BrokenFrameIsRefused : public ::testing::TestWithParam<BrokenFrame> {};

// Unlike the malformed bodies, the text goes to read_packet just as the damage left it, with no
// new signature.
TEST_P(BrokenFrameIsRefused, WithItsReason) {
    const std::string text =
        GetParam().damage(league::signed_packet(every_kind_of_event(), alpha_key()));
    const auto read = league::read_packet(text);
    const league::Refused* refused = std::get_if<league::Refused>(&read);
    ASSERT_NE(refused, nullptr);
    EXPECT_EQ(refused->refusal, GetParam().refusal) << refused->reason;
    EXPECT_THAT(refused->reason, HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Frames, BrokenFrameIsRefused, ::testing::ValuesIn(broken_frames),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

// A case changes the packet, the member list or the signing key, and leaves the rest in order, so
// the verdict can come only from that change. The key is held by reference and must live as long
// as the table.
struct VerdictCase {
    const char* name;
    std::function<void(league::Packet& packet, league::MemberList& members)> change;
    const league::SigningKey& key;
    league::Verdict verdict;
    const char* reason;
};

// The sample packet is of season 1 from ALPHA at 21:1/101, the first board in member list 3. What
// may still become good is kept aside: a season not begun here, or a board not listed yet. Another
// league, an old season and a retired board are dropped for good. A wrong node or another board's
// signature is quarantined, as the packet then contradicts what the list says of its origin.
const VerdictCase verdict_cases[] = {
    {"AMembersPacket", [](league::Packet&, league::MemberList&) {}, alpha_key(),
     league::Verdict::accepted, ""},
    {"AnotherLeagues",
     [](league::Packet& packet, league::MemberList&) { packet.header.league = "OTHERNET"; },
     alpha_key(), league::Verdict::dropped, "another league, OTHERNET"},
    {"AnOldSeasons", [](league::Packet&, league::MemberList& members) { members.season = 2; },
     alpha_key(), league::Verdict::dropped, "season 1, before this one (2)"},
    {"SeasonNotBegunHere",
     [](league::Packet& packet, league::MemberList&) { packet.header.season = 2; }, alpha_key(),
     league::Verdict::kept_aside, "season 2, which has not begun here"},
    {"BoardNotYetListed",
     [](league::Packet&, league::MemberList& members) {
         members.members.erase(members.members.begin());
     },
     alpha_key(), league::Verdict::kept_aside, "not in member list 3"},
    {"ARetiredBoards",
     [](league::Packet&, league::MemberList& members) { members.members.front().active = false; },
     alpha_key(), league::Verdict::dropped, "who has retired"},
    {"FromAnotherNode",
     [](league::Packet& packet, league::MemberList&) { packet.header.address.node = 199; },
     alpha_key(), league::Verdict::quarantined, "the member list has 21:1/101"},
    {"SignedByAnotherBoard", [](league::Packet&, league::MemberList&) {}, bravo_key(),
     league::Verdict::quarantined, "the signature is not ALPHA's"},
};

class PacketVerdict : public ::testing::TestWithParam<VerdictCase> {};

// Packet and member list are made fresh for each case, so a change such as the erased member does
// not reach the next one.
TEST_P(PacketVerdict, FollowsTheMemberList) {
    league::Packet packet = every_kind_of_event();
    league::MemberList members = sample_members();
    // The change comes before signing, so the signature covers it: the packet from node 199 is
    // truly signed by ALPHA, and only its address disagrees with the list.
    GetParam().change(packet, members);
    const std::string bytes = league::signed_packet(packet, GetParam().key);
    const auto read = league::read_packet(bytes);
    // read_back ends the test if the packet is refused, since a verdict is given only on a packet
    // that could be read.
    const league::Verification verification = league::verify_packet(read_back(read), members);
    EXPECT_EQ(verification.verdict, GetParam().verdict) << verification.reason;
    EXPECT_THAT(verification.reason, HasSubstr(GetParam().reason));
}

INSTANTIATE_TEST_SUITE_P(Verdicts, PacketVerdict, ::testing::ValuesIn(verdict_cases),
                         [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
