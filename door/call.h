// One call, one object: everything the door knows while it serves a caller lives in a Call,
// created by main (or by a test over fake platform parts) and passed to every operation.
#pragma once

#include <array>
#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "door/command_line.h"
#include "door/exit_reason.h"
#include "door/sysop_settings.h"
#include "platform/files.h"
#include "platform/open_file.h"
#include "platform/platform.h"
#include "platform/serial_line.h"
#include "records/alias_hold.h"
#include "records/desert.h"
#include "records/game_title.h"
#include "records/roster.h"
#include "records/soldier_presence.h"

namespace sandmyre {

inline constexpr std::string_view version_text = "Version # 1.0";
static_assert(version_text.ends_with(game_version), "the status bar shows the programs' version");
inline constexpr std::string_view line_break_bytes = "\r\n";

// The six colours the game prints in; clear is the seventh sequence of the table.
enum class Colour { blue, green, cyan, red, yellow, white };

// What the door learns from its configuration, BOARD.TXT and the drop file.
struct DoorSetup {
    std::string bbs_name;
    std::string drop_file_path;
    std::string baud_rate;
    std::string daily_turns;
    std::string minutes_allowed;
    std::string caller_name;
    std::string bbs_type;
    std::string graphics_mode;  // "COLOR" for an ANSI caller
    std::string port_text;      // as found in the drop file, then "0" to "4"
    int port_number = 0;
    int irq_number = 0;
    std::string connection_label;  // "Local" or "Current", for the status bar
    bool local_mode = false;
    SysopSettings settings;  // the configuration's lines after the seventh
};

// The phases of a call, in the order it passes through them; it never goes back.
enum class CallPhase {
    starting_up,
    roster_loaded,  // from just before USER.DAT is read: a lost carrier or a time-out stores it
    in_desert,      // the command loop has shown the sector view: a lost carrier parks the soldier
    closing,        // close_door has begun
};

// Thrown by close_door once the call has ended; only the top of the call catches it.
struct CallEnded {};

struct Call;

// The game's operations that the door itself starts. The program's start-up puts them in, so that
// the door needs nothing of the game.
struct GameHooks {
    // The welcome, the daily entry, the lotto and the command loop; never returns.
    void (*play_day)(Call& call) = nullptr;
    // The time limit's end of the game: parks the soldier and ends the game; never returns.
    void (*end_game)(Call& call) = nullptr;
    // The ranking of all soldiers, offered at the end of a normal game.
    void (*show_scores)(Call& call) = nullptr;
    // Asks a soldier who enlisted in this call for another alias, his having been taken by
    // another node before it reached the roster.
    void (*choose_alias)(Call& call) = nullptr;
};

// The clock: the minute clock and the sysop's key, served between the steps of the game.
struct SessionClock {
    int minutes_left = 0;
    int warned_minutes = 0;
    bool time_limit_reached = false;
    bool armed = false;
    std::chrono::milliseconds next_tick{0};
    bool serving = false;  // a handler is running; no other starts until it is left
};

// The caller's bytes on their way out: the output operations collect them here, and they go out
// when the door waits, when they pass a few KiB, and at the end of the call (caller_output.h).
struct CallerOutput {
    std::string pending;
    // Since when the line has taken none of the pending bytes; none while it takes them.
    std::optional<std::chrono::milliseconds> refused_since;
    bool draining = false;  // the door is waiting for the line to take them
};

// The line: the caller's line, and the text on its way to him and from him.
struct CallLine {
    std::unique_ptr<SerialLine> serial = std::make_unique<NoPortLine>();
    bool port_opened = false;  // a line other than port 0 was opened
    std::string output_line;
    std::string pending_sequence;
    std::array<std::string, 7> sequences;  // blue, green, cyan, red, yellow, white, clear
    CallerOutput caller_output;
    std::string input_line;
};

// The phase: how far the call has come, and how it ends.
struct CallProgress {
    CallPhase phase = CallPhase::starting_up;
    ExitReason exit_reason = ExitReason::failure;
    bool hung_up = false;  // the carrier-lost ending has begun; it never begins twice
    bool parked = false;   // the soldier has been left in his sector; a call parks him once
};

// USER.DAT's entries as the call last read them, and which version of the file that was, so that
// the roster is parsed again only once another program has replaced or changed it.
struct RosterFileCopy {
    std::optional<FileIdentity> identity;
    std::vector<RosterEntry> entries;
};

// The records: the roster in memory with the soldier who plays and the one he fights, and the
// open desert with the current sector record.
struct CallRecords {
    PlayerRoster roster;
    RosterFileCopy roster_file;
    CurrentSoldier soldier;
    OpponentCopy opponent;
    // The entry of a soldier who enlisted in this call stays out of the file until it is saved.
    bool enlisted_unsaved = false;
    // His alias meanwhile, held against other nodes' enlistments until the call ends.
    std::optional<AliasHold> alias_hold;
    // The caller's soldier is awake from before his entry is read until the call ends.
    std::optional<SoldierPresence> presence;
    // His entry as USER.DAT held it when the call last read or wrote it: a save writes only what
    // the call changed since.
    std::optional<RosterEntry> own_as_read;

    std::optional<DesertFile> desert;
    SectorRecord sector;
    // The current sector record as the file held it when it was loaded or last written, and its
    // number (0 before the first): what the call changed in it is the difference.
    SectorRecord sector_loaded;
    int sector_number = 0;
};

// What the sector view keeps for the whole call.
struct SectorView {
    std::string road_text;
    bool reprint = false;
    int sector_being_left = 0;
};

struct Call {
    Call(Platform& platform_parts, std::filesystem::path game_directory);

    // What the call stands on and was started with.
    Platform& platform;
    GameDirectory files;
    DoorOptions options;  // from the command line and the environment
    DoorSetup setup;
    GameHooks hooks;

    CallLine line;
    SessionClock clock;
    CallRecords records;
    CallProgress progress;

    // The screen file to show and whether to pause after it (show_screen_file).
    std::string screen_file_name;
    std::string pause_after;
    // Fallen soldiers' pockets left to search in this call.
    int pockets_left = 20;
    // The bets the officers club took in this call; a soldier plays one call a day.
    int club_bets = 0;
    SectorView view;

    // One line for standard error per error that ended the call, written once the sysop's
    // terminal is back; none after a normal ending.
    std::vector<std::string> error_lines;

    ScreenModel& screen() { return platform.console.screen(); }
    std::string today();
};

}  // namespace sandmyre
