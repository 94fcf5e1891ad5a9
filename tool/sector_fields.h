// The fields of a sector record by name, as the desert editor and `sandtool sector` change them:
// a text is cut to its field's width, a whole number must lie from -32768 to 32767, and a value
// is read by console_input's rules either way.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "records/desert.h"
#include "tool/tool_console.h"

namespace sandmyre {

struct SectorField {
    std::string_view name;  // the record field's own name: path1, guard_owner, ...
    InputKind kind;         // text or whole_number
    // A text as stored, padding included; a number in number_text form.
    std::string (*shown)(const SectorRecord& record);
    void (*assign)(SectorRecord& record, const ConsoleReply& reply);
    // A text field's bytes as they stand, padding included; none for a number.
    std::string_view (*text)(const SectorRecord& record) = nullptr;
};

// In the record's order.
extern const std::array<SectorField, 20> sector_fields;

// The field of that name, or nothing.
const SectorField* sector_field_named(std::string_view name);

// The sector that a number typed at the editor's prompt names: rounded, halves to even, 1 to 1000;
// 0 when it names none.
int sector_number_typed(double typed);

}  // namespace sandmyre
