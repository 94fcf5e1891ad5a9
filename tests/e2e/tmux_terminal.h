// A caller's terminal of today for the end-to-end tests: tmux, 80 x 25 without a status line,
// on a server of its own, running the caller's client (Debian's telnet, connected to a host's
// listener); the test reads its rows as the caller sees them and types at it.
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

#include "tests/e2e/remote_door.h"
#include "tests/support/loopback_listener.h"
#include "tests/support/pty_program.h"
#include "tests/temporary_directory.h"

namespace sandmyre::testing {

// tmux on a server of its own, one window of 80 x 25 without a status line, running `command`.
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

// Debian's telnet client on such a terminal, connected as a caller to a telnet host: the host's
// end of the call is `connection`, inheritable, which the test hands to a door and closes. Throws
// when telnet is not installed or does not connect.
class TelnetCaller {
  public:
    TelnetCaller()
        : terminal_(telnet_command(listener_.port())),
          connection_(listener_.accept_connection(patience)) {
        if (connection_ < 0) {
            throw std::runtime_error("telnet did not connect:\n" + terminal_.shown());
        }
    }

    const TmuxTerminal& terminal() const { return terminal_; }
    int connection() const { return connection_; }

  private:
    static std::string telnet_command(int port) {
        const std::optional<std::filesystem::path> telnet = program_on_path("telnet");
        if (!telnet) {
            throw std::runtime_error("telnet is not installed (Debian's package telnet)");
        }
        return telnet->string() + " -8 127.0.0.1 " + std::to_string(port);
    }

    LoopbackListener listener_;
    TmuxTerminal terminal_;
    int connection_;
};

}  // namespace sandmyre::testing
