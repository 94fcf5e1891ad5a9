// A real binkd mailer for the end-to-end test: a node of the test's FTN network on loopback, its
// configuration, outbound and inbounds in a folder of its own, run as a daemon (it answers calls
// and calls the nodes it has mail for) and stopped by its process id. Nothing here ever connects
// to a port: a node is ready once its log says "listen on".
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "league/ftn_address.h"

namespace sandmyre::testing {

struct BinkdPeer {
    league::FtnAddress address;
    int port = 0;
    std::string password;
};

class BinkdNode {
  public:
    // `binkd` is the program; `folder` is made and holds everything of the node.
    BinkdNode(std::filesystem::path binkd, std::filesystem::path folder, league::FtnAddress address,
              int port, const std::vector<BinkdPeer>& peers);
    ~BinkdNode();
    BinkdNode(const BinkdNode&) = delete;
    BinkdNode& operator=(const BinkdNode&) = delete;

    // Starts the daemon; true once its log says it listens.
    bool start(std::chrono::milliseconds patience);
    // SIGTERM by its process id, and its end waited for.
    void stop();

    std::filesystem::path outbound() const { return folder_ / "outb"; }
    std::filesystem::path inbound() const { return folder_ / "inbound"; }
    std::filesystem::path log() const { return folder_ / "binkd.log"; }

  private:
    std::filesystem::path binkd_;
    std::filesystem::path folder_;
    pid_t process_ = -1;
    std::size_t log_seen_ = 0;
};

// A free port of the loopback interface, as the kernel hands out one to a socket bound to 0.
int free_loopback_port();

// Waits, asleep in inotify, until `done` holds of the folder (it is asked at once, then after
// every change in the folder) or the time is up; whether it held.
bool wait_in_folder(const std::filesystem::path& folder, const std::function<bool()>& done,
                    std::chrono::milliseconds patience);

}  // namespace sandmyre::testing
