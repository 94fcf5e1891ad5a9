// The reliability tests' game.
#include "tests/reliability/war_room.h"

#include <fstream>
#include <regex>
#include <sstream>

#include "platform/files.h"
#include "records/desert.h"
#include "tests/count_of.h"
#include "tests/support/money_ledger.h"

namespace sandmyre::testing {

// The roster takes its caller names from here too, so a node and its soldier agree on who is
// calling.
Node node(int number) {
    return {number, "CALLER " + std::to_string(number)};
}

std::string soldier_alias(int node) {
    return "NODE" + std::to_string(node);
}

std::string sleeper_alias(int sleeper) {
    return "SLEEPER" + std::to_string(sleeper);
}

// Node 0 lives in sector 10 and node 7 in 17, clear of the shared sectors 1 and 2.
int home_sector(int node) {
    return 10 + node;
}

// Nodes 0 to 3 meet in sector 1, the later ones in 2. The roads laid in lay_out_war_room count on
// the same split.
int shared_sector(int node) {
    return node < 4 ? 1 : 2;
}

// Flipping the lowest bit pairs 0 with 1 and 6 with 7, and is its own inverse. No pair straddles
// the split at node 4, so partners have the same shared sector. With an odd number of nodes the
// last one's partner is not laid out.
int partner_of(int node) {
    return node ^ 1;
}

std::vector<RosterEntry> sleeper_entries() {
    std::vector<RosterEntry> entries;
    for (int sleeper = 0; sleeper < sleepers; ++sleeper) {
        RosterEntry entry = roster_entry(
            sleeper_alias(sleeper), "SLEEPER " + std::to_string(sleeper), 50, home_sector(sleeper));
        // An army that no node's soldier belongs to, as those get 1 or 3.
        entry.army = " 2";
        entries.push_back(entry);
    }
    return entries;
}

void lay_out_war_room(TestGame& game, int nodes) {
    RosterEntry doomed = roster_entry(doomed_alias, "DOOMED CALLER", 1e9, 1);
    doomed.army = " 2";
    std::vector<RosterEntry> roster = {doomed};
    for (const RosterEntry& sleeper : sleeper_entries()) {
        roster.push_back(sleeper);
    }
    for (int number = 0; number < nodes; ++number) {
        lay_out_node(game.path(), node(number));
        RosterEntry soldier = roster_entry(soldier_alias(number), node(number).caller,
                                           starting_money, home_sector(number));
        // Partners fight each other: two armies.
        soldier.army = number % 2 == 0 ? " 1" : " 3";
        roster.push_back(soldier);
        SectorRecord home = blank_sector(home_sector(number));
        // One half of a two-way road: the way back is laid with the shared sectors below.
        home.paths[0] = static_cast<std::int16_t>(shared_sector(number));
        home.occupants[0] = sleeper_alias(number % sleepers);
        home.occupants[1] = soldier_alias(number);
        game.put_sector(home);
    }
    for (const int shared : {1, 2}) {
        SectorRecord record = blank_sector(shared);
        for (int road = 0; road < 4; ++road) {
            // Sector 1 leads to homes 10 to 13 and sector 2 to 14 to 17, even when fewer nodes are
            // laid out.
            record.paths[road] = static_cast<std::int16_t>(home_sector((shared - 1) * 4 + road));
        }
        game.put_sector(record);
    }
    game.write_roster(roster);
}

namespace {

// The line " n. NAME" of a list of names: its number, or nothing.
std::optional<std::string> number_listed(std::string_view shown, std::string_view name) {
    for (char number = '1'; number <= '3'; ++number) {
        // The number before the name and the line end after it make the match whole: NODE1 is not
        // found in a line for NODE10.
        if (shown.find(std::string(" ") + number + ". " + std::string(name) + "\r\n") !=
            std::string_view::npos) {
            return std::string(1, number);
        }
    }
    return std::nullopt;
}

}  // namespace

// Picks the reply from how the text shown ends; nothing is returned when that is no question known
// here. next_ counts the orders already given at the command prompt, and fighting_ points at the
// current order while it is a fight.
std::optional<std::string> OrderedCaller::answer(std::string_view shown) {
    if (shown.ends_with("Press [ENTER] to continue...")) {
        return "";
    }
    if (shown.ends_with("lotto today? ([Y]/n)? ") || shown.ends_with("score's (Y) / N : ")) {
        return "N";
    }
    if (shown.ends_with(" Move to which Sector? ") && next_ > 0) {
        // The command prompt has already moved next_ on, so the order being carried out is the one
        // before it.
        return std::to_string(orders_[next_ - 1].sector);
    }
    if (fighting_ != nullptr) {
        // The heading tells this question from others that end in the same arrow, since the list
        // of names stands between the two.
        if (shown.find(" WHICH PERSON DO YOU WISH TO ENGAGE IN BATTLE? ") !=
                std::string_view::npos &&
            shown.ends_with(" => ")) {
            // One he did not come for is declined at the question that follows.
            return number_listed(shown, fighting_->opponent).value_or("1");
        }
        if (shown.ends_with(" (Y/N) => ")) {
            const bool his = shown.find(" YOU WISH TO FIGHT: " + fighting_->opponent + "\r\n") !=
                             std::string_view::npos;
            return his ? "Y" : "N";
        }
        if (shown.ends_with(" 3. Retreat (End Battle)\r\n => ")) {
            return fighting_->to_the_finish ? "2" : "3";
        }
    }
    // Once the orders run out the command prompt gets no reply, so a list has to end with quit for
    // the caller to leave.
    if (!shown.ends_with(" Your Command (? for Help) => ") || next_ == orders_.size()) {
        return std::nullopt;
    }
    const Order& order = orders_[next_++];
    // Every new command replaces the fight or clears it, so a later question is not answered from
    // an old opponent.
    fighting_ = order.kind == Order::Kind::fight ? &order : nullptr;
    switch (order.kind) {
        case Order::Kind::move:
            return "M";
        case Order::Kind::pick_up:
            return "P";
        case Order::Kind::fight:
            return "F";
        case Order::Kind::quit:
            return "Q";
    }
    return std::nullopt;
}

// Every move follows a road of the war room, where homes join only through a shared sector. Node 0
// with a partner fights a sleeper at home in 10, goes to 1 and picks up money, goes to 11 to fight
// NODE1 to the finish, then returns by 1 to 10 and quits.
std::vector<Order> day_of(int node, bool fights_partner) {
    const auto order = [](Order::Kind kind, int sector = 0, std::string opponent = {},
                          bool to_the_finish = false) {
        return Order{kind, sector, std::move(opponent), to_the_finish};
    };
    using Kind = Order::Kind;
    std::vector<Order> orders = {order(Kind::fight, 0, sleeper_alias(node % sleepers)),
                                 order(Kind::move, shared_sector(node)), order(Kind::pick_up)};
    if (fights_partner) {
        const int partner = partner_of(node);
        orders.push_back(order(Kind::move, home_sector(partner)));
        orders.push_back(order(Kind::fight, 0, soldier_alias(partner), true));
        // Partners have the same shared sector, so this one also leads to the node's own home.
        orders.push_back(order(Kind::move, shared_sector(partner)));
    }
    orders.push_back(order(Kind::move, home_sector(node)));
    orders.push_back(order(Kind::quit));
    return orders;
}

// Counts what the caller was shown, not what the files hold, so that the two can be compared.
// Pick-ups are added up: grabs of 40 and 25 dollars give 65.
DayTally tally_of(const std::string& received) {
    static const std::regex grabbed(" YOU GRAB \\$ (\\d+)!!!!");
    DayTally tally;
    for (auto found = std::sregex_iterator(received.begin(), received.end(), grabbed);
         found != std::sregex_iterator(); ++found) {
        tally.picked_up += std::stoi((*found)[1].str());
    }
    tally.awards = kill_awards_shown(received);
    tally.won = static_cast<int>(count_of(received, " YOU WIN !! "));
    tally.lost = static_cast<int>(count_of(received, " YOU LOSE THE BATTLE!!!!"));
    tally.nobody = static_cast<int>(count_of(received, " THERE IS NO ONE ELSE HERE TO FIGHT!"));
    return tally;
}

void drop_money(const std::filesystem::path& game, int node, int dollars) {
    DesertFile desert = DesertFile::open(GameDirectory(game, posix_file_system()));
    desert.update(shared_sector(node), [&](SectorRecord& record) {
        // Added to what lies there, so money not yet picked up is kept. The field has 16 bits, so
        // the sum must stay within 32767.
        record.money_here = static_cast<std::int16_t>(record.money_here + dollars);
        return true;
    });
}

// Reads the raw bytes and returns the first problem found, or an empty string. The size is checked
// first, which keeps every record copied below inside the file.
std::string desert_problems(const std::filesystem::path& game) {
    std::ifstream file(game / desert_file_name, std::ios::binary);
    std::ostringstream contents;
    contents << file.rdbuf();
    const std::string bytes = contents.str();
    if (bytes.size() != sector_record_size * desert_sectors) {
        return "the desert is " + std::to_string(bytes.size()) + " bytes long";
    }
    for (int number = 1; number <= desert_sectors; ++number) {
        SectorBytes record{};
        // Sectors count from 1 but the file from 0: sector 3 starts after two records.
        const auto start = static_cast<std::size_t>(number - 1) * sector_record_size;
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(start), sector_record_size,
                    record.begin());
        const SectorRecord sector = decode_sector(record);
        // Every text the game writes is printable; a torn or shifted record is not.
        const std::string texts = std::string(sector.last_soldier.padded()) +
                                  std::string(sector.hazard.padded()) +
                                  std::string(sector.landmine.padded());
        // Each record carries its own number, which must match its place in the file.
        if (sector.sector_no != number ||
            texts.find_first_not_of(" ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789") != std::string::npos) {
            return "sector " + std::to_string(number) + " is not a valid record";
        }
    }
    return {};
}

std::vector<std::string> temporaries_in(const std::filesystem::path& game) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(game)) {
        // The iterator leaves out the directory's own dot entries, so only real names starting
        // with a dot are listed, in no particular order.
        if (entry.path().filename().string().starts_with(".")) {
            found.push_back(entry.path().filename().string());
        }
    }
    return found;
}

}  // namespace sandmyre::testing
