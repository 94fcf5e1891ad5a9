// A node of a BBS playing one call on a game directory that other nodes share: the door's own
// code on the fake machine (a scripted caller, a virtual clock set to the call's day) over the
// machine's real files. The reliability tests run many of them at once, and kill them; a session
// test plays one while its own call waits, as another node meanwhile.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "door/exit_reason.h"
#include "records/roster.h"
#include "tests/support/faulty_file_system.h"

namespace sandmyre::testing {

struct Node {
    int number;
    std::string caller;  // the BBS's name for the caller of this node
};

// Writes the node's door configuration NODE<n>.CFG and its drop file NODE<n>.SYS into the game.
void lay_out_node(const std::filesystem::path& game, const Node& node);

// A line the caller types; before it, a pause of real time in which other nodes go on.
struct TypedLine {
    std::string text;
    std::chrono::microseconds pause_before{0};
};

struct CallResult {
    ExitReason exit_reason;
    std::string received;  // what the caller read, without colours
};

// One call of the node's caller on day `day` (counted from 12-22-2026), typing `lines`. `watch`
// is handed the call's file seam before the call begins (the bench times the saves through it).
CallResult play_call(const std::filesystem::path& game, const Node& node, int day,
                     const std::vector<TypedLine>& lines,
                     const std::function<void(FaultyFileSystem&)>& watch = {});

// A caller who answers what his screen shows: given what he has read (without colours) since his
// last answer, the line he types next, or nothing when he has no more to say.
using Answerer = std::function<std::optional<std::string>(std::string_view shown)>;

// What a call of an answering caller is played with.
struct AnsweredCall {
    Answerer caller;
    // The dice: the draws come from a generator of this seed.
    unsigned dice_seed = 0;
    // Told of the caller's entry as the door reads it, his soldier awake by then, so that nobody
    // changes it before the door does.
    std::function<void(const RosterEntry& at_log_on)> logged_on;
};
CallResult play_call(const std::filesystem::path& game, const Node& node, int day,
                     const AnsweredCall& answered);

// MM-DD-YYYY of day `day`.
std::string date_of_day(int day);

}  // namespace sandmyre::testing
