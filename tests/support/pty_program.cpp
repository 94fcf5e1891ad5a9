// Pseudo-terminals for the end-to-end tests.
#include "tests/support/pty_program.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace sandmyre::testing {

namespace {

// Runs real programs for the tests and reads back what they show. A pseudo-terminal is opened as a
// non-blocking master, with its slave end held open by the test as well. PtyProgram starts its
// child on such a pair and adds what arrives to one output string and to two screens. No thread
// reads in the background: output moves on only inside the waits and resize, which read in short
// slices and look again. CallerEnd and ModemLine do the same for a line, without screens, while
// run_program uses pipes and returns once both are closed and the child is reaped.
int open_master(std::string& device) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) {
        throw std::runtime_error("cannot open a pseudo-terminal");
    }
    // ptsname returns a buffer that its next call may overwrite, so the name is copied at once.
    device = ptsname(master);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return master;
}

// The slave end of a pseudo-terminal, opened by the test too: while nobody has it open, a poll()
// of the master reports a hang-up at once, and every wait on it would spin.
int hold_open(const std::string& device) {
    // O_NOCTTY keeps this terminal from becoming the test's own controlling terminal.
    const int held = open(device.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (held < 0) {
        throw std::runtime_error("cannot open " + device);
    }
    return held;
}

// Reads what the descriptor has within the timeout; false when the other side is gone.
bool read_master(int master, std::string& into, std::chrono::milliseconds timeout) {
    pollfd descriptor{master, POLLIN, 0};
    // Running out of time counts as the other side still being there. A hang-up makes poll return
    // at once with an event, and the read below then finds it.
    if (poll(&descriptor, 1, static_cast<int>(timeout.count())) <= 0) {
        return true;
    }
    char buffer[4096];
    for (;;) {
        const ssize_t count = read(master, buffer, sizeof buffer);
        if (count > 0) {
            into.append(buffer, static_cast<std::size_t>(count));
            continue;
        }
        if (count < 0 && errno == EINTR) {
            continue;
        }
        // The loop ends only when a read brings nothing. EAGAIN means drained but still open; end
        // of file or another error, such as EIO from a master whose slave ends are all closed,
        // means gone. Bytes read before that stay in `into`.
        return count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
    }
}

void write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t count = write(descriptor, bytes.data(), bytes.size());
        if (count < 0 && (errno == EINTR || errno == EAGAIN)) {
            // A full buffer is no failure: wait up to 100 ms for room, then try the same bytes
            // again.
            pollfd writable{descriptor, POLLOUT, 0};
            poll(&writable, 1, 100);
            continue;
        }
        if (count <= 0) {
            return;
        }
        // A write may take only part of the bytes; the rest goes round again.
        bytes.remove_prefix(static_cast<std::size_t>(count));
    }
}

// The kernel tells the program on the slave end with SIGWINCH.
void set_window_size(int master, TerminalSize size) {
    winsize window{};
    window.ws_row = static_cast<unsigned short>(size.rows);
    window.ws_col = static_cast<unsigned short>(size.columns);
    ioctl(master, TIOCSWINSZ, &window);
}

// Reads on (through `read`, given the time left, false when nothing more can come) until `text`
// is in `bytes` after `searched_from`, or the time is up; then moves `searched_from` past it.
template <typename Read>
bool wait_for_text(const std::string& bytes, std::size_t& searched_from, std::string_view text,
                   std::chrono::milliseconds timeout, Read read) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Searching before the first look at the clock lets text that has already arrived be found
    // even with a timeout of zero.
    std::size_t found = bytes.find(text, searched_from);
    while (found == std::string::npos) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        // Each read gets at most 50 ms, so the deadline is looked at again at least that often
        // while nothing comes. On failure `searched_from` stays put, and a later wait searches the
        // same bytes again.
        if (left.count() <= 0 || !read(std::min(left, std::chrono::milliseconds(50)))) {
            return false;
        }
        found = bytes.find(text, searched_from);
    }
    // With "Name? Name?" the first wait for "Name?" moves the mark from 0 to 5; the next finds the
    // second one at 6 and moves it to 11.
    searched_from = found + text.size();
    return true;
}

// The CP437 byte a UTF-8 character shows, if any.
std::optional<std::uint8_t> cp437_of(std::string_view character) {
    for (int byte = 0; byte < 256; ++byte) {
        if (cp437_to_utf8(static_cast<std::uint8_t>(byte)) == character) {
            return static_cast<std::uint8_t>(byte);
        }
    }
    return std::nullopt;
}

