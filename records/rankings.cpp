// The columns of a ranking line.
#include "records/rankings.h"

#include "records/money_text.h"
#include "records/number_text.h"

namespace sandmyre {

namespace {

// Pads but never cuts: a text longer than the width comes back whole and pushes the later columns
// right.
std::string padded_right(std::string text, std::size_t width) {
    if (text.size() < width) {
        text.resize(width, ' ');
    }
    return text;
}

std::string padded_left(const std::string& text, std::size_t width) {
    return text.size() < width ? std::string(width - text.size(), ' ') + text : text;
}

}  // namespace

std::string rank_text(int place) {
    // number_text puts a blank before a single digit and std::to_string does not, so both forms
    // take two characters.
    return (place < 10 ? number_text(place) : std::to_string(place)) + ". ";
}

std::string ranking_money_text(const RosterEntry& entry) {
    return entry.alias.empty() ? "" : format_money(wealth_of(entry));
}

std::string ranking_columns(int place, const RosterEntry& entry) {
    // With a one-digit level the date starts after 4 + 25 + 2 + 8 + 15 + 6 = 60 characters.
    return rank_text(place) + padded_right(entry.alias, 25) + number_text(mission_level_of(entry)) +
           std::string(8, ' ') + padded_left(ranking_money_text(entry), 15) + std::string(6, ' ');
}

}  // namespace sandmyre
