// The money ledger, read from the game's files and the callers' screens.
#include "tests/support/money_ledger.h"

#include <regex>
#include <string>

#include "platform/files.h"
#include "records/desert.h"
#include "records/number_text.h"

namespace sandmyre::testing {

// Sums a game's money from its roster and desert files, and works out from a screen's text or a
// roster entry the amounts the game gave; the functions share no state and count in doubles
// throughout.
double money_in_game(const std::filesystem::path& game) {
    const GameDirectory files(game, posix_file_system());
    double money = 0;
    for (const RosterEntry& entry :
         roster_entries(files.read(roster_file_name, roster_size_limit))) {
        money += wealth_of(entry);
    }
    constexpr std::size_t desert_size = sector_record_size * desert_sectors;
    for (const SectorRecord& record : decode_sectors(files.read(desert_file_name, desert_size))) {
        money += record.money_here;
    }
    return money;
}

double kill_awards_shown(std::string_view received_text) {
    // The amount in number_text form: a blank before it.
    static const std::regex award(" (?:You|They) are also awarded +(\\d+) dollars for the kill!");
    double awards = 0;
    const std::string text(received_text);
    for (auto found = std::sregex_iterator(text.begin(), text.end(), award);
         found != std::sregex_iterator(); ++found) {
        // Group 1 is digits alone, the pattern having taken the blanks before them, so awards of
        // 500 and 1200 add up to 1700.
        awards += std::stod((*found)[1].str());
    }
    return awards;
}

double daily_handout(const RosterEntry& at_log_on) {
    constexpr double handout = 50;
    const double money = read_number(at_log_on.money);
    // A debt is made good too: -30 gives 80, 0 gives 50, 1 gives nothing.
    return money <= 0 ? handout - money : 0;
}

}  // namespace sandmyre::testing
