// The nodes of a BBS as processes of their own, as the concurrency tests start them: started,
// watched while they play, and how each ended. A node that dies says so, by its number and its
// signal or status, so that a test waiting for the nodes' work ends with the reason instead of
// waiting for ever; and none outlives its test.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace sandmyre::testing {

class NodeProcesses {
  public:
    // Starts `count` processes, the nth running `part(n)`, which ends its process and never
    // returns.
    NodeProcesses(int count, const std::function<void(int)>& part);
    // Kills and reaps the nodes still playing: a test that failed early leaves none behind.
    ~NodeProcesses();
    NodeProcesses(const NodeProcesses&) = delete;
    NodeProcesses& operator=(const NodeProcesses&) = delete;

    // Takes note of the nodes that have ended meanwhile; true while any still plays.
    bool any_playing();
    // Waits until every node has ended.
    void wait_for_all();
    // One line for each node that has ended otherwise than by exiting with status 0; empty when
    // none has.
    std::string failures() const;

  private:
    void take_status(std::size_t node, int status);

    std::vector<pid_t> children_;
    std::map<std::size_t, int> statuses_;  // by node number, once it has ended
};

}  // namespace sandmyre::testing
