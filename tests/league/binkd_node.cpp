// binkd started, waited for and stopped; ports; waiting on a folder.
#include "tests/league/binkd_node.h"

#include "tests/league/league_files.h"

#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <stdexcept>

namespace sandmyre::testing {

namespace {

std::string node_text(const league::FtnAddress& address) {
    return league::ftn_address_text(address) + "@sandnet";
}

}  // namespace

BinkdNode::BinkdNode(std::filesystem::path binkd, std::filesystem::path folder,
                     league::FtnAddress address, int port, const std::vector<BinkdPeer>& peers)
    : binkd_(std::move(binkd)), folder_(std::move(folder)) {
    for (const char* part : {"outb", "inbound", "inbound-nonsecure", "temp-inbound"}) {
        std::filesystem::create_directories(folder_ / part);
    }
    std::ofstream config(folder_ / "binkd.cfg");
    config << "domain sandnet " << outbound().string() << " " << address.zone << "\n"
           << "address " << node_text(address) << "\n"
           << "sysname \"node " << league::ftn_address_text(address) << "\"\n"
           << "sysop \"the test\"\nlocation \"loopback\"\nnodeinfo 115200,TCP,BINKP\n"
           << "listen 127.0.0.1:" << port << "\n"
           << "log " << log().string() << "\n"
           << "pid-file " << (folder_ / "binkd.pid").string() << "\n"
           << "inbound " << inbound().string() << "\n"
           << "inbound-nonsecure " << (folder_ / "inbound-nonsecure").string() << "\n"
           << "temp-inbound " << (folder_ / "temp-inbound").string() << "\n"
           << "try 1\nhold 5s\nrescan-delay 1\ncall-delay 1\n";
    for (const BinkdPeer& peer : peers) {
        config << "node " << node_text(peer.address) << " 127.0.0.1:" << peer.port << " "
               << peer.password << "\n";
    }
}

BinkdNode::~BinkdNode() {
    stop();
}

bool BinkdNode::start(std::chrono::milliseconds patience) {
    process_ = fork();
    if (process_ == 0) {
        const std::string output = (folder_ / "binkd.out").string();
        freopen(output.c_str(), "a", stdout);
        freopen(output.c_str(), "a", stderr);
        const std::string config = (folder_ / "binkd.cfg").string();
        execl(binkd_.c_str(), binkd_.c_str(), config.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The log grows with each run: only what this run wrote counts.
    const std::size_t from = log_seen_;
    const bool listening = wait_in_folder(
        folder_,
        [&] {
            const std::string text = file_text(log());
            return text.size() > from && text.find("listen on", from) != std::string::npos;
        },
        patience);
    log_seen_ = file_text(log()).size();
    return listening;
}

void BinkdNode::stop() {
    if (process_ <= 0) {
        return;
    }
    kill(process_, SIGTERM);
    int status = 0;
    waitpid(process_, &status, 0);
    process_ = -1;
    log_seen_ = file_text(log()).size();
}

int free_loopback_port() {
    const int socket_descriptor = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t size = sizeof address;
    if (socket_descriptor < 0 ||
        bind(socket_descriptor, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(socket_descriptor, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
        throw std::runtime_error("no free port on the loopback interface");
    }
    close(socket_descriptor);
    return ntohs(address.sin_port);
}

bool wait_in_folder(const std::filesystem::path& folder, const std::function<bool()>& done,
                    std::chrono::milliseconds patience) {
    const int watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (watch < 0 ||
        inotify_add_watch(watch, folder.c_str(),
                          IN_CREATE | IN_MODIFY | IN_MOVED_TO | IN_CLOSE_WRITE | IN_DELETE) < 0) {
        throw std::runtime_error("cannot watch " + folder.string());
    }
    const auto give_up = std::chrono::steady_clock::now() + patience;
    bool held = done();
    while (!held && std::chrono::steady_clock::now() < give_up) {
        pollfd change{watch, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            give_up - std::chrono::steady_clock::now());
        if (poll(&change, 1, static_cast<int>(std::max<long>(left.count(), 0))) > 0) {
            char events[4096];
            while (read(watch, events, sizeof events) > 0) {
            }
        }
        held = done();
    }
    close(watch);
    return held;
}

}  // namespace sandmyre::testing
