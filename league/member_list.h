// The member list: which boards play in the league, each with its node, its public key and its
// name, signed by the league's coordinator. A board pins the coordinator's key when it joins and
// takes a new list only when that key signed it and its number is higher.
//
//   SANDMYRE LEAGUE MEMBERS 1.0
//   league ID
//   season N                                   the season the list opens or goes on with
//   list N                                     1, 2, ...: each new list of the league a higher one
//   coordinator HEX                            the coordinator's public key (64 hex digits)
//   member TAG Z:N/F[.P] active|retired HEX NAME
//   signature ed25519 HEX                      by the coordinator's key
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "league/ftn_address.h"
#include "league/signed_document.h"

namespace sandmyre::league {

inline constexpr std::string_view members_kind = "MEMBERS";
inline constexpr FormatVersion members_version{1, 0};
inline constexpr std::size_t most_members = 1000;
inline constexpr std::size_t longest_board_name = 60;

struct Member {
    std::string tag;
    FtnAddress address;
    bool active = true;  // false once retired: its packets are refused from then on
    PublicKey key{};
    std::string name;

    friend bool operator==(const Member&, const Member&) = default;
};

struct MemberList {
    std::string league;
    std::uint64_t season = 1;
    std::uint64_t number = 1;
    PublicKey coordinator{};
    std::vector<Member> members;

    const Member* member(std::string_view tag) const;
    friend bool operator==(const MemberList&, const MemberList&) = default;
};

struct ReadMemberList {
    MemberList list;
    bool signed_by_coordinator = false;  // by the key the list itself names
};

std::string signed_member_list(const MemberList& list, const SigningKey& coordinator);
std::variant<ReadMemberList, Refused> read_member_list(std::string_view bytes);

// The kind word of a league file's first line ("PACKET", "MEMBERS"), empty when there is none.
std::string_view league_file_kind(std::string_view bytes);

}  // namespace sandmyre::league
