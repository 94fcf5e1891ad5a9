// sandtool league export: one packet of what is new on this board since the last export (a
// score for each soldier who changed or left, or a full snapshot when one is due, the new
// headlines, and a heartbeat of what this board holds), written into the archive before
// anything else, then queued and attached for the hub (on the hub: for every member). Running
// it again never numbers an event twice; a run with nothing new sends a heartbeat. A member also
// sends the hub again what the hub's heartbeat reports it lacks of this board.
#pragma once

#include <string>
#include <vector>

#include "league/delivery.h"
#include "league/journal.h"
#include "league/seq_ranges.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace sandmyre::league {

struct ExportReport {
    std::string packet;  // its name in league/packets/
    SeqRange range;
    std::size_t scores = 0;
    std::size_t snapshot_soldiers = 0;
    bool snapshot = false;
    std::size_t headlines = 0;
    std::vector<std::string> sent_to;
    std::vector<Resent> resent;
    std::vector<std::string> busy;  // boards whose outbound stayed busy: their files wait
    std::vector<std::string> notes;
};

ExportReport export_packet(const GameDirectory& game, const LocalTime& now,
                           const BoardNow& board_now);

}  // namespace sandmyre::league
