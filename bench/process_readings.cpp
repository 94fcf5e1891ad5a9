// Readings of /proc.
#include "bench/process_readings.h"

#include <fstream>
#include <stdexcept>
#include <thread>

namespace sandmyre::bench {

namespace {

// Reads single numbers or words out of the kernel's text files under /proc. Each call opens its
// file afresh, so it gives the state at that moment. The readings of one process go through
// open_proc, which throws when the file cannot be opened, while machine_description falls back on
// a fixed phrase and load_average on 0.
std::string proc_file(pid_t process, const std::string& name) {
    return "/proc/" + std::to_string(process) + "/" + name;
}

std::ifstream open_proc(const std::string& path) {
    std::ifstream file(path);
    if (!file) {
        throw std::runtime_error("cannot read " + path);
    }
    return file;
}

// The number after "label" on its line of a "label value" file.
long labelled_number(pid_t process, const std::string& name, const std::string& label) {
    const std::string path = proc_file(process, name);
    std::ifstream file = open_proc(path);
    std::string line;
    while (std::getline(file, line)) {
        // The label must start the line: "voluntary_ctxt_switches:" is also the tail of the
        // "nonvoluntary_ctxt_switches:" line. stol then skips the blanks and stops at a unit, so
        // "VmHWM:  5120 kB" gives 5120.
        if (line.compare(0, label.size(), label) == 0) {
            return std::stol(line.substr(label.size()));
        }
    }
    throw std::runtime_error(path + " holds no " + label);
}

}  // namespace

double cpu_seconds(pid_t process) {
    const std::string path = proc_file(process, "schedstat");
    long long nanoseconds = 0;
    if (!(open_proc(path) >> nanoseconds)) {
        throw std::runtime_error(path + " holds no CPU time");
    }
    return static_cast<double>(nanoseconds) / 1e9;
}

long voluntary_switches(pid_t process) {
    return labelled_number(process, "status", "voluntary_ctxt_switches:");
}

long write_calls(pid_t process) {
    return labelled_number(process, "io", "syscw:");
}

long peak_resident_kib(pid_t process) {
    return labelled_number(process, "status", "VmHWM:");
}

long proportional_kib(pid_t process) {
    return labelled_number(process, "smaps_rollup", "Pss:");
}

pid_t first_child(pid_t process) {
    // The kernel lists children by thread; this is the main thread's list, whose id equals the
    // process's, so a child started by another thread is not in it.
    const std::string path = proc_file(process, "task/" + std::to_string(process) + "/children");
    pid_t child = 0;
    if (!(open_proc(path) >> child)) {
        throw std::runtime_error(path + " names no child");
    }
    return child;
}

bool sleeping(pid_t process) {
    std::ifstream file = open_proc(proc_file(process, "stat"));
    std::string stat;
    std::getline(file, stat);
    // The state follows the name, which is in parentheses and may hold blanks.
    const std::size_t name_end = stat.rfind(')');
    // In "42 (cat) S 1" the last ')' is at 7 and the state at 9. The last one counts because the
    // name may itself hold a ')'.
    return name_end != std::string::npos && name_end + 2 < stat.size() && stat[name_end + 2] == 'S';
}

std::string machine_description() {
    std::ifstream cpuinfo("/proc/cpuinfo");
    std::string line;
    std::string model = "an unknown CPU";
    while (std::getline(cpuinfo, line)) {
        if (line.compare(0, 10, "model name") == 0) {
            model = line.substr(line.find(':') + 2);
            break;
        }
    }
    return model + ", " + std::to_string(std::thread::hardware_concurrency()) + " cores";
}

double load_average() {
    double last_minute = 0;
    std::ifstream("/proc/loadavg") >> last_minute;
    return last_minute;
}

}  // namespace sandmyre::bench
