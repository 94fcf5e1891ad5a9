// The sysop's settings for a game on a real board: optional lines after the seven of the door
// configuration file, each a name and its value. Every one is off unless a line sets it, and off
// is the game as it always was.
//
//   NAME               VALUE        WHAT IT DOES
//   CLUB_BETS_PER_DAY  0 to 32767   the officers club takes at most this many bets of a soldier a
//                                   day (a right guess pays ten times the stake and costs no
//                                   turn); 0, the default, sets no cap
//   IDLE_CALL_PARKS    YES or NO    YES: a call the inactivity limit ends in the desert parks the
//                                   soldier in his sector, as a lost carrier does, so that he can
//                                   be fought overnight; NO, the default, leaves him unparked
//   NEWS_LAST_DAYS     0 to 32767   the news begins at the events of the last this many days, the
//                                   whole file one key away; 0, the default, begins at the start
//
// Names and YES or NO in any case; blank lines are passed over; a name given twice takes its
// later line. An unknown name, or a value of another kind, is error 62 naming the file, the line
// and what stands there, before any play.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sandmyre {

struct SysopSettings {
    int club_bets_per_day = 0;     // 0: no cap
    bool idle_call_parks = false;  // a call ended by the inactivity limit parks the soldier
    int news_last_days = 0;        // 0: the news from its start

    friend bool operator==(const SysopSettings&, const SysopSettings&) = default;
};

// The settings in `lines`, the whole door configuration file `file`: from its eighth line on.
SysopSettings read_sysop_settings(std::string_view file, const std::vector<std::string>& lines);

}  // namespace sandmyre
