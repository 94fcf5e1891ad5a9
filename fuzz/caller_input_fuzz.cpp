// A whole call in-process with whatever a caller types: the call always ends (the inactivity
// limit at worst, on a virtual clock), never crashes, and leaves a roster that reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "records/roster.h"
#include "tests/support/door_session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    using namespace sandmyre::testing;
    DoorSession session;
    session.game.write_roster(
        {roster_entry("DUSTY", "JOE CALLER", 100, 1), roster_entry("BOB", "BOB CALLER", 5000, 1)});
    SectorRecord sector = blank_sector(1);
    sector.paths = {2, 0, 0, 0};
    sector.depot = "YES";
    sector.occupants[0] = "BOB";
    sector.industry = "Oil Well";
    sector.industry_owner = "BOB";
    session.game.put_sector(sector);
    session.remote_caller("JOE CALLER", size % 2 == 0 ? "MONO" : "COLOR", "60", "30");
    // The bytes arrive in lines, as a caller types them; every byte value is allowed.
    std::string line;
    for (std::size_t at = 0; at < size; ++at) {
        line += static_cast<char>(data[at]);
        if (data[at] == '\r' || line.size() > 40) {
            session.type_bytes(line);
            line.clear();
        }
        session.platform.random.will_draw_uniform(static_cast<double>(data[at]) / 256.0);
    }
    session.type_bytes(line);
    session.run();
    if (session.call.exit_reason == ExitReason::failure) {
        std::abort();  // only a run-time error ends a call so, and none may happen here
    }
    read_roster_file(session.game.read("USER.DAT"));
    return 0;
}
