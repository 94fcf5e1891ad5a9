// The coordinator's commands, on a member list file and the coordinator's key file, outside any
// game directory: a key for a board or the coordinator, the list of a new league or of a new
// season, and members added or retired. Each writes a list with a higher number, signed, and
// replaces the file atomically; the coordinator sends it to the hub, whose relay passes it on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "league/member_list.h"
#include "platform/file_system.h"

namespace sandmyre::league {

// A new private key in `path` (mode 0600); its public key. A file there already is error 70.
PublicKey make_key_file(FileSystem& file_system, const std::filesystem::path& path);

struct CoordinatorFiles {
    std::filesystem::path key;
    std::filesystem::path member_list;
};

// A new league's first list (number 1, no members), or, when the file holds the league's list
// already, the same members in a new season (`season` above the list's).
MemberList create_member_list(FileSystem& file_system, const CoordinatorFiles& files,
                              const std::string& league, std::optional<std::uint64_t> season);

// A board added, or a retired one taken back with a new node, key and name.
MemberList add_member(FileSystem& file_system, const CoordinatorFiles& files, Member member);

MemberList retire_member(FileSystem& file_system, const CoordinatorFiles& files,
                         const std::string& tag);

}  // namespace sandmyre::league
