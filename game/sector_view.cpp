// show_sector with its landmine and hazard checks, warn_low_turns and the move command.
#include "game/sector_view.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string_view>

#include "door/game_records.h"
#include "door/input.h"
#include "door/markup.h"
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

// The counts of turns left that a move warns of.
struct TurnWarning {
    int turns;
    Markup<0> text;
};

constexpr std::array<TurnWarning, 4> turn_warnings = {{
    {20, "\n{red}Warning! You only have{white} 20{red} turns left today!\n\n"},
    {10, "\n{red}Warning! You only have {white}10{red} turns left today!\n\n"},
    {5, "\n{red}Warning! You only have {white}5{red} turns left today!\n\n"},
    {1, "\n{red}Warning! You only have {white}1{red} turn left today!\n\n"},
}};

bool valid_sector(int sector) {
    return sector >= 1 && sector <= desert_sectors;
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
    SectorRecord in_memory = call.records.sector;
    if (!trap(in_memory)) {
        return std::nullopt;
    }
    std::optional<std::string> sprung;
    update_sector(call, call.records.soldier.sector, [&](SectorRecord& record) {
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

// A missile or a gas attack: what the sector record names it, its screen and texts, and the
// soldier's defence against it, of which a strike takes one.
struct Hazard {
    std::string_view name;
    std::string_view news_name;
    ScreenFile screen;
    Markup<0> warning;
    Markup<0> hit;
    Markup<0> stopped;
    int CurrentSoldier::*defence;
};

constexpr std::array<Hazard, 2> hazards = {{
    {"SCUD", "SCUD", screens::missile,
     "\n{red} THE ENEMY HAS LAUNCHED A S.C.U.D. MISSILE RIGHT AT YOU!\n",
     "{white} It lands and you are blown up! You should have bought a Patriot!\n",
     "{white} Your Patriot Missle ingites and intercepts the S.C.U.D!\n",
     &CurrentSoldier::patriots},
    {"GAS", "GAS ATTACK", screens::gas, "\n{red} UH OH, incoming GAS!\n",
     "{white} The Gas chokes you up! You should have bought some Gas Masks!\n",
     "{white} You grab your Gas Mask and continue the war!\n", &CurrentSoldier::gas_masks},
}};

// A gas attack or a missile strikes whoever comes first; which it was.
std::optional<std::string> take_hazard(SectorRecord& record) {
    std::string hazard(record.hazard.trimmed());
    if (hazard == "NONE") {
        return std::nullopt;
    }
    record.hazard = "NONE";
    return hazard;
}

// The soldier pays for a trap before he is told of it.
void landmine_check(Call& call) {
    const std::optional<std::string> owner = spring(call, landmine_for(call.records.soldier.alias));
    if (!owner) {
        return;
    }
    call.records.soldier.turns = std::max(call.records.soldier.turns - 25, 0);
    append_news(call,
                landmine_news(call.today(), trim_trailing(call.records.soldier.alias), *owner));
    print_markup(
        call,
        "\n{red} BOOOOMMM!! {white}A Landmine went off that was placed by {cyan}{}{red}!!\n"
        "{white} You lose{red} 25{white} turns!!!",
        *owner);
    print_line(call);
}

// True when the hazard got through the soldier's defences: he loses 20 turns and his cash, or
// one of the defences.
bool strike(Call& call, const Hazard& hazard) {
    CurrentSoldier& soldier = call.records.soldier;
    int& defences = soldier.*hazard.defence;
    if (defences > 0) {
        defences -= 1;
        return false;
    }
    soldier.turns -= 20;
    soldier.money = 0;
    return true;
}

void tell_strike(Call& call, const Hazard& hazard, bool hit) {
    show_screen(call, hazard.screen);
    clear_screen(call);
    print_markup(call, hazard.warning);
    if (hit) {
        print_markup(call, hazard.hit);
        print_markup(call, "{cyan} You live but lose 20 turns and all non-banked money!\n\n");
    } else {
        print_markup(call, hazard.stopped);
    }
}

void hazard_check(Call& call) {
    const std::optional<std::string> sprung = spring(call, take_hazard);
    if (!sprung) {
        return;
    }
    // Any other value can only come from the maintenance tool: it is cleared without an event.
    const auto* const hazard = std::find_if(
        hazards.begin(), hazards.end(), [&](const Hazard& known) { return known.name == *sprung; });
    if (hazard == hazards.end()) {
        return;
    }
    const bool hit = strike(call, *hazard);
    if (hit) {
        append_news(call, hazard_news(call.today(), trim_trailing(call.records.soldier.alias),
                                      hazard->news_name));
    }
    tell_strike(call, *hazard, hit);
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
    CurrentSoldier& soldier = call.records.soldier;
    SectorRecord& sector = call.records.sector;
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
    call.view.road_text = road_text_of(sector);
    const std::string_view weapon = weapon_name_of(sector.weapon_here);
    print_markup(call,
                 "\n{yellow} YOUR NOW IN SECTOR #{red}{}\n\n"
                 "{yellow} # OF TURNS REMAINING TODAY = {white}{}\n"
                 "{yellow} LAST SOLDIER HERE: {white}{}\n"
                 "{yellow} ROAD(S) TO OTHER SECTORS => {cyan}{}\n"
                 "{yellow} WEAPON(S) HERE: {white}{}\n"
                 "{yellow} MONEY IN SECTOR: {white}{}\n"
                 "{yellow} SUPPLY DEPOT HERE => {white}{}\n"
                 "{yellow} OTHER SOLDIERS IN SECTOR => {white}{}\n"
                 "{yellow} DESERT INDUSTRY HERE: {white}{}\n",
                 number_text(sector.sector_no), number_text(soldier.turns),
                 sector.last_soldier.padded(), call.view.road_text,
                 weapon.empty() ? "NONE" : weapon, number_text(sector.money_here),
                 sector.depot.padded(), occupant_list(sector), sector.industry.padded());
    if (sector.industry.trimmed() != "NONE") {
        print_markup(call, "{yellow} INDUSTRY OWNER IS : {white}{}\n",
                     sector.industry_owner.padded());
    }
    print_markup(call, "{yellow} SOLDIERS GUARDING SECTOR: {white}{}\n",
                 number_text(sector.guards));
    if (sector.guards > 0) {
        print_markup(call, "{yellow} OWNER OF SOLDIERS IS: {white}{}\n",
                     sector.guard_owner.padded());
    }
    landmine_check(call);
    hazard_check(call);
}

bool warn_low_turns(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    if (soldier.turns < 0) {
        // The move is undone before the soldier hears of it.
        soldier.sector = call.view.sector_being_left;
        soldier.turns = 0;
        print_markup(call, "\n{cyan}You are out of turns for today!!!\n\n");
        return true;
    }
    const auto* const warning =
        std::find_if(turn_warnings.begin(), turn_warnings.end(),
                     [&](const TurnWarning& known) { return known.turns == soldier.turns; });
    if (warning != turn_warnings.end()) {
        print_markup(call, warning->text);
    }
    return false;
}

AfterCommand move_command(Call& call) {
    CurrentSoldier& soldier = call.records.soldier;
    print_markup(call,
                 "\n{white} ROAD(S) TO OTHER SECTORS{red} => {cyan}{}\n"
                 "{white} Move to which Sector{red}? ",
                 call.view.road_text);
    read_line(call);
    call.view.sector_being_left = soldier.sector;
    if (call.line.input_line.size() > longest_move_entry) {
        print_markup(call, "{red}Improper Move!\n\n");
        return AfterCommand::prompt;
    }
    double wanted = read_number(call.line.input_line);
    if (wanted == 0) {
        wanted = no_sector_typed;
    }
    const auto& paths = call.records.sector.paths;
    // A road the maintenance tool pointed outside the desert leads nowhere.
    const auto* const road = std::find_if(paths.begin(), paths.end(), [&](std::int16_t path) {
        return path == wanted && valid_sector(path);
    });
    if (road == paths.end()) {
        print_markup(call, "\n{blue} Improper move!!!\n");
        return AfterCommand::prompt;
    }
    travel_to(call, *road, 1);
    return AfterCommand::prompt;
}

void travel_to(Call& call, int destination, int turns) {
    CurrentSoldier& soldier = call.records.soldier;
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
