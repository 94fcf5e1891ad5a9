// The comma-separated fields that USER.DAT and the colour-coded text files are made of: how the
// game writes them, and how it reads them back, loose hand-edited forms included.
//
// The files are read line by line (text_lines, platform/files.h). A field that begins with a
// double quote (after blanks) is the text up to the next double quote, and whatever follows up
// to the comma is ignored; a quote left open runs to the line end. A field without quotes is the
// text up to the next comma, without leading and trailing blanks. A comma starts one more field,
// except at the end of a line, where it only says that the fields go on in the next line. A line
// of blanks holds no field at all.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace sandmyre {

std::vector<std::string> line_fields(std::string_view line);

// A field as the line writes it: the text that reading takes, and what stands between its closing
// quote and the comma, which reading ignores: blanks, or the rest of a text that held a double
// quote of its own (written by a hand edit or another program), which reading cuts there.
struct WrittenField {
    std::string text;
    std::string_view beyond_quote;  // into the line
};
std::vector<WrittenField> written_fields(std::string_view line);

// A text between double quotes. The format has no escape, so a double quote is stored as an
// apostrophe, and the bytes that would end the line or the file early (CR, LF, Ctrl-Z) as blanks.
std::string quoted_field(std::string_view text);

}  // namespace sandmyre
