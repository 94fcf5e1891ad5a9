// show_sector with its landmine and hazard checks, warn_low_turns and the move command.
#include "game/sector_view.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <string_view>

#include "door/game_records.h"
#include "door/input.h"
#include "door/output.h"
#include "door/screen_files.h"
#include "records/number_text.h"
#include "records/text.h"
#include "records/text_records.h"

namespace sandmyre {

namespace {

constexpr std::size_t longest_move_entry = 4;
// An empty entry reads as 0, and 0 must never match a missing road.
constexpr double no_sector_typed = 99999;

bool valid_sector(int sector) {
    return sector >= 1 && sector <= desert_sectors;
}

void show_line(Call& call, std::string_view label, std::string_view value) {
    print_in_colour(call, label, Colour::yellow);
    print_in_colour(call, value, Colour::white);
    print_line(call);
}

std::string occupant_list(const SectorRecord& record) {
    std::string list;
    for (const auto& occupant : record.occupants) {
        if (!occupant.blank()) {
            if (!list.empty()) {
                list += " , ";
            }
            list += occupant.trimmed();
        }
    }
    return list;
}

// A trap clears itself from a record and says what it was, or says nothing when the record
// holds none.
using Trap = std::function<std::optional<std::string>(SectorRecord&)>;

// Springs a trap of the soldier's sector. Each trap strikes once: another node's soldier may
// have sprung it since the record was loaded, so it is decided on the record as the file holds
// it. The file is not touched when the record in memory holds none.
std::optional<std::string> spring(Call& call, const Trap& trap) {
    SectorRecord in_memory = call.sector;
    if (!trap(in_memory)) {
        return std::nullopt;
    }
    std::optional<std::string> sprung;
    update_sector(call, call.soldier.sector, [&](SectorRecord& record) {
        sprung = trap(record);
        return sprung.has_value();
    });
    return sprung;
}

// The landmine goes off for anyone but its owner; who set it.
Trap landmine_for(std::string_view alias) {
    return [alias = trim_trailing(alias)](SectorRecord& record) -> std::optional<std::string> {
        std::string owner(record.landmine_owner.trimmed());
        if (upper_case(record.landmine.trimmed()) == "NO" || owner == alias) {
            return std::nullopt;
        }
        record.landmine = "NO";
        record.landmine_owner = "";
        return owner;
    };
}

// A gas attack or a missile strikes whoever comes first; which it was.
std::optional<std::string> take_hazard(SectorRecord& record) {
    std::string hazard(record.hazard.trimmed());
    if (hazard == "NONE") {
        return std::nullopt;
    }
    record.hazard = "NONE";
    return hazard;
}

void landmine_check(Call& call) {
    const std::optional<std::string> owner = spring(call, landmine_for(call.soldier.alias));
    if (!owner) {
        return;
    }
    print_line(call);
    print_in_colour(call, " BOOOOMMM!! ", Colour::red);
    print_in_colour(call, "A Landmine went off that was placed by ", Colour::white);
    print_in_colour(call, *owner, Colour::cyan);
    print_in_colour(call, "!!", Colour::red);
    print_line(call);
    print_in_colour(call, " You lose", Colour::white);
    print_in_colour(call, " 25", Colour::red);
    print_in_colour(call, " turns!!!", Colour::white);
    append_news(call, landmine_news(call.today(), trim_trailing(call.soldier.alias), *owner));
    print_line(call);
    call.soldier.turns = std::max(call.soldier.turns - 25, 0);
}

void lose_turns_and_cash(Call& call) {
    print_in_colour(call, " You live but lose 20 turns and all non-banked money!", Colour::cyan);
    print_lines(call, 2);
    call.soldier.turns -= 20;
    call.soldier.money = 0;
}

// True when the missile hit.
bool scud_attack(Call& call) {
    show_screen(call, "SCREEN4.ANS", "SCREEN4.ASC");
    clear_screen(call);
    print_line(call);
    print_in_colour(call, " THE ENEMY HAS LAUNCHED A S.C.U.D. MISSILE RIGHT AT YOU!", Colour::red);
    print_line(call);
    if (call.soldier.patriots <= 0) {
        print_in_colour(call, " It lands and you are blown up! You should have bought a Patriot!",
                        Colour::white);
        print_line(call);
        lose_turns_and_cash(call);
        return true;
    }
    print_in_colour(call, " Your Patriot Missle ingites and intercepts the S.C.U.D!",
                    Colour::white);
    print_line(call);
    call.soldier.patriots -= 1;
    return false;
}

// True when the gas got through.
bool gas_attack(Call& call) {
    show_screen(call, "SCREEN6.ANS", "SCREEN6.ASC");
    clear_screen(call);
    print_line(call);
    print_in_colour(call, " UH OH, incoming GAS!", Colour::red);
    print_line(call);
    if (call.soldier.gas_masks <= 0) {
        print_in_colour(call, " The Gas chokes you up! You should have bought some Gas Masks!",
                        Colour::white);
        print_line(call);
        lose_turns_and_cash(call);
        return true;
    }
    print_in_colour(call, " You grab your Gas Mask and continue the war!", Colour::white);
    print_line(call);
    call.soldier.gas_masks -= 1;
    return false;
}

void hazard_check(Call& call) {
    const std::optional<std::string> hazard = spring(call, take_hazard);
    if (!hazard) {
        return;
    }
    std::string_view news_name;
    bool hit = false;
    if (*hazard == "SCUD") {
        news_name = "SCUD";
        hit = scud_attack(call);
    } else if (*hazard == "GAS") {
        news_name = "GAS ATTACK";
        hit = gas_attack(call);
    }
    // Any other value can only come from the maintenance tool: it is cleared without an event.
    if (hit) {
        append_news(call, hazard_news(call.today(), trim_trailing(call.soldier.alias), news_name));
    }
}

}  // namespace

std::string road_text_of(const SectorRecord& record) {
    std::string text;
    for (std::size_t i = 0; i < record.paths.size(); ++i) {
        const bool last = i + 1 == record.paths.size();
        const std::string part = trim_trailing(number_text(record.paths[i])) + (last ? "" : ",");
        if (part != (last ? " 0" : " 0,")) {
            text += part;
        }
    }
    return text;
}

void show_sector(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    SectorRecord& sector = call.sector;
    if (!call.view.reprint) {
        // A roster edited by hand may place a soldier outside the desert: he starts over in 1.
        if (!valid_sector(soldier.sector)) {
            soldier.sector = 1;
        }
        load_sector(call, soldier.sector);
        for (auto& occupant : sector.occupants) {
            if (same_alias(occupant.trimmed(), soldier.alias)) {
                occupant = "";
            }
        }
    }
    call.view.reprint = false;
    print_line(call);
    print_in_colour(call, " YOUR NOW IN SECTOR #", Colour::yellow);
    print_in_colour(call, number_text(sector.sector_no), Colour::red);
    print_lines(call, 2);
    show_line(call, " # OF TURNS REMAINING TODAY = ", number_text(soldier.turns));
    show_line(call, " LAST SOLDIER HERE: ", sector.last_soldier.padded());
    call.view.road_text = road_text_of(sector);
    print_in_colour(call, " ROAD(S) TO OTHER SECTORS => ", Colour::yellow);
    print_in_colour(call, call.view.road_text, Colour::cyan);
    print_line(call);
    const std::string_view weapon = weapon_name_of(sector.weapon_here);
    show_line(call, " WEAPON(S) HERE: ", weapon.empty() ? "NONE" : weapon);
    show_line(call, " MONEY IN SECTOR: ", number_text(sector.money_here));
    show_line(call, " SUPPLY DEPOT HERE => ", sector.depot.padded());
    show_line(call, " OTHER SOLDIERS IN SECTOR => ", occupant_list(sector));
    show_line(call, " DESERT INDUSTRY HERE: ", sector.industry.padded());
    if (sector.industry.trimmed() != "NONE") {
        show_line(call, " INDUSTRY OWNER IS : ", sector.industry_owner.padded());
    }
    show_line(call, " SOLDIERS GUARDING SECTOR: ", number_text(sector.guards));
    if (sector.guards > 0) {
        show_line(call, " OWNER OF SOLDIERS IS: ", sector.guard_owner.padded());
    }
    landmine_check(call);
    hazard_check(call);
}

bool warn_low_turns(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    auto warning = [&](std::string_view lead, std::string_view count, std::string_view tail) {
        print_line(call);
        print_in_colour(call, lead, Colour::red);
        print_in_colour(call, count, Colour::white);
        print_in_colour(call, tail, Colour::red);
        print_lines(call, 2);
    };
    switch (soldier.turns) {
        case 20:
            warning("Warning! You only have", " 20", " turns left today!");
            break;
        case 10:
            warning("Warning! You only have ", "10", " turns left today!");
            break;
        case 5:
            warning("Warning! You only have ", "5", " turns left today!");
            break;
        case 1:
            warning("Warning! You only have ", "1", " turn left today!");
            break;
        default:
            break;
    }
    if (soldier.turns >= 0) {
        return false;
    }
    print_line(call);
    print_in_colour(call, "You are out of turns for today!!!", Colour::cyan);
    print_lines(call, 2);
    soldier.sector = call.view.sector_being_left;
    soldier.turns = 0;
    return true;
}

AfterCommand move_command(Call& call) {
    CurrentSoldier& soldier = call.soldier;
    print_line(call);
    print_in_colour(call, " ROAD(S) TO OTHER SECTORS", Colour::white);
    print_in_colour(call, " => ", Colour::red);
    print_in_colour(call, call.view.road_text, Colour::cyan);
    print_line(call);
    print_in_colour(call, " Move to which Sector", Colour::white);
    print_in_colour(call, "? ", Colour::red);
    read_line(call);
    call.view.sector_being_left = soldier.sector;
    if (call.input_line.size() > longest_move_entry) {
        print_in_colour(call, "Improper Move!", Colour::red);
        print_lines(call, 2);
        return AfterCommand::prompt;
    }
    double wanted = read_number(call.input_line);
    if (wanted == 0) {
        wanted = no_sector_typed;
    }
    const auto& paths = call.sector.paths;
    // A road the maintenance tool pointed outside the desert leads nowhere.
    const auto* const road = std::find_if(paths.begin(), paths.end(), [&](std::int16_t path) {
        return path == wanted && valid_sector(path);
    });
    if (road == paths.end()) {
        print_line(call);
        print_in_colour(call, " Improper move!!!", Colour::blue);
        print_line(call);
        return AfterCommand::prompt;
    }
    travel_to(call, *road, 1);
    return AfterCommand::prompt;
}

void travel_to(Call& call, int destination, int turns) {
    CurrentSoldier& soldier = call.soldier;
    call.view.sector_being_left = soldier.sector;
    soldier.sector = destination;
    soldier.turns -= turns;
    if (warn_low_turns(call)) {
        return;
    }
    // The record in memory still belongs to the sector left.
    save_sector(call, call.view.sector_being_left);
    show_sector(call);
}

}  // namespace sandmyre