// Runs in the forked child and never returns. Failures leave through _exit, so the exit handlers
// and stream buffers copied from the test are not run or flushed a second time. The parent sees
// 126 for a working directory it cannot enter and 127 for a program that cannot be executed.
[[noreturn]] void exec_child(const std::filesystem::path& program,
                             const std::vector<std::string>& arguments,
                             const std::filesystem::path& working_directory,
                             const std::vector<std::pair<std::string, std::string>>& environment) {
    if (chdir(working_directory.c_str()) != 0) {
        _exit(126);
    }
    for (const auto& [name, value] : environment) {
        // The 1 replaces a variable that is already set; the others are inherited from the test.
        setenv(name.c_str(), value.c_str(), 1);
    }
    std::vector<char*> argv;
    std::string program_name = program.string();
    argv.push_back(program_name.data());
    // execv takes pointers to writable characters, hence the copies. The vector must not grow once
    // the pointers are taken, as that could move the strings.
    std::vector<std::string> copies = arguments;
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    execv(program_name.c_str(), argv.data());
    _exit(127);
}

}  // namespace

std::string TerminalScreen::take_cp437(std::string_view bytes) {
    std::string cp437;
    pending_ += bytes;
    std::size_t at = 0;
    while (at < pending_.size()) {
        const auto lead = static_cast<std::uint8_t>(pending_[at]);
        // The lead byte gives the length of the whole character. A box line is E2 94 80: if only
        // E2 94 has come, 3 bytes are needed and 2 are there, so both wait in pending_ for the
        // next call.
        const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
        if (at + length > pending_.size()) {
            break;
        }
        if (length == 1) {
            cp437 += pending_[at];
        } else if (const auto byte = cp437_of(std::string_view(pending_).substr(at, length))) {
            cp437 += static_cast<char>(*byte);
        } else {
            // One mark for one character, whatever its length in bytes, keeps the columns after it
            // in place.
            cp437 += '?';
        }
        at += length;
    }
    pending_.erase(0, at);
    return cp437;
}

void TerminalScreen::feed(std::string_view bytes) {
    held_ += take_cp437(bytes);
    // Bytes before `fed` have already gone to the interpreter or were a scroll region's sequence.
    // Everything else is passed on in order, in pieces cut at those sequences.
    std::size_t fed = 0;
    std::size_t kept = std::string::npos;  // from where the bytes wait for the next ones
    for (std::size_t escape = held_.find('\x1b'); escape != std::string::npos;
         escape = held_.find('\x1b', escape + 1)) {
        if (escape + 1 == held_.size()) {
            // An escape at the very end could begin any sequence; only the next byte tells.
            kept = escape;
            break;
        }
        if (held_[escape + 1] == 'D') {
            held_.replace(escape, 2, "\n");  // IND: the interpreter's LF keeps the column too
            continue;
        }
        if (held_[escape + 1] != '[') {
            continue;
        }
        // The first byte that is neither digit nor semicolon ends the sequence. In ESC [ 5 ; 2 0
        // r, with the escape at 0, final_at is 6 and the parameters are the four characters
        // "5;20".
        const std::size_t final_at = held_.find_first_not_of("0123456789;", escape + 2);
        if (final_at == std::string::npos) {
            kept = escape;
            break;
        }
        if (held_[final_at] != 'r') {
            continue;
        }
        // The text before the sequence has to be drawn first, while the old window still holds.
        ansi_.feed(std::string_view(held_).substr(fed, escape - fed));
        set_scroll_region(std::string_view(held_).substr(escape + 2, final_at - escape - 2));
        fed = final_at + 1;
        escape = final_at;
    }
    // With nothing waiting, `kept` is npos: the whole rest is fed and the erase below empties
    // held_. Otherwise the unfinished sequence alone stays for the next call.
    ansi_.feed(std::string_view(held_).substr(fed, std::min(kept, held_.size()) - fed));
    held_.erase(0, kept);
}

// The model's window homes the cursor to its own top, where a terminal goes to its first row;
// the renderer positions the cursor before it writes either way.
void TerminalScreen::set_scroll_region(std::string_view parameters) {
    const std::size_t separator = std::min(parameters.find(';'), parameters.size());
    const auto row_or = [](std::string_view number, int missing) {
        return number.empty() ? missing : std::stoi(std::string(number));
    };
    // Missing numbers mean the whole screen: "5;20" gives rows 5 to 20, "5" gives 5 to the last
    // row, and no parameters give 1 to the last row. The min keeps substr within the text when
    // there is no semicolon.
    screen_.set_window(
        row_or(parameters.substr(0, separator), 1),
        row_or(parameters.substr(std::min(separator + 1, parameters.size())), screen_rows));
}

