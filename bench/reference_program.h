// The programs the door is measured against (cat, /bin/sleep), started with their standard input
// and output on the files the bench names: a pseudo-terminal's device, or /dev/null.
#pragma once

#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/types.h>

namespace sandmyre::bench {

class ReferenceProgram {
  public:
    // `directory`, when given, is the program's working directory.
    ReferenceProgram(const std::string& program, const std::vector<std::string>& arguments,
                     const std::string& input = "/dev/null",
                     const std::string& output = "/dev/null", const std::string& directory = "");
    // A program still running is killed.
    ~ReferenceProgram();
    ReferenceProgram(const ReferenceProgram&) = delete;
    ReferenceProgram& operator=(const ReferenceProgram&) = delete;

    pid_t process() const { return process_; }
    // Waits for the end; the CPU time and the rest that the program used. Throws when it failed.
    rusage wait();

  private:
    std::string program_;
    pid_t process_ = -1;
    bool ended_ = false;
};

// User plus system time, in seconds.
double cpu_seconds_of(const rusage& usage);

}  // namespace sandmyre::bench
