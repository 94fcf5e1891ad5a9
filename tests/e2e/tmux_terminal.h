// A caller's terminal of today for the end-to-end tests: tmux on a server of its own, one window
// of 80 x 25 without a status line, running the caller's client; the test reads what the window
// shows and types at it.
#pragma once

#include <poll.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {

// Runs `command` in the window; fails when tmux is not installed.
class TmuxTerminal {
  public:
    explicit TmuxTerminal(const std::string& command) {
        const std::optional<std::filesystem::path> found = program_on_path("tmux");
        if (!found) {
            throw std::runtime_error("tmux is not installed (Debian's package tmux)");
        }
        tmux_ = *found;
        std::ofstream(directory_.path() / "tmux.conf")
            << "set -g status off\nset -g default-size 80x25\n";
        const ProgramRun started =
            tmux({"-f", (directory_.path() / "tmux.conf").string(), "new-session", "-d", "-s",
                  "caller", "-x", "80", "-y", "25", command});
        if (started.status != 0) {
            throw std::runtime_error("tmux did not start: " + started.errors);
        }
    }
    ~TmuxTerminal() { tmux({"kill-server"}); }
    TmuxTerminal(const TmuxTerminal&) = delete;
    TmuxTerminal& operator=(const TmuxTerminal&) = delete;

    // The 25 rows as the terminal shows them, trailing blanks removed.
    std::vector<std::string> rows() const {
        std::vector<std::string> rows;
        std::istringstream lines(tmux({"capture-pane", "-p", "-t", "caller"}).output);
        for (std::string line; std::getline(lines, line);) {
            rows.push_back(line.substr(0, line.find_last_not_of(' ') + 1));
        }
        rows.resize(25);
        return rows;
    }
    std::string shown() const {
        std::string text;
        int number = 0;
        for (const std::string& row : rows()) {
            text += std::to_string(++number) + "|" + row + "\n";
        }
        return text;
    }
    // tmux draws on its own time: the pane is read until some row shows `text`.
    bool wait_for(std::string_view text, std::chrono::milliseconds timeout) const {
        const auto deadline = std::chrono::steady_clock::now() + timeout;
        do {
            for (const std::string& row : rows()) {
                if (row.find(text) != std::string::npos) {
                    return true;
                }
            }
            ::poll(nullptr, 0, 20);
        } while (std::chrono::steady_clock::now() < deadline);
        return false;
    }
    // Keys typed at the terminal, then Enter.
    void type_line(std::string_view keys) const {
        if (!keys.empty()) {
            tmux({"send-keys", "-t", "caller", "-l", std::string(keys)});
        }
        tmux({"send-keys", "-t", "caller", "Enter"});
    }

  private:
    ProgramRun tmux(std::vector<std::string> arguments) const {
        arguments.insert(arguments.begin(), {"-S", (directory_.path() / "server").string()});
        return run_program(tmux_, arguments, directory_.path());
    }
    TemporaryDirectory directory_;
    std::filesystem::path tmux_;
};

}  // namespace sandmyre::testing