std::string TerminalScreen::row(int number) const {
    std::string text = screen_.row_text(number);
    // On a blank row the search gives npos, and adding 1 wraps it to 0, so the whole row is
    // erased.
    text.erase(text.find_last_not_of(' ') + 1);
    return text;
}

std::string TerminalScreen::text() const {
    std::string all;
    for (int number = 1; number <= screen_rows; ++number) {
        all += row(number) + "\n";
    }
    return all;
}

// Takes over the descriptor: hang_up or the destructor closes it.
CallerEnd::CallerEnd(int descriptor) : descriptor_(descriptor) {
    fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) | O_NONBLOCK);
}

CallerEnd::~CallerEnd() {
    hang_up();
}

void CallerEnd::send(std::string_view bytes) const {
    write_all(descriptor_, bytes);
}

bool CallerEnd::wait_for(std::string_view text, std::chrono::milliseconds timeout) {
    return wait_for_text(received_, searched_from_, text, timeout,
                         [this](std::chrono::milliseconds left) {
                             // After hang_up nothing more is read, but text that had already
                             // arrived can still be found.
                             if (descriptor_ >= 0) {
                                 read_available(left);
                             }
                             return descriptor_ >= 0;
                         });
}

void CallerEnd::read_available(std::chrono::milliseconds timeout) {
    read_master(descriptor_, received_, timeout);
}

void CallerEnd::hang_up() {
    if (descriptor_ >= 0) {
        close(descriptor_);
        // The -1 makes a second hang_up, or the destructor after one, do nothing.
        descriptor_ = -1;
    }
}

// The line keeps the settings of a new terminal until the door opens it and makes it raw.
ModemLine::Master::Master() : descriptor(open_master(device)), held_device(hold_open(device)) {}

ModemLine::~ModemLine() {
    // This runs before the base class closes the master, so the device is let go first.
    close(held_device_);
}

// The settings belong to the terminal, not to the descriptor, so a program that opens the device
// later finds them. Holding the device open here keeps them alive until then.
void ModemLine::make_raw() const {
    termios settings{};
    if (tcgetattr(held_device_, &settings) != 0) {
        throw std::runtime_error("cannot read the settings of " + device_);
    }
    cfmakeraw(&settings);
    if (tcsetattr(held_device_, TCSANOW, &settings) != 0) {
        throw std::runtime_error("cannot make " + device_ + " raw");
    }
}

PtyProgram::PtyProgram(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_directory,
                       const std::vector<std::pair<std::string, std::string>>& environment,
                       TerminalSize size)
    : terminal_(size) {
    std::string device;
    master_ = open_master(device);
    held_terminal_ = hold_open(device);
    // Set before the fork, so the program finds the right size at its very first look.
    set_window_size(master_, size);
    child_ = fork();
    if (child_ < 0) {
        throw std::runtime_error("cannot start the program");
    }
    if (child_ == 0) {
        // Only a session leader without a controlling terminal can take one, so the child needs a
        // session of its own before it opens the slave.
        setsid();
        const int slave = open(device.c_str(), O_RDWR);
        if (slave < 0) {
            _exit(125);
        }
        ioctl(slave, TIOCSCTTY, 0);
        dup2(slave, 0);
        dup2(slave, 1);
        dup2(slave, 2);
        // If the slave already got number 0, 1 or 2, closing it would take away a standard stream.
        // The test's own ends were opened with O_CLOEXEC and vanish at the exec.
        if (slave > 2) {
            close(slave);
        }
        exec_child(program, arguments, working_directory, environment);
    }
    // The child stays unreaped until wait_for_exit or the destructor, so its number still means
    // this child even if it has already ended.
    child_ended_ = static_cast<int>(syscall(SYS_pidfd_open, child_, 0));
    if (child_ended_ < 0) {
        throw std::runtime_error(std::string("cannot watch the program's end: ") +
                                 std::strerror(errno));
    }
}

PtyProgram::~PtyProgram() {
    // A known status means the child was reaped, and its number may by now belong to another
    // process, which must not be killed.
    if (!status_ && child_ > 0) {
        kill(child_, SIGKILL);
        waitpid(child_, nullptr, 0);
    }
    if (master_ >= 0) {
        close(master_);
    }
    if (held_terminal_ >= 0) {
        close(held_terminal_);
    }
    close(child_ended_);
}

void PtyProgram::send(std::string_view bytes) const {
    write_all(master_, bytes);
}

