// play_call: a Call over the fake machine and a real game directory.
#include "tests/support/node_call.h"

#include <chrono>
#include <fstream>
#include <random>
#include <thread>

#include "door/call.h"
#include "door/start_up.h"
#include "game/game_hooks.h"
#include "records/roster_file.h"
#include "records/text.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {

namespace {

// Plays one door call on a shared game directory without real hardware. lay_out_node has to come
// first, since the call is started with the name of the configuration file it writes. Both forms
// of play_call pass through play_scripted_call, which builds the fake machine, lets a script queue
// the caller's steps and only then runs the door to its end. One form queues every line
// beforehand; the other queues a step that looks at the screen, answers and queues itself again.
std::string config_name(const Node& node) {
    return "NODE" + std::to_string(node.number) + ".CFG";
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

LocalTime start_of_day(int day) {
    using namespace std::chrono;
    // Adding days to sys_days carries over months and years: day 0 is 22 December 2026, day 10 is
    // 1 January 2027.
    const year_month_day date{sys_days{year{2026} / December / 22} + days{day}};
    return {static_cast<int>(date.year()),
            static_cast<int>(unsigned(date.month())),
            static_cast<int>(unsigned(date.day())),
            12,
            0,
            0};
}

}  // namespace

void lay_out_node(const std::filesystem::path& game, const Node& node) {
    const std::string drop = "NODE" + std::to_string(node.number) + ".SYS";
    write_file(game / config_name(node),
               "TEST BBS\r\nSYSOP NAME\r\nunused\r\n" + drop + "\r\n2400\r\n100\r\n60\r\n");
    std::string lines;
    for (int line = 1; line <= 40; ++line) {
        // The blank lines are written too, since a drop file's values are known by their line.
        lines += (line == 1 ? node.caller : line == 6 ? "MONO" : line == 29 ? "COM1" : "");
        lines += "\r\n";
    }
    write_file(game / drop, lines);
}

std::string date_of_day(int day) {
    return date_text(start_of_day(day));
}

namespace {

// A call of the node's caller on its day, scripted by `script` on the call's fake machine.
CallResult play_scripted_call(const std::filesystem::path& game, const Node& node, int day,
                              const std::function<void(FakePlatform&)>& script) {
    FakePlatform machine;
    machine.clock.set_start(start_of_day(day));
    Platform parts = machine.parts();
    Call call(parts, game);
    call.hooks = game_hooks();
    // The script only queues steps and hooks; they run inside run_door, so what they refer to must
    // live until that returns.
    script(machine);
    run_door(call, config_name(node));
    return {call.progress.exit_reason, without_ansi(machine.line.received())};
}

}  // namespace

CallResult play_call(const std::filesystem::path& game, const Node& node, int day,
                     const std::vector<TypedLine>& lines,
                     const std::function<void(FaultyFileSystem&)>& watch) {
    return play_scripted_call(game, node, day, [&](FakePlatform& machine) {
        if (watch) {
            watch(machine.files);
        }
        for (const TypedLine& line : lines) {
            if (line.pause_before.count() > 0) {
                // This sleeps in real time, on the thread that plays the call.
                machine.input.add(ScriptStep::Kind::action, {}, {},
                                  [&] { std::this_thread::sleep_for(line.pause_before); });
            }
            machine.input.add(ScriptStep::Kind::caller_types, line.text + "\r");
        }
    });
}

CallResult play_call(const std::filesystem::path& game, const Node& node, int day,
                     const AnsweredCall& answered) {
    // These stand outside the script because the queued steps use them after it has returned.
    std::size_t read_up_to = 0;
    bool woken = false;
    bool read = false;
    std::function<void()> answer;
    return play_scripted_call(game, node, day, [&](FakePlatform& machine) {
        std::mt19937 dice(answered.dice_seed);
        std::uniform_real_distribution<double> draw(0.0, 1.0);
        for (int throws = 0; throws < 1000; ++throws) {
            // The draws are queued beforehand, so the generator may end with the script.
            machine.random.will_draw_uniform(draw(dice));
        }
        // The first lock of bytes of USER.LCK wakes his soldier; the roster's next opening reads
        // his entry.
        machine.files.after_each([&, roster = (game / roster_file_name).string(),
                                  lock = (game / roster_lock_file_name).string()](std::size_t at) {
            // The hook's count starts at 1, the list's index at 0.
            const FileOperation& operation = machine.files.operations()[at - 1];
            if (operation.name == "lock range" && operation.path == lock) {
                woken = true;
            } else if (woken && !read && operation.name == "open" && operation.path == roster) {
                read = true;
                // Read through the real file system, not machine.files, so that this read is not
                // itself an operation the hook sees.
                const GameDirectory files(game, posix_file_system());
                for (const RosterEntry& entry :
                     roster_entries(files.read(roster_file_name, roster_size_limit))) {
                    if (upper_case(entry.real_name) == upper_case(node.caller) &&
                        answered.logged_on) {
                        answered.logged_on(entry);
                    }
                }
            }
        });
        answer = [&] {
            const std::string& received = machine.line.received();
            // The mark counts raw bytes, colours included, so the new part is cut out before the
            // colours are removed.
            const std::optional<std::string> line =
                answered.caller(without_ansi(std::string_view(received).substr(read_up_to)));
            read_up_to = received.size();
            if (line) {
                machine.line.arrive(*line + "\r");
                // One more step for each answer; without a line nothing is queued and the caller
                // falls silent.
                machine.input.add(ScriptStep::Kind::action, {}, {}, answer);
            }
        };
        machine.input.add(ScriptStep::Kind::action, {}, {}, answer);
    });
}

}  // namespace sandmyre::testing
