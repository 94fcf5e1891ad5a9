// What the kernel tells of a running process under /proc: its CPU time, its wake-ups, its write
// calls and its memory. Each reading throws with the file's name when the kernel does not tell.
#pragma once

#include <string>

#include <sys/types.h>

namespace sandmyre::bench {

// CPU time spent so far, in seconds, to the nanosecond (schedstat).
double cpu_seconds(pid_t process);
// Times the process gave up the CPU to wait: its wake-ups.
long voluntary_switches(pid_t process);
// write(2) and its kin called so far (io's syscw).
long write_calls(pid_t process);
// The most resident memory the process has had, in KiB (VmHWM).
long peak_resident_kib(pid_t process);
// Its proportional share of the memory it maps, in KiB (smaps_rollup's Pss).
long proportional_kib(pid_t process);
// The first child of a process (the program a tracer runs).
pid_t first_child(pid_t process);
// Whether the process sleeps (state S): it is waiting, not starting or running.
bool sleeping(pid_t process);

// The machine in a few words: its CPU model and the number of cores.
std::string machine_description();
// The load average over the last minute.
double load_average();

}  // namespace sandmyre::bench
