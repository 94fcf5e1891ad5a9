// The nodes' processes: fork, waitpid without and with waiting, and the words for a death.
#include "tests/reliability/node_processes.h"

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <stdexcept>

namespace sandmyre::testing {

// The child runs its part inside this constructor and must not come back from it: a returning
// child would go on through the loop and start nodes of its own. The parent adds children in
// order, so a node's number is also its index in children_.
NodeProcesses::NodeProcesses(int count, const std::function<void(int)>& part) {
    for (int number = 0; number < count; ++number) {
        const pid_t child = fork();
        if (child < 0) {
            throw std::runtime_error("cannot start a node");
        }
        if (child == 0) {
            part(number);
        }
        children_.push_back(child);
    }
}

NodeProcesses::~NodeProcesses() {
    for (std::size_t node = 0; node < children_.size(); ++node) {
        // A node with a status has been reaped, and its process id may belong to another process
        // by now, so only the others get the signal.
        if (!statuses_.contains(node)) {
            kill(children_[node], SIGKILL);
        }
    }
    wait_for_all();
}

void NodeProcesses::take_status(std::size_t node, int status) {
    statuses_[node] = status;
}

bool NodeProcesses::any_playing() {
    for (std::size_t node = 0; node < children_.size(); ++node) {
        int status = 0;
        // With WNOHANG a node still running gives 0, and one already reaped is not asked about
        // again.
        if (!statuses_.contains(node) && waitpid(children_[node], &status, WNOHANG) > 0) {
            take_status(node, status);
        }
    }
    return statuses_.size() < children_.size();
}

void NodeProcesses::wait_for_all() {
    for (std::size_t node = 0; node < children_.size(); ++node) {
        int status = 0;
        if (!statuses_.contains(node) && waitpid(children_[node], &status, 0) > 0) {
            take_status(node, status);
        }
    }
}

// Tells only of statuses already taken, in node order whatever the order of the deaths.
std::string NodeProcesses::failures() const {
    std::string lines;
    for (const auto& [node, status] : statuses_) {
        const std::string name = "node " + std::to_string(node);
        if (WIFSIGNALED(status)) {
            lines += name + " was killed by signal " + std::to_string(WTERMSIG(status)) + " (" +
                     strsignal(WTERMSIG(status)) + ")\n";
        } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
            lines += name + " exited with status " + std::to_string(WEXITSTATUS(status)) + "\n";
        }
    }
    return lines;
}

}  // namespace sandmyre::testing