void PtyProgram::read_available(std::chrono::milliseconds timeout) {
    if (master_ < 0) {
        return;
    }
    // The screens must get each byte once, so only what this read adds is fed to them. The view is
    // made after the read, because growing output_ may move its bytes.
    const std::size_t before = output_.size();
    read_master(master_, output_, timeout);
    const std::string_view arrived = std::string_view(output_).substr(before);
    screen_.feed(arrived);
    terminal_.feed(arrived);
}

void PtyProgram::resize(TerminalSize size) {
    read_available(std::chrono::milliseconds(0));  // what came before shows at the old size
    // Our terminal changes before the program hears of it, so whatever it draws in answer is taken
    // at the new size.
    terminal_.resize(size);
    set_window_size(master_, size);
}

bool PtyProgram::wait_for_terminal_row(int row, std::string_view text,
                                       std::chrono::milliseconds timeout) {
    return read_until([&] { return terminal_.row(row).find(text) != std::string::npos; }, timeout);
}

bool PtyProgram::wait_for_output(std::string_view text, std::chrono::milliseconds timeout) {
    return wait_for_text(output_, searched_from_, text, timeout,
                         [this](std::chrono::milliseconds left) {
                             read_available(left);
                             return master_ >= 0;
                         });
}

void PtyProgram::hang_up() {
    if (master_ >= 0) {
        close(master_);
        // From here read_available does nothing, and the waits can succeed only on what has
        // already been read.
        master_ = -1;
    }
}

bool PtyProgram::wait_for_screen(std::string_view text, std::chrono::milliseconds timeout) {
    return read_until([&] { return screen_.text().find(text) != std::string::npos; }, timeout);
}

// Tests what is on display now, unlike wait_for_output: text overwritten before a look is missed,
// and text still standing from earlier counts at once.
bool PtyProgram::read_until(const std::function<bool()>& shown, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!shown()) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        read_available(std::min(left, std::chrono::milliseconds(50)));
    }
    return true;
}

namespace {

// Whether a process sleeps in poll(): its wait channel says so, or where the kernel keeps that to
// itself, the system call it is in; nothing when neither tells.
std::optional<bool> sleeps_in_poll(pid_t process) {
    const std::string proc = "/proc/" + std::to_string(process);
    std::string waiting_in;
    std::getline(std::ifstream(proc + "/wchan"), waiting_in);
    // An empty channel or "0" says nothing certain, so the system call is asked instead. A name
    // such as poll_schedule_timeout is recognised by the word in it.
    if (!waiting_in.empty() && waiting_in != "0") {
        return waiting_in.find("poll") != std::string::npos;
    }
    std::string in_call;
    // The first word is the number of the system call, or "running" for a process that is not
    // blocked. The numbers differ between processor types, hence the branches below.
    if (!(std::ifstream(proc + "/syscall") >> in_call)) {
        return std::nullopt;
    }
    if (in_call == "running") {
        return false;
    }
#if defined(__x86_64__)
    return in_call == "7" || in_call == "271";  // poll, ppoll
#elif defined(__aarch64__)
    return in_call == "73";  // ppoll
#else
    return std::nullopt;
#endif
}

}  // namespace

bool PtyProgram::wait_until_idle(std::chrono::milliseconds timeout) {
    return wait_until_idle(child_, timeout);
}

bool PtyProgram::wait_until_idle(pid_t process, std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // What the program shows meanwhile is read on: a terminal nobody reads would hold it.
        read_available(std::chrono::milliseconds(5));
        const std::optional<bool> idle = sleeps_in_poll(process);
        // Not knowing will not improve with time, so this gives up at once rather than at the
        // deadline.
        if (!idle) {
            std::cerr << "cannot tell whether process " << process
                      << " waits: neither its wait channel nor its system call is known in /proc\n";
            return false;
        }
        // Looked at before the clock, so even a timeout of zero gets one read and one check.
        if (*idle) {
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
    }
}

std::optional<int> PtyProgram::wait_for_exit(std::chrono::milliseconds timeout) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Once the status is known, later calls return it without waiting for a child that is already
    // reaped.
    while (!status_) {
        int status = 0;
        if (wait4(child_, &status, WNOHANG, &resources_) == child_) {
            // A program ended by a signal reports 128 and its number, so SIGKILL, 9, gives 137.
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            // With the last hold on the terminal gone, the master reads all the program wrote and
            // then the hang-up, so the rest of the output is never waited for by the clock.
            close(held_terminal_);
            held_terminal_ = -1;
            read_available(std::chrono::milliseconds(1000));
            break;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            end - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return std::nullopt;
        }
        // Either new output or the program's end wakes this poll. After hang_up master_ is -1,
        // which poll passes over, leaving only the end to wait for.
        std::array<pollfd, 2> events{{{master_, POLLIN, 0}, {child_ended_, POLLIN, 0}}};
        poll(events.data(), events.size(), static_cast<int>(left.count()));
        if (events[0].revents != 0) {
            // Output has to be taken even while only the end matters: a program writing to a full
            // terminal would block and never get there.
            read_available(std::chrono::milliseconds(0));
        }
    }
    return status_;
}

