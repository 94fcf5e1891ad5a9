// JSON texts, numbers, objects and arrays.
#include "tool/json_text.h"

#include <charconv>
#include <cmath>
#include <variant>

#include "platform/cp437.h"
#include "records/armies.h"

namespace sandmyre {

// Writes JSON by joining strings, with no tree of values in between. json_string and json_number
// turn game data into values; json_object and the array functions copy in values that must be JSON
// already, so a raw text has to go through json_string first. JsonArrayLayout supplies only the
// brackets and separators, which lets a long array be written an item at a time. soldier_json puts
// these together for one roster entry.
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
    // JSON has no way to write an infinity or a NaN.
    if (!std::isfinite(value)) {
        return "null";
    }
    char buffer[32];
    // Adding 0.0 turns -0.0 into 0.0, so it is written "0" and not "-0". The shortest form of a
    // double takes at most 24 characters, which 32 hold; to_chars adds no terminator, so the end
    // comes from result.ptr.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value + 0.0);
    return std::string(buffer, result.ptr);
}

namespace {

// These overloads let the visit in soldier_json choose the JSON form by a field's C++ type.
std::string json_value(const std::string& text) {
    return json_string(text);
}
std::string json_value(double number) {
    return json_number(number);
}
std::string json_value(int count) {
    return std::to_string(count);
}

}  // namespace

std::string json_object(const JsonMembers& members) {
    std::string text = "{";
    for (const auto& [name, value] : members) {
        // A size above 1 means that a member already follows the brace.
        text += (text.size() > 1 ? ", " : "") + json_string(name) + ": " + value;
    }
    return text + "}";
}

std::string json_object_start(const JsonMembers& members, std::string_view open_member) {
    std::string text = json_object(members);
    // Dropping the closing brace reopens the object: {"place": 3} with open member "events"
    // becomes {"place": 3, "events": and waits for the value and a brace.
    text.pop_back();
    return text + (members.empty() ? "" : ", ") + json_string(open_member) + ": ";
}

// Counts the items as it goes, so it must be called exactly once before each one; end() tells an
// empty array from a filled one by the same count.
std::string JsonArrayLayout::before_item() {
    const bool first = count_++ == 0;
    if (items_ == Items::a_line_each) {
        return first ? "[\n  " : ",\n  ";
    }
    return first ? "[" : ", ";
}

std::string JsonArrayLayout::end() const {
    if (items_ == Items::a_line_each) {
        return count_ == 0 ? "[]\n" : "\n]\n";
    }
    return count_ == 0 ? "[]" : "]";
}

namespace {

std::string laid_out(const std::vector<std::string>& items, JsonArrayLayout::Items kind) {
    JsonArrayLayout layout(kind);
    std::string text;
    for (const std::string& item : items) {
        text += layout.before_item() + item;
    }
    return text + layout.end();
}

}  // namespace

std::string json_array(const std::vector<std::string>& items) {
    return laid_out(items, JsonArrayLayout::Items::a_line_each);
}

std::string soldier_json(std::size_t place, const RosterEntry& entry) {
    const SoldierRecord soldier = typed_values(entry);
    JsonMembers members = {{"place", std::to_string(place)}};
    for (const RosterField& field : roster_fields) {
        // Each field holds a pointer to a member of SoldierRecord; applying it to `soldier` gives
        // the typed value that picks the json_value overload.
        members.emplace_back(
            field.name,
            std::visit([&soldier](auto value) { return json_value(soldier.*value); }, field.value));
    }
    members.emplace_back("mission_level", std::to_string(mission_level_of(entry)));
    members.emplace_back("wealth", json_number(wealth_of(entry)));
    members.emplace_back("army_name", json_string(army_name_of(soldier.army)));
    return json_object(members);
}

std::string json_inline_array(const std::vector<std::string>& items) {
    return laid_out(items, JsonArrayLayout::Items::on_one_line);
}

}  // namespace sandmyre
