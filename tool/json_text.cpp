// JSON texts, numbers, objects and arrays.
#include "tool/json_text.h"

#include <charconv>
#include <cmath>

#include "platform/cp437.h"
#include "records/armies.h"

namespace sandmyre {

std::string json_string(std::string_view cp437_text) {
    // CP437 shows its control codes as glyphs, so none is left once the text is in UTF-8.
    std::string text = "\"";
    for (char byte : cp437_text_to_utf8(cp437_text)) {
        if (byte == '"' || byte == '\\') {
            text += '\\';
        }
        text += byte;
    }
    return text + "\"";
}

std::string json_number(double value) {
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0);
    return std::string(buffer, result.ptr);
}

std::string json_object(const JsonMembers& members) {
    std::string text = "{";
    for (const auto& [name, value] : members) {
        text += (text.size() > 1 ? ", " : "") + json_string(name) + ": " + value;
    }
    return text + "}";
}

std::string json_array(const std::vector<std::string>& items) {
    std::string text = "[";
    for (std::size_t item = 0; item < items.size(); ++item) {
        text += (item == 0 ? "\n  " : ",\n  ") + items[item];
    }
    return text + (items.empty() ? "]\n" : "\n]\n");
}

std::string soldier_json(std::size_t place, const RosterEntry& entry, RealName real_name) {
    const SoldierRecord soldier = typed_values(entry);
    JsonMembers members = {
        {"place", std::to_string(place)},
        {"alias", json_string(soldier.alias)},
        {"last_played", json_string(soldier.last_played)},
        {"money", json_number(soldier.money)},
        {"sector", std::to_string(soldier.sector)},
        {"bank", json_number(soldier.bank)},
        {"landmines", std::to_string(soldier.landmines)},
        {"mercenaries", std::to_string(soldier.mercenaries)},
        {"weapon", std::to_string(soldier.weapon)},
        {"army", std::to_string(soldier.army)},
        {"industries", std::to_string(soldier.industries)},
        {"real_name", json_string(soldier.real_name)},
        {"patriots", std::to_string(soldier.patriots)},
        {"gas_masks", std::to_string(soldier.gas_masks)},
        {"mission_level", std::to_string(mission_level_of(entry))},
        {"wealth", json_number(wealth_of(entry))},
        {"army_name", json_string(army_name_of(soldier.army))},
    };
    if (real_name == RealName::hidden) {
        std::erase_if(members, [](const auto& member) { return member.first == "real_name"; });
    }
    return json_object(members);
}

std::string json_inline_array(const std::vector<std::string>& items) {
    std::string text = "[";
    for (const std::string& item : items) {
        text += (text.size() > 1 ? ", " : "") + item;
    }
    return text + "]";
}

}  // namespace sandmyre
