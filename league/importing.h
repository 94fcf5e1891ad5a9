// sandtool league import: the league's files in the mailer's inbound, each verified whole before
// any of it is applied. Only files whose first line is the league's are taken; every other file
// in the inbound is left as it is. The non-secure inbound is read only when the settings say so.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "league/seq_ranges.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre::league {

struct FileOutcome {
    std::string file;     // where it was found
    std::string reason;   // why it went where it went
    std::string kept_as;  // where it is now, in the league's folder
};

struct ImportReport {
    std::vector<std::string> applied;  // "ALPHA 41-44: 4 new events"
    std::size_t duplicates = 0;
    std::vector<FileOutcome> quarantined;
    std::vector<FileOutcome> kept_aside;
    std::vector<FileOutcome> dropped;
    std::vector<std::string> file_errors;  // files that could not be read or moved
    std::vector<std::string> notes;        // a member list put in force, a state rebuilt
    std::vector<std::pair<std::string, std::vector<SeqRange>>> holes;  // by board

    // 0 clean, 1 with packets quarantined, 2 when a file could not be used.
    int status() const;
};

ImportReport import_packets(const GameDirectory& game, const LocalTime& now);

}  // namespace sandmyre::league
