// play_call: a Call over the fake machine and a real game directory.
#include "tests/support/node_call.h"

#include <chrono>
#include <fstream>
#include <thread>

#include "door/call.h"
#include "door/start_up.h"
#include "game/game_hooks.h"
#include "tests/support/door_session.h"

namespace sandmyre::testing {

namespace {

std::string config_name(const Node& node) {
    return "NODE" + std::to_string(node.number) + ".CFG";
}

void write_file(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

LocalTime start_of_day(int day) {
    using namespace std::chrono;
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
        lines += (line == 1 ? node.caller : line == 6 ? "MONO" : line == 29 ? "COM1" : "");
        lines += "\r\n";
    }
    write_file(game / drop, lines);
}

std::string date_of_day(int day) {
    return date_text(start_of_day(day));
}

CallResult play_call(const std::filesystem::path& game, const Node& node, int day,
                     const std::vector<TypedLine>& lines) {
    FakePlatform machine;
    machine.clock.set_start(start_of_day(day));
    Platform parts = machine.parts();
    Call call(parts, game);
    call.hooks = game_hooks();
    for (const TypedLine& line : lines) {
        if (line.pause_before.count() > 0) {
            machine.input.add(ScriptStep::Kind::action, {}, {},
                              [&] { std::this_thread::sleep_for(line.pause_before); });
        }
        machine.input.add(ScriptStep::Kind::caller_types, line.text + "\r");
    }
    run_door(call, config_name(node));
    return {call.progress.exit_reason, without_ansi(machine.line.received())};
}

}  // namespace sandmyre::testing
