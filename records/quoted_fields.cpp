// Lines and quoted fields of the game's text files.
#include "records/quoted_fields.h"

#include "platform/files.h"
#include "records/text.h"

namespace sandmyre {

std::vector<std::string> line_fields(std::string_view line) {
    std::vector<std::string> fields;
    if (without_blanks(line).empty()) {
        return fields;
    }
    std::size_t at = 0;
    for (;;) {
        std::size_t first = line.find_first_not_of(' ', at);
        std::size_t comma;
        if (first != std::string_view::npos && line[first] == '"') {
            std::size_t closing = line.find('"', first + 1);
            if (closing == std::string_view::npos) {
                fields.emplace_back(line.substr(first + 1));
                break;
            }
            fields.emplace_back(line.substr(first + 1, closing - first - 1));
            comma = line.find(',', closing + 1);
        } else {
            comma = line.find(',', at);
            fields.emplace_back(without_blanks(line.substr(at, comma - at)));
        }
        // A comma at the line end only joins the line to the next one.
        if (comma == std::string_view::npos || without_blanks(line.substr(comma + 1)).empty()) {
            break;
        }
        at = comma + 1;
    }
    return fields;
}

std::string quoted_field(std::string_view text) {
    std::string field = "\"";
    for (char c : text) {
        if (c == '"') {
            field += '\'';
        } else if (c == '\r' || c == '\n' || c == end_of_text) {
            field += ' ';
        } else {
            field += c;
        }
    }
    field += '"';
    return field;
}

}  // namespace sandmyre
