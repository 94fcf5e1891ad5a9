// The references that every group shares: cat down a line, and a program that has settled.
#include <fstream>
#include <stdexcept>
#include <thread>

#include "bench/figures.h"
#include "bench/process_readings.h"
#include "bench/reference_program.h"

namespace sandmyre::bench {

double milliseconds_since(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

CatRun cat_to_line(const std::filesystem::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
    testing::ModemLine line;
    line.make_raw();
    const Clock::time_point start = Clock::now();
    ReferenceProgram cat("/bin/cat", {file.string()}, "/dev/null", line.device());
    if (!line.wait_for(bytes, patience)) {
        throw std::runtime_error("cat did not send its bytes down the line");
    }
    CatRun run;
    run.milliseconds = milliseconds_since(start);
    run.cpu_seconds = cpu_seconds_of(cat.wait());
    return run;
}

void wait_until_sleeping(pid_t process) {
    const Clock::time_point start = Clock::now();
    while (!sleeping(process)) {
        if (Clock::now() - start > patience) {
            throw std::runtime_error("a reference program did not settle");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}  // namespace sandmyre::bench
