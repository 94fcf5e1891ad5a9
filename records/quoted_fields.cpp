// Lines and quoted fields of the game's text files.
#include "records/quoted_fields.h"

#include <utility>

#include "platform/files.h"
#include "records/text.h"

namespace sandmyre {

// Keeps only the texts of written_fields, so both split a line by the same rules; whatever
// followed a closing quote is dropped.
std::vector<std::string> line_fields(std::string_view line) {
    std::vector<std::string> fields;
    for (WrittenField& field : written_fields(line)) {
        fields.push_back(std::move(field.text));
    }
    return fields;
}

// A blank line gives no fields, but an empty place between commas counts: a,,b gives three. What
// follows a closing quote is a view into the line, valid only while its characters live.
std::vector<WrittenField> written_fields(std::string_view line) {
    std::vector<WrittenField> fields;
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
                // Without a closing quote the rest of the line, commas included, is one field.
                fields.push_back({std::string(line.substr(first + 1)), {}});
                break;
            }
            // Searching from beyond the closing quote keeps inner commas: "a,b"x,c gives a,b
            // followed by x, then c.
            comma = line.find(',', closing + 1);
            const std::size_t beyond = closing + 1;
            fields.push_back(
                {std::string(line.substr(first + 1, closing - first - 1)),
                 line.substr(beyond, comma == std::string_view::npos ? comma : comma - beyond)});
        } else {
            comma = line.find(',', at);
            // With no comma left, npos - at still reaches past the end and substr clips it.
            fields.push_back({std::string(without_blanks(line.substr(at, comma - at))), {}});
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
            // written_fields knows no escape and would end the field at an inner quote.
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