bool PtyProgram::terminal_echoes() const {
    termios settings{};
    // On Linux the master answers with the settings of the slave, the ones the program changes. If
    // the call fails, the zeroed settings read as no echo.
    tcgetattr(master_, &settings);
    return (settings.c_lflag & ECHO) != 0;
}

bool PtyProgram::terminal_is_canonical() const {
    termios settings{};
    tcgetattr(master_, &settings);
    return (settings.c_lflag & ICANON) != 0;
}

ProgramRun run_program(const std::filesystem::path& program,
                       const std::vector<std::string>& arguments,
                       const std::filesystem::path& working_directory,
                       const std::vector<std::pair<std::string, std::string>>& environment) {
    int output_pipe[2];
    int error_pipe[2];
    // The pipe ends close at the exec; the copies dup2 makes as descriptors 1 and 2 do not inherit
    // the flag and stay open.
    if (pipe2(output_pipe, O_CLOEXEC) != 0 || pipe2(error_pipe, O_CLOEXEC) != 0) {
        throw std::runtime_error("cannot make a pipe");
    }
    const pid_t child = fork();
    if (child == 0) {
        dup2(output_pipe[1], 1);
        dup2(error_pipe[1], 2);
        // Reading from /dev/null gives end of file at once, so a program that asks for input does
        // not hang.
        const int nothing = open("/dev/null", O_RDONLY);
        dup2(nothing, 0);
        exec_child(program, arguments, working_directory, environment);
    }
    // While the test itself held a write end, its reads would never come to end of file and the
    // loop below would not finish.
    close(output_pipe[1]);
    close(error_pipe[1]);
    ProgramRun run;
    std::array<pollfd, 2> ends = {pollfd{output_pipe[0], POLLIN, 0},
                                  pollfd{error_pipe[0], POLLIN, 0}};
    // The same index links each pipe to its text.
    std::array<std::string*, 2> into = {&run.output, &run.errors};
    // Both pipes are served in one loop; reading one to its end first could leave the program
    // stuck on the other, full one.
    while (ends[0].fd >= 0 || ends[1].fd >= 0) {
        if (poll(ends.data(), ends.size(), -1) < 0 && errno != EINTR) {
            break;
        }
        for (std::size_t end = 0; end < ends.size(); ++end) {
            if (ends[end].fd >= 0 && ends[end].revents != 0) {
                char buffer[4096];
                const ssize_t count = read(ends[end].fd, buffer, sizeof buffer);
                if (count > 0) {
                    into[end]->append(buffer, static_cast<std::size_t>(count));
                } else if (count == 0 || errno != EINTR) {
                    close(ends[end].fd);
                    // poll passes over a negative descriptor, and the loop ends when both are -1.
                    ends[end].fd = -1;
                }
            }
        }
    }
    int status = 0;
    // Reaped only after the pipes are drained: waiting first would block for good on a program
    // that writes more than a pipe holds.
    waitpid(child, &status, 0);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return run;
}

std::string run_program_output(const std::filesystem::path& program,
                               const std::vector<std::string>& arguments,
                               const std::filesystem::path& working_directory) {
    return run_program(program, arguments, working_directory).output;
}

std::optional<std::filesystem::path> program_on_path(std::string_view name) {
    const char* path = std::getenv("PATH");
    // Daemons such as binkd are in the system folders, which a user's PATH may leave out.
    const std::string search =
        std::string(path != nullptr ? path : "/usr/bin:/bin") + ":/usr/sbin:/sbin";
    // Only a view: `search` has to outlive the loop.
    std::string_view directories = search;
    while (!directories.empty()) {
        // The last folder has no colon after it, so its end is the end of the text.
        const std::size_t end = std::min(directories.find(':'), directories.size());
        std::filesystem::path candidate = std::filesystem::path(directories.substr(0, end)) / name;
        if (access(candidate.c_str(), X_OK) == 0) {
            return candidate;
        }
        // Skips the colon too. At the last folder end + 1 would pass the end of the view, which
        // remove_prefix does not allow, hence the min.
        directories.remove_prefix(std::min(end + 1, directories.size()));
    }
    return std::nullopt;
}

}  // namespace sandmyre::testing
