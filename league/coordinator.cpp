// The coordinator's lists.
#include "league/coordinator.h"

#include <fcntl.h>

#include <algorithm>

#include "league/league_error.h"
#include "league/packet.h"
#include "platform/file_lock.h"
#include "platform/file_replacement.h"
#include "platform/open_file.h"

namespace sandmyre::league {

namespace {

// Creates keys and edits the signed member list kept in one file. A change to an existing list
// loads the key, takes the lock, reads the list and checks that this key signed it, alters it,
// raises its number and replaces the file. The lock is a local of each command and so lasts until
// the new list is written. The checks throw before anything is written, which leaves the old list
// in force.
SigningKey coordinator_key(FileSystem& file_system, const std::filesystem::path& path) {
    // The file itself is checked before the key is read from it. Both kinds of failure leave here
    // as LeagueError, so the commands have one error type to pass on.
    if (const std::optional<std::string> problem = key_file_problem(file_system, path)) {
        throw LeagueError{*problem};
    }
    try {
        return read_signing_key(file_system, path);
    } catch (const SignatureError& error) {
        throw LeagueError{error.message};
    }
}

// The list in the file, which this coordinator must have signed.
MemberList read_own_list(FileSystem& file_system, const CoordinatorFiles& files,
                         const SigningKey& key) {
    OpenFile file = OpenFile::open(file_system, files.member_list, O_RDONLY);
    std::variant<ReadMemberList, Refused> read = read_member_list(file.read_all(largest_document));
    if (const Refused* refused = std::get_if<Refused>(&read)) {
        throw LeagueError{files.member_list.string() + " is not a member list: " + refused->reason};
    }
    const ReadMemberList& list = std::get<ReadMemberList>(read);
    // The first test alone would accept a list signed under whatever key it names as its
    // coordinator. The second ties that name to the key in this coordinator's own file.
    if (!list.signed_by_coordinator || list.list.coordinator != key.public_key()) {
        throw LeagueError{files.member_list.string() + " is not signed by the key in " +
                          files.key.string()};
    }
    return list.list;
}

// Held while a list is read, changed and written, so that two runs of the coordinator's commands
// never lose each other's change: a lock file beside the list.
FileLock list_lock(FileSystem& file_system, const CoordinatorFiles& files) {
    // The lock needs a file of its own because the list is replaced, and a lock on the old file
    // would not hold for its successor. concat lengthens the file name instead of adding a folder:
    // "members" becomes "members.lck".
    return FileLock(file_system, std::filesystem::path(files.member_list).concat(".lck"),
                    LockKind::exclusive, default_lock_patience);
}

MemberList write_next(FileSystem& file_system, const CoordinatorFiles& files, const SigningKey& key,
                      MemberList list) {
    // The list is signed as it stands, so the caller must have raised its number already.
    replace_file(file_system, files.member_list, signed_member_list(list, key));
    return list;
}

}  // namespace

PublicKey make_key_file(FileSystem& file_system, const std::filesystem::path& path) {
    const SigningKey key = SigningKey::generate();
    // The key is on disk before its public half is returned, so no public key is handed out whose
    // private key failed to be written.
    write_new_signing_key(file_system, path, key);
    return key.public_key();
}

MemberList create_member_list(FileSystem& file_system, const CoordinatorFiles& files,
                              const std::string& league, std::optional<std::uint64_t> season) {
    if (!is_league_id(league)) {
        throw LeagueError{"a league id is 1 to 32 of A-Z a-z 0-9 . _ -, not '" + league + "'"};
    }
    const SigningKey key = coordinator_key(file_system, files.key);
    const FileLock lock = list_lock(file_system, files);
    // Looked up under the lock: otherwise two first runs could both find no file, and the second
    // would overwrite the list of the first.
    if (!file_exists(file_system, files.member_list)) {
        MemberList list;
        list.league = league;
        list.season = season.value_or(1);
        list.coordinator = key.public_key();
        return write_next(file_system, files, key, std::move(list));
    }
    MemberList list = read_own_list(file_system, files, key);
    if (list.league != league) {
        throw LeagueError{files.member_list.string() + " is the list of league " + list.league};
    }
    // An existing list needs a season given and above its own. With season 3 in the file, no
    // season, 2 and 3 are refused and 4 is taken.
    if (!season || *season <= list.season) {
        throw LeagueError{files.member_list.string() + " holds season " +
                          std::to_string(list.season) +
                          " already; --season N above it starts "
                          "a new season"};
    }
    list.season = *season;
    // The number goes on rising across seasons. Importing boards compare numbers alone, so a list
    // that began again at 1 would be dropped as old.
    ++list.number;
    return write_next(file_system, files, key, std::move(list));
}

MemberList add_member(FileSystem& file_system, const CoordinatorFiles& files, Member member) {
    const SigningKey key = coordinator_key(file_system, files.key);
    const FileLock lock = list_lock(file_system, files);
    MemberList list = read_own_list(file_system, files, key);
    // Retired members stay in the list and count towards the limit too.
    if (list.members.size() >= most_members) {
        throw LeagueError{"a league has at most " + std::to_string(most_members) + " members"};
    }
    for (const Member& other : list.members) {
        // Only active members hold on to their node, so the address of a retired board can be
        // given to another. The same tag is passed over here because it is judged below.
        if (other.active && other.tag != member.tag && other.address == member.address) {
            throw LeagueError{other.tag + " has the node " + ftn_address_text(member.address) +
                              " already"};
        }
    }
    member.active = true;
    member.name = member.name.substr(0, longest_board_name);
    // Found by tag, active or not. An unknown tag is appended, a retired one is overwritten in its
    // old place, and an active one is an error.
    const auto listed = std::find_if(list.members.begin(), list.members.end(),
                                     [&](const Member& other) { return other.tag == member.tag; });
    if (listed == list.members.end()) {
        list.members.push_back(std::move(member));
    } else if (!listed->active) {
        *listed = std::move(member);
    } else {
        throw LeagueError{member.tag + " is a member already"};
    }
    ++list.number;
    return write_next(file_system, files, key, std::move(list));
}

MemberList retire_member(FileSystem& file_system, const CoordinatorFiles& files,
                         const std::string& tag) {
    const SigningKey key = coordinator_key(file_system, files.key);
    const FileLock lock = list_lock(file_system, files);
    MemberList list = read_own_list(file_system, files, key);
    const auto listed = std::find_if(list.members.begin(), list.members.end(),
                                     [&](const Member& member) { return member.tag == tag; });
    // An unknown tag and one already retired are refused alike, so repeating the command does not
    // raise the number again.
    if (listed == list.members.end() || !listed->active) {
        throw LeagueError{"no active member " + tag + " in " + files.member_list.string()};
    }
    // The entry is marked and not erased, which is what lets add_member find the tag and take the
    // board back.
    listed->active = false;
    ++list.number;
    return write_next(file_system, files, key, std::move(list));
}

}  // namespace sandmyre::league
