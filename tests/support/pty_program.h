// End-to-end helpers: a real program run under a pseudo-terminal, as the sysop's console or as a
// standard-I/O host's caller, with what it shows read back through a small terminal screen; and
// the caller's end of a line (a pseudo-terminal pair standing in for a modem line, or a socket).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

#include "platform/ansi_interpreter.h"
#include "platform/screen_model.h"
#include "platform/terminal.h"
#include "tests/support/sized_terminal.h"

namespace sandmyre::testing {

// An 80 x 25 terminal that shows what a program writes: UTF-8 turned back into CP437 and the
// escape sequences through the door's own ANSI interpreter, but for scroll regions (DECSTBM)
// and IND, which no screen file sends and the sysop's terminal is sent: a region becomes the
// model's window, IND a line feed.
class TerminalScreen {
  public:
    void feed(std::string_view bytes);
    std::string row(int number) const;  // trailing blanks removed
    // Every row, joined by line breaks.
    std::string text() const;
    // The cells themselves, colours included.
    const ScreenModel& model() const { return screen_; }

  private:
    // The CP437 of the whole UTF-8 characters received so far; a split one waits in pending_.
    std::string take_cp437(std::string_view bytes);
    void set_scroll_region(std::string_view parameters);

    ScreenModel screen_;
    AnsiInterpreter ansi_{screen_};
    std::string pending_;  // an incomplete UTF-8 sequence
    std::string held_;     // CP437 that may begin a scroll region's sequence
};

// The caller's end of a line, on a descriptor of its own (made non-blocking): what he sends and
// what reaches him.
class CallerEnd {
  public:
    explicit CallerEnd(int descriptor);
    ~CallerEnd();
    CallerEnd(const CallerEnd&) = delete;
    CallerEnd& operator=(const CallerEnd&) = delete;

    void send(std::string_view bytes) const;
    // Reads until `text` arrives after what an earlier wait found, or the time is up; true when
    // found. Each wait moves on past its text, so a prompt shown twice is waited for twice.
    bool wait_for(std::string_view text, std::chrono::milliseconds timeout);
    const std::string& received() const { return received_; }
    // The caller hangs up.
    void hang_up();

  private:
    void read_available(std::chrono::milliseconds timeout);
    int descriptor_ = -1;
    std::string received_;
    std::size_t searched_from_ = 0;
};

// The caller's end of a modem line: the master of a pseudo-terminal pair. The line's device is
// held open here as well, as a modem holds its side of the line, so that the caller's end never
// reads as hung up before the door opens the device or after it has closed it: a wait for what
// the door sends sleeps in poll() until it comes.
class ModemLine : public CallerEnd {
  public:
    ModemLine() : ModemLine(Master{}) {}
    ~ModemLine();
    ModemLine(const ModemLine&) = delete;
    ModemLine& operator=(const ModemLine&) = delete;

    // The device the door opens (given to it as SANDMYRE_COM1).
    const std::string& device() const { return device_; }
    // No echo, no line editing and no output processing, as the door sets a line: for a program
    // that takes the line as it finds it.
    void make_raw() const;

  private:
    struct Master {
        Master();
        std::string device;  // first: the others are opened by its name
        int descriptor;
        int held_device;
    };
    explicit ModemLine(const Master& master)
        : CallerEnd(master.descriptor), device_(master.device), held_device_(master.held_device) {}
    std::string device_;
    int held_device_;
};

// A program started on a new pseudo-terminal (80 x 25 unless said otherwise) as its controlling
// terminal. What it shows is read back twice: through the door's own ANSI driver on an 80 x 25
// screen, and on a terminal of the pseudo-terminal's size as today's terminal emulators show it.
class PtyProgram {
  public:
    PtyProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
               const std::filesystem::path& working_directory,
               const std::vector<std::pair<std::string, std::string>>& environment = {},
               TerminalSize size = {});
    ~PtyProgram();
    PtyProgram(const PtyProgram&) = delete;
    PtyProgram& operator=(const PtyProgram&) = delete;

    void send(std::string_view bytes) const;
    // Reads until `text` shows on the screen or the time is up; true when found.
    bool wait_for_screen(std::string_view text, std::chrono::milliseconds timeout);
    // The same on the sized terminal: until the row shows `text` (anywhere in it).
    bool wait_for_terminal_row(int row, std::string_view text, std::chrono::milliseconds timeout);
    // The window is resized, as a sysop drags it: the terminal cuts what no longer fits and the
    // program gets SIGWINCH.
    void resize(TerminalSize size);
    // Reads until `text` is among the bytes after what an earlier wait found, as
    // CallerEnd::wait_for does.
    bool wait_for_output(std::string_view text, std::chrono::milliseconds timeout);
    // The terminal hangs up: its master end is closed (the kernel then sends the program SIGHUP).
    void hang_up();
    // Waits until the program sleeps in poll(), waiting for input: a caller's answer sent before
    // that would be type-ahead, which the door drops. True when it got there in time; false, with
    // a line on standard error, when the kernel tells neither the process's wait channel nor its
    // system call.
    bool wait_until_idle(std::chrono::milliseconds timeout);
    // The same for a process the program started (the program traced by a tracer, say), while
    // what the program shows is read on.
    bool wait_until_idle(pid_t process, std::chrono::milliseconds timeout);
    // Reads until the program ends or the time is up; its exit status, or nothing.
    std::optional<int> wait_for_exit(std::chrono::milliseconds timeout);

    const std::string& output() const { return output_; }
    const TerminalScreen& screen() const { return screen_; }
    const SizedTerminal& terminal() const { return terminal_; }
    pid_t process() const { return child_; }
    // Once the program has ended: the CPU time and the other resources it used.
    const rusage& resources_used() const { return resources_; }
    // The terminal settings as the program left them.
    bool terminal_echoes() const;
    bool terminal_is_canonical() const;

  private:
    void read_available(std::chrono::milliseconds timeout);
    // Reads until `shown` holds or the time is up; whether it holds.
    bool read_until(const std::function<bool()>& shown, std::chrono::milliseconds timeout);
    int master_ = -1;
    int held_terminal_ = -1;  // the program's terminal, held open as ModemLine holds its device
    pid_t child_ = -1;
    int child_ended_ = -1;  // a pidfd: readable once the program has ended
    std::optional<int> status_;
    rusage resources_{};
    std::string output_;
    std::size_t searched_from_ = 0;
    TerminalScreen screen_;
    SizedTerminal terminal_;
};

struct ProgramRun {
    std::string output;  // standard output
    std::string errors;  // standard error
    int status = -1;     // the exit status, or 128 and the signal
};

// Runs a program to its end, standard input empty, standard output and standard error read back;
// `environment` is set on top of the test's own.
ProgramRun run_program(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_directory,
                       const std::vector<std::pair<std::string, std::string>>& environment = {});

// The same; what it printed on standard output.
std::string run_program_output(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& working_directory);

// A program on the search path (PATH, else /usr/bin and /bin; then /usr/sbin and /sbin), or
// nothing when none is there.
std::optional<std::filesystem::path> program_on_path(std::string_view name);

}  // namespace sandmyre::testing
