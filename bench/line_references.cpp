// The references that every group shares: cat down a line, a bare prompt loop down a line, and
// a program that has settled.
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include <csignal>

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "bench/figures.h"
#include "bench/process_readings.h"
#include "bench/reference_program.h"

namespace sandmyre::bench {

// Times a child process that sends bytes down a line's device, up to the moment the line's other
// end has them. cat_to_line lets cat send a file in one go, while prompts_to_line forks a loop
// that stops after each piece until the parent answers. In both the clock starts before the child
// does and is read before the child is reaped, and the CPU time comes from the reaping.
// wait_until_sleeping polls a process's state and gives up after the same patience as the other
// waits.
double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CatRun cat_to_line(const std::filesystem::path& file, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the file is complete before cat
    // opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    testing::ModemLine line;
    line.make_raw();
    const Clock::time_point start = Clock::now();
    ReferenceProgram cat("/bin/cat", {file.string()}, "/dev/null", line.device());
    if (!line.wait_for(bytes, patience)) {
        throw std::runtime_error("cat did not send its bytes down the line");
    }
    CatRun run;
    run.milliseconds = milliseconds_since(start);
    run.cpu_seconds = cpu_seconds_of(cat.wait());
    return run;
}

namespace {

// The forked loop: only system calls, as a child of a process that may have threads must.
[[noreturn]] void answer_prompts(int device, const std::string& marked,
                                 const std::vector<std::size_t>& ends) {
    std::size_t from = 0;
    for (const std::size_t end : ends) {
        while (from < end) {
            // write may take fewer bytes than asked, so from moves by what was taken and the rest
            // goes in the next turn.
            const ssize_t written = ::write(device, marked.data() + from, end - from);
            if (written <= 0) {
                ::_exit(1);
            }
            from += static_cast<std::size_t>(written);
        }
        pollfd key{device, POLLIN, 0};
        char typed = 0;
        if (::poll(&key, 1, -1) != 1 || ::read(device, &typed, 1) != 1) {
            ::_exit(1);
        }
    }
    ::_exit(0);
}

}  // namespace

CatRun prompts_to_line(const std::string& bytes, int prompts) {
    // With at least one byte a piece, each end lies past the one before and ends.back() - 1 cannot
    // fall below 0.
    if (prompts < 1 || bytes.size() < static_cast<std::size_t>(prompts)) {
        throw std::invalid_argument("fewer bytes than prompts");
    }
    // Each piece ends in a NUL, which the door never sends: the caller answers when it arrives.
    std::string marked = bytes;
    std::vector<std::size_t> ends;
    for (int prompt = 1; prompt <= prompts; ++prompt) {
        // 10 bytes and 3 prompts give ends 3, 6 and 10, with the NULs at 2, 5 and 9. Each NUL
        // replaces a byte, so the total sent stays the same, and the last end is bytes.size().
        ends.push_back(bytes.size() * static_cast<std::size_t>(prompt) /
                       static_cast<std::size_t>(prompts));
        marked[ends.back() - 1] = '\0';
    }
    testing::ModemLine line;
    line.make_raw();
    const int device = ::open(line.device().c_str(), O_RDWR | O_NOCTTY);
    if (device < 0) {
        throw std::runtime_error("cannot open " + line.device());
    }
    const Clock::time_point start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        answer_prompts(device, marked, ends);
    }
    ::close(device);
    if (child < 0) {
        throw std::runtime_error("cannot start the prompt loop");
    }
    for (int prompt = 0; prompt < prompts; ++prompt) {
        // The length is given because a bare "\0" literal would convert to an empty view.
        if (!line.wait_for(std::string_view("\0", 1), patience)) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            throw std::runtime_error("the prompt loop stopped sending");
        }
        line.send("\r");
    }
    CatRun run;
    run.milliseconds = milliseconds_since(start);
    int status = 0;
    rusage usage{};
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        WEXITSTATUS(status) != 0) {
        throw std::runtime_error("the prompt loop did not end well");
    }
    run.cpu_seconds = cpu_seconds_of(usage);
    return run;
}

void wait_until_sleeping(pid_t process) {
    const Clock::time_point start = Clock::now();
    while (!sleeping(process)) {
        if (Clock::now() - start > patience) {
            throw std::runtime_error("a reference program did not settle");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace sandmyre::bench
