// A league run that cannot go on: a setting that cannot be followed ("LEAGUE.CFG:4: ..."), a
// board that has not joined, a key or member list that does not fit. Its message says which and
// what to do; sandtool prints it and ends with status 2.
#pragma once

#include <string>

namespace sandmyre::league {

struct LeagueError {
    std::string message;
};

}  // namespace sandmyre::league
