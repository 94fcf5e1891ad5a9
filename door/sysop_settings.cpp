// read_sysop_settings: a table of the settings, each line looked up in it.
#include "door/sysop_settings.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <variant>

#include "door/setting_lines.h"
#include "records/text.h"

namespace sandmyre {

namespace {

// The configuration's own seven lines come first.
constexpr std::size_t first_setting_line = 8;

// A setting's name and the member it fills. The member's type also chooses how the value is read:
// a number for int, YES or NO for bool.
struct Setting {
    std::string_view name;
    std::variant<int SysopSettings::*, bool SysopSettings::*> value;
};

// Names must be in capitals here, since the lookup raises only the file's spelling before
// comparing. The error for an unknown name lists these rows in this order.
constexpr std::array<Setting, 3> settings = {{
    {"CLUB_BETS_PER_DAY", &SysopSettings::club_bets_per_day},
    {"IDLE_CALL_PARKS", &SysopSettings::idle_call_parks},
    {"NEWS_LAST_DAYS", &SysopSettings::news_last_days},
}};

constexpr std::string_view blanks = " \t";

// "A, B or C": the names a line may begin with.
std::string names_of_settings() {
    std::string names;
    for (std::size_t at = 0; at < settings.size(); ++at) {
        // The first name is tested for before the last, so a table of one would get no " or ".
        names += at == 0 ? "" : at + 1 == settings.size() ? " or " : ", ";
        names += settings[at].name;
    }
    return names;
}

// Compares in capitals, so "Yes" is true, but an error quotes the value as it was written. An
// empty value is refused.
bool yes_or_no(std::string_view file, std::size_t line, std::string_view name,
               std::string_view value) {
    const std::string answer = upper_case(value);
    if (answer != "YES" && answer != "NO") {
        throw_bad_line(file, line, name, value, "YES or NO");
    }
    return answer == "YES";
}

}  // namespace

SysopSettings read_sysop_settings(std::string_view file, const std::vector<std::string>& lines) {
    SysopSettings read;
    // `number` counts from 1, as the errors do, hence the index one lower. A file of seven lines
    // skips the loop and keeps every default.
    for (std::size_t number = first_setting_line; number <= lines.size(); ++number) {
        const std::string_view text = without_blanks(lines[number - 1], blanks);
        if (text.empty()) {
            continue;
        }
        // With no blank in the line, find_first_of gives npos and the whole line is the name,
        // leaving the value empty.
        const std::string_view name = text.substr(0, text.find_first_of(blanks));
        const std::string_view value = without_blanks(text.substr(name.size()), blanks);
        const Setting* setting = nullptr;
        for (const Setting& known : settings) {
            if (known.name == upper_case(name)) {
                setting = &known;
            }
        }
        if (setting == nullptr) {
            throw_bad_line(file, number, "a setting", text, names_of_settings() + " and a value");
        }
        // "news_last_days 7" finds an int member, so 7 is stored through the pointer; a bool
        // member gives null here and goes to the else branch.
        if (const auto* count = std::get_if<int SysopSettings::*>(&setting->value)) {
            read.** count = setting_number(file, number, setting->name, value, 0,
                                           std::numeric_limits<std::int16_t>::max());
        } else {
            read.*std::get<bool SysopSettings::*>(setting->value) =
                yes_or_no(file, number, setting->name, value);
        }
    }
    return read;
}

}  // namespace sandmyre
