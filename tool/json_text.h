// JSON as sandtool writes it: texts from the game's files turned from CP437 into UTF-8 and
// escaped, numbers in the shortest form that reads back to the same value.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "records/roster.h"

namespace sandmyre {

std::string json_string(std::string_view cp437_text);
std::string json_number(double value);

// Members are a name and a value already in JSON.
using JsonMembers = std::vector<std::pair<std::string_view, std::string>>;
std::string json_object(const JsonMembers& members);
// An object whose last member, `open_member`, has a value written in pieces after this text;
// a closing brace ends the object.
std::string json_object_start(const JsonMembers& members, std::string_view open_member);
// One item a line, and a line break after the closing bracket.
std::string json_array(const std::vector<std::string>& items);
// The items on one line, for an array inside an object.
std::string json_inline_array(const std::vector<std::string>& items);
// The two arrays' layouts an item at a time, for an array too long to hold: what goes before
// each item, and after the last.
class JsonArrayLayout {
  public:
    enum class Items { a_line_each, on_one_line };
    explicit JsonArrayLayout(Items items) : items_(items) {}
    std::string before_item();
    std::string end() const;

  private:
    Items items_;
    std::size_t count_ = 0;
};

// A soldier's roster fields by their names, numbers typed as the game reads them, with his place
// (from 1), mission level, wealth and army name: the sysop's whole view of him.
std::string soldier_json(std::size_t place, const RosterEntry& entry);

}  // namespace sandmyre
