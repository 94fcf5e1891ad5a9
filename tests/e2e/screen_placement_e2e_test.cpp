// Where the screens land on a caller's xterm-style terminal: tmux, 80 x 25, runs Debian's telnet
// client, which connects to a socket door in telnet through a relay of this test. Before every
// screen clear the door sends, the relay parks the terminal's cursor on its last row, as a long
// scroll would leave it; the title, the sector view, the quit screen and the scores must start at
// the top all the same, as they do on a BBS terminal, which homes the cursor when it clears.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <thread>

#include "tests/e2e/remote_door.h"
#include "tests/e2e/tmux_terminal.h"

namespace sandmyre::testing {
namespace {

using namespace std::chrono_literals;

constexpr std::string_view screen_clear = "\x1b[2J";
constexpr std::string_view park_on_last_row = "\x1b[25;1H";

void write_all(int descriptor, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written <= 0) {
            return;
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Carries the bytes between the caller's client and the door, and parks the client's cursor on
// the last row before each screen clear the door sends. Both descriptors are its own.
class ParkingRelay {
  public:
    ParkingRelay(int client, int door)
        : client_(client),
          door_(door),
          stop_(::eventfd(0, EFD_CLOEXEC)),
          thread_([this] { run(); }) {}
    ~ParkingRelay() {
        const std::uint64_t one = 1;
        [[maybe_unused]] const ssize_t ignored = ::write(stop_, &one, sizeof one);
        thread_.join();
        for (const int descriptor : {client_, door_, stop_}) {
            ::close(descriptor);
        }
    }
    ParkingRelay(const ParkingRelay&) = delete;
    ParkingRelay& operator=(const ParkingRelay&) = delete;

    int clears_parked() const { return clears_parked_; }

  private:
    void run() {
        std::array<pollfd, 3> ends = {pollfd{client_, POLLIN, 0}, pollfd{door_, POLLIN, 0},
                                      pollfd{stop_, POLLIN, 0}};
        while (::poll(ends.data(), ends.size(), -1) >= 0 && ends[2].revents == 0) {
            char buffer[4096];
            if (ends[0].revents != 0) {
                const ssize_t got = ::read(client_, buffer, sizeof buffer);
                if (got <= 0) {
                    ::shutdown(door_, SHUT_WR);
                    ends[0].fd = -1;
                } else {
                    write_all(door_, {buffer, static_cast<std::size_t>(got)});
                }
            }
            if (ends[1].revents != 0) {
                const ssize_t got = ::read(door_, buffer, sizeof buffer);
                if (got <= 0) {
                    write_all(client_, from_door_);
                    ::shutdown(client_, SHUT_WR);
                    ends[1].fd = -1;
                } else {
                    from_door_.append(buffer, static_cast<std::size_t>(got));
                    pass_to_client();
                }
            }
        }
    }

    // Sends what the door sent, each clear parked; a clear's first bytes at the end wait for
    // the rest.
    void pass_to_client() {
        std::string out;
        std::size_t at = 0;
        for (std::size_t clear; (clear = from_door_.find(screen_clear, at)) != std::string::npos;
             at = clear + screen_clear.size()) {
            out += from_door_.substr(at, clear - at);
            out += park_on_last_row;
            out += screen_clear;
            clears_parked_ += 1;
        }
        std::size_t kept = from_door_.size();
        for (std::size_t part = 1; part < screen_clear.size() && part <= from_door_.size() - at;
             ++part) {
            if (std::string_view(from_door_).substr(from_door_.size() - part) ==
                screen_clear.substr(0, part)) {
                kept = from_door_.size() - part;
            }
        }
        out += from_door_.substr(at, kept - at);
        from_door_.erase(0, kept);
        write_all(client_, out);
    }

    int client_;
    int door_;
    int stop_;
    std::string from_door_;
    std::atomic<int> clears_parked_ = 0;
    std::thread thread_;
};

// A new caller of a colour terminal on the socket a DOOR32.SYS names; his welcome screen is a
// sysop's own that clears the screen inside it.
struct ColourSocketGame : TestGame {
    explicit ColourSocketGame(int handle) {
        write("DOOR.CFG", "HOST BBS\r\nx\r\ny\r\nDOOR32.SYS\r\n38400\r\n100\r\n60\r\n");
        write("DOOR32.SYS", "2\r\n" + std::to_string(handle) +
                                "\r\n38400\r\nHost 1.0\r\n7\r\nJoe Caller\r\nJOE\r\n20\r\n90\r\n"
                                "1\r\n1\r\n");
        write("SCREEN1.ANS", "AN OLD PICTURE\r\n\x1b[2J<TITLE>\r\n");
    }
};

TEST(ScreenPlacement, EveryScreenStartsAtTheTopOfAnXtermStyleTerminal) {
    const TelnetCaller caller;
    const TmuxTerminal& terminal = caller.terminal();
    const int client = caller.connection();
    ::fcntl(client, F_SETFD, FD_CLOEXEC);
    int door_line[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, door_line), 0);
    ::fcntl(door_line[0], F_SETFD, FD_CLOEXEC);
    ColourSocketGame game(door_line[1]);
    PtyProgram door(door_program, {game.file("DOOR.CFG").string()}, game.path());
    ::close(door_line[1]);  // the door has its own now
    const ParkingRelay relay(client, door_line[0]);

    // Rows of a screen as a BBS terminal shows them, checked once its prompt shows; then the
    // caller answers. Drawn from wherever the cursor was, a screen would end on the last row.
    using Rows = std::vector<std::pair<int, std::string>>;
    const auto screen = [&](std::string_view prompt, const Rows& expected, std::string_view reply) {
        ASSERT_TRUE(terminal.wait_for(prompt, patience)) << prompt << "\n" << terminal.shown();
        const std::vector<std::string> rows = terminal.rows();
        for (const auto& [row, text] : expected) {
            EXPECT_EQ(rows[static_cast<std::size_t>(row - 1)].substr(0, text.size()), text)
                << "row " << row << "\n"
                << terminal.shown();
        }
        ASSERT_TRUE(door.wait_until_idle(patience));
        terminal.type_line(reply);
    };
    screen("Press [ENTER]", {{1, "<TITLE>"}, {2, "                         Press [ENTER]"}}, "");
    screen("WOULD YOU LIKE TO USE AN ALIAS",
           {{1, "                SANDMYRES!!!!! THE TERROR CONTINUES!"},
            {13, " WOULD YOU LIKE TO USE AN ALIAS"}},
           "n");
    screen("Which Military", {}, "1");
    screen("draft card lotto today?", {{4, "Since theres not much to do"}}, "n");
    // The sector view follows the lotto's question on its screen.
    screen("Your Command (? for Help) =>",
           {{8, "Would you like to bet on the draft card lotto today? ([Y]/n)? N"},
            {10, " YOUR NOW IN SECTOR # 1"},
            {22, " Your Command (? for Help) =>"}},
           "q");
    screen("Press [ENTER]", {{1, "<screen5.ans>"}}, "");
    screen("Do you wish to see the score's", {}, "y");
    screen("Press [ENTER]",
           {{1, ""},
            {2, "                            SAND-MYRE STATISTICS"},
            {5, "        Name"},
            {6, " 1. Joe Caller"},
            {8, "                         Press [ENTER]"}},
           "");
    ASSERT_EQ(door.wait_for_exit(patience), 0) << door.screen().text();
    // Each of those screens began with a clear that the relay parked, the welcome screen's own
    // clear included.
    EXPECT_GE(relay.clears_parked(), 8);
}

}  // namespace
}  // namespace sandmyre::testing
