// Saves: the door's roster save of a full roster, through the function the door saves with,
// against writing the same bytes over the file in place, with fsync and without. Wall time, as
// the caller waits for the disk.
#include <stdexcept>

#include <fcntl.h>
#include <unistd.h>

#include "bench/figures.h"
#include "door/game_records.h"
#include "tests/support/door_session.h"

namespace sandmyre::bench {

namespace {

void write_in_place(const std::filesystem::path& file, const std::string& bytes, bool sync) {
    const int descriptor = open(file.c_str(), O_WRONLY | O_CLOEXEC);
    const bool written =
        descriptor >= 0 &&
        pwrite(descriptor, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
        (!sync || fsync(descriptor) == 0);
    if (descriptor >= 0) {
        close(descriptor);
    }
    if (!written) {
        throw std::runtime_error("cannot write " + file.string() + " in place");
    }
}

template <typename Action>
double milliseconds_of(Action action) {
    const Clock::time_point start = Clock::now();
    action();
    return milliseconds_since(start);
}

}  // namespace

// In a directory of its own: the game's roster is the bench's to restore. In the system's
// temporary directory, which should be on a disk, for a flush to mean anything.
std::vector<FigureRow> save_figures(const BenchSettings& settings, const BenchGame& /*game*/) {
    const int rounds = settings.quick ? 100 : 300;
    testing::DoorSession session(std::filesystem::temp_directory_path());
    std::vector<RosterEntry> full;
    for (int place = 1; place <= roster_places; ++place) {
        full.push_back(testing::roster_entry("SOLDIER" + std::to_string(place),
                                             "CALLER " + std::to_string(place), 1000.5 * place,
                                             place));
    }
    session.game.write_roster(full);
    const std::filesystem::path roster_file = session.game.file(roster_file_name);
    const std::string bytes = session.game.read(roster_file_name);
    // The call plays the first of them; a save that changes nothing writes nothing, so each
    // round he has a dollar more to store.
    session.call.setup.caller_name = "CALLER 1";
    load_roster(session.call);
    std::vector<double> saves;
    std::vector<double> synced;
    std::vector<double> unsynced;
    for (int round = 0; round < rounds; ++round) {
        session.call.records.soldier.money += 1;
        store_current_soldier(session.call);
        saves.push_back(milliseconds_of([&] { save_roster(session.call); }));
        if (session.game.read(roster_file_name) == bytes) {
            throw std::runtime_error("the roster save wrote nothing");
        }
        synced.push_back(milliseconds_of([&] { write_in_place(roster_file, bytes, true); }));
        unsynced.push_back(milliseconds_of([&] { write_in_place(roster_file, bytes, false); }));
    }
    const std::string figure = "roster save of 51 soldiers";
    return {compared(figure, "ms", saves, "in place with fsync", synced, ratio_at_most(3)),
            compared(figure, "ms", saves, "in place without fsync", unsynced)};
}

}  // namespace sandmyre::bench
