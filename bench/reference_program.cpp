// Reference programs under posix_spawn: no shell between the bench and the program, so their CPU
// time is theirs alone.
#include "bench/reference_program.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

namespace sandmyre::bench {

// Starts a program with its standard streams already on the named files, and hands back its
// resource usage when it ends. The constructor spawns the process, wait() reaps it and sets
// ended_, and the destructor kills and reaps a process that wait() has not. Call wait() once at
// most: after the reaping there is no child left to wait for, and a second call throws.
ReferenceProgram::ReferenceProgram(const std::string& program,
                                   const std::vector<std::string>& arguments,
                                   const std::string& input, const std::string& output,
                                   const std::string& directory)
    : program_(program) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    if (!directory.empty()) {
        // File actions run in the order they were added, so a relative input or output path is
        // resolved inside directory.
        posix_spawn_file_actions_addchdir_np(&files, directory.c_str());
    }
    posix_spawn_file_actions_addopen(&files, 0, input.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&files, 1, output.c_str(), O_RDWR | O_NOCTTY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    argv.reserve(words.size() + 1);
    for (std::string& word : words) {
        // argv points into words, so words must stay unchanged until posix_spawn returns.
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    // posix_spawn returns the error number itself instead of setting errno.
    const int failure =
        posix_spawn(&process_, program.c_str(), &files, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&files);
    if (failure != 0) {
        throw std::runtime_error("cannot start " + program + ": " + std::strerror(failure));
    }
}

ReferenceProgram::~ReferenceProgram() {
    if (!ended_) {
        kill(process_, SIGKILL);
        waitpid(process_, nullptr, 0);
    }
}

rusage ReferenceProgram::wait() {
    rusage usage{};
    int status = 0;
    while (wait4(process_, &status, 0, &usage) < 0) {
        if (errno != EINTR) {
            throw std::runtime_error("cannot wait for " + program_ + ": " + std::strerror(errno));
        }
    }
    // Set before the status is judged: a program that failed is reaped as well, and its process id
    // may by then belong to another process, which the destructor must not kill.
    ended_ = true;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        throw std::runtime_error(program_ + " failed");
    }
    return usage;
}

double cpu_seconds_of(const rusage& usage) {
    const auto seconds = [](const timeval& time) {
        return static_cast<double>(time.tv_sec) + static_cast<double>(time.tv_usec) / 1e6;
    };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace sandmyre::bench
