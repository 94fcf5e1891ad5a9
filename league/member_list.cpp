// The member list written and read.
#include "league/member_list.h"

#include <algorithm>

#include "league/league_text.h"
#include "league/packet.h"

namespace sandmyre::league {

namespace {

// Refusals for a list's own content go through here, so they carry the malformed kind and a line
// number; those from the signed framing are passed on as they come.
Refused refused(std::size_t line, std::string_view reason) {
    return {Refusal::malformed, line_reason(line, reason)};
}

}  // namespace

const Member* MemberList::member(std::string_view tag) const {
    // A linear search by exact tag. The pointer is into `members`, so it holds only until that
    // vector changes; null means the tag is not listed.
    const auto found = std::find_if(members.begin(), members.end(),
                                    [&](const Member& member) { return member.tag == tag; });
    return found == members.end() ? nullptr : &*found;
}

// The league id and the tags go in as they are, without token_of, so they must hold no blank or
// line break. The key given here has to belong to list.coordinator, or the list reads back with
// signed_by_coordinator false.
std::string signed_member_list(const MemberList& list, const SigningKey& coordinator) {
    std::string body = first_line(members_kind, members_version);
    body += "league " + list.league + "\n";
    body += "season " + std::to_string(list.season) + "\n";
    body += "list " + std::to_string(list.number) + "\n";
    body += "coordinator " + hex_text(list.coordinator) + "\n";
    for (const Member& member : list.members) {
        body += "member " + member.tag + " " + ftn_address_text(member.address) +
                (member.active ? " active " : " retired ") + hex_text(member.key) + " " +
                token_of(member.name) + "\n";
    }
    return signed_text(std::move(body), coordinator);
}

std::variant<ReadMemberList, Refused> read_member_list(std::string_view bytes) {
    std::variant<SignedDocument, Refused> framed =
        read_signed_document(bytes, {members_kind}, members_version.major);
    if (const Refused* refusal = std::get_if<Refused>(&framed)) {
        return *refusal;
    }
    const SignedDocument& document = std::get<SignedDocument>(framed);
    const std::vector<DocumentLine>& lines = document.lines;
    constexpr std::string_view header[] = {"league", "season", "list", "coordinator"};
    for (std::size_t at = 0; at < std::size(header); ++at) {
        if (at >= lines.size() || lines[at].fields.front() != header[at] ||
            lines[at].fields.size() != 2) {
            return refused(at + 2, "'" + std::string(header[at]) + " VALUE' expected");
        }
    }
    ReadMemberList read;
    MemberList& list = read.list;
    const std::optional<std::uint64_t> season = whole_number_field(lines[1].fields[1]);
    const std::optional<std::uint64_t> number = whole_number_field(lines[2].fields[1]);
    const std::optional<PublicKey> coordinator = public_key_of_hex(lines[3].fields[1]);
    if (!is_league_id(lines[0].fields[1])) {
        return refused(lines[0].number, "not a league id");
    }
    if (!season || *season == 0 || !number || *number == 0) {
        return refused(lines[1].number, "the season and the list are numbers from 1");
    }
    if (!coordinator) {
        return refused(lines[3].number, "not a public key");
    }
    list.league = lines[0].fields[1];
    list.season = *season;
    list.number = *number;
    list.coordinator = *coordinator;
    for (std::size_t at = std::size(header); at < lines.size(); ++at) {
        const std::vector<std::string_view>& fields = lines[at].fields;
        if (fields.front() != "member" || fields.size() != 6) {
            return refused(lines[at].number, "'member TAG ADDRESS STATUS KEY NAME' expected");
        }
        // Tested before the line is added: the 1000th member is taken, the 1001st refuses the
        // whole list.
        if (list.members.size() == most_members) {
            return refused(lines[at].number,
                           "more than " + std::to_string(most_members) + " members");
        }
        Member member;
        const std::optional<FtnAddress> address = ftn_address_of(fields[2]);
        const std::optional<PublicKey> key = public_key_of_hex(fields[4]);
        const std::optional<std::string> name = text_of_token(fields[5]);
        // `list` holds the members read so far, so this lookup finds a tag used on an earlier
        // line, whether that board is active or retired.
        if (!is_board_tag(fields[1]) || list.member(fields[1]) != nullptr) {
            return refused(lines[at].number, "not a board's tag, or one listed twice");
        }
        // The length is that of the decoded name before filtering, so a longer name refuses the
        // list and is not quietly cut.
        if (!address || (fields[3] != "active" && fields[3] != "retired") || !key || !name ||
            name->size() > longest_board_name) {
            return refused(lines[at].number, "not an address, status, key and name");
        }
        member.tag = fields[1];
        member.address = *address;
        member.active = fields[3] == "active";
        member.key = *key;
        member.name = shown_text(*name, longest_board_name);
        list.members.push_back(std::move(member));
    }
    // The signature is checked over the bytes as received, so filtering the names above does not
    // affect it. A true result only says that the key named in the list signed it; the caller
    // still has to compare that key with the one it pinned.
    read.signed_by_coordinator =
        signature_holds(list.coordinator, document.signed_bytes, document.signature);
    return read;
}

std::string_view league_file_kind(std::string_view bytes) {
    if (!begins_as_league_file(bytes)) {
        return {};
    }
    const std::string_view rest = bytes.substr(league_magic.size());
    // The word ends at the first blank or line end: "MEMBERS 1.0" gives "MEMBERS". With neither
    // present both finds return npos, and the whole rest is the word.
    return rest.substr(0, std::min(rest.find(' '), rest.find('\n')));
}

}  // namespace sandmyre::league
