// sector: one record of the desert, shown as the desert editor shows it or as JSON, and changed
// field by field with the editor's own limits and cuts.
#include <string>
#include <utility>
#include <vector>

#include "records/text.h"
#include "tool/commands.h"
#include "tool/desert_editor.h"
#include "tool/game_files.h"
#include "tool/json_text.h"
#include "tool/sector_fields.h"
#include "tool/tool_console.h"

namespace sandmyre {

namespace {

using FieldChange = std::pair<const SectorField*, ConsoleReply>;

// Every FIELD=VALUE after --set (which may come again), each checked before anything is written.
std::vector<FieldChange> take_changes(Arguments& arguments) {
    bool set = false;
    // All the --set flags are taken out first, so that the operands left for the loop below are
    // the changes alone.
    while (arguments.take_flag("--set")) {
        set = true;
    }
    std::vector<FieldChange> changes;
    // sector_operand has run before this and taken the sector number, so each operand still here
    // must be a change.
    while (std::optional<std::string> change = arguments.take_operand()) {
        // The split is at the first "=", so a value may hold more of them: occupant1=A=B gives the
        // field occupant1 the text A=B.
        const std::size_t equals = change->find('=');
        if (!set || equals == std::string::npos) {
            throw UsageError{"unexpected argument " + *change + "; a change is --set FIELD=VALUE"};
        }
        const std::string name = change->substr(0, equals);
        const SectorField* field = sector_field_named(name);
        if (field == nullptr) {
            throw UsageError{"a sector has no field '" + name + "'"};
        }
        std::optional<ConsoleReply> value = read_reply(change->substr(equals + 1), field->kind);
        if (!value) {
            throw UsageError{
                *change + ": " +
                (field->kind == InputKind::text
                     ? "a text holds no comma unless it is quoted, and nothing after its quote"
                     : "not a whole number from -32768 to 32767")};
        }
        // A name or a mark that drives the terminals it is shown on is no game's.
        if (field->kind == InputKind::text && holds_control_codes(value->text)) {
            throw UsageError{name + ": a text holds no control codes"};
        }
        // The pointer leads into the sector_fields table, which outlives the command. The order
        // typed is kept, so a field named twice ends with its later value.
        changes.emplace_back(field, std::move(*value));
    }
    if (set && changes.empty()) {
        throw UsageError{"--set wants FIELD=VALUE"};
    }
    return changes;
}

int sector_operand(Arguments& arguments) {
    const std::optional<std::string> typed = arguments.take_operand();
    if (!typed) {
        throw UsageError{"which sector? give its number, 1 to 1000"};
    }
    // Read as a floating-point number, so that a fraction is rounded as at the editor's prompt:
    // 2.5 names sector 2. A reply that cannot be read becomes 0 and shares the refusal of a number
    // out of range.
    const std::optional<ConsoleReply> number = read_reply(*typed, InputKind::floating_point);
    const int sector = number ? sector_number_typed(number->number) : 0;
    if (sector == 0) {
        throw UsageError{"no sector '" + *typed + "'; the sectors are 1 to 1000"};
    }
    return sector;
}

// The members follow the order of sector_fields. A text is quoted without its padding; a number
// stands bare, with its leading blanks cut, as JSON wants it.
std::string record_json(const SectorRecord& record) {
    JsonMembers members;
    for (const SectorField& field : sector_fields) {
        const std::string shown = field.shown(record);
        members.emplace_back(field.name, field.kind == InputKind::text
                                             ? json_string(trim_trailing(shown))
                                             : trim_leading(shown));
    }
    return json_object(members) + "\n";
}

}  // namespace

// The order of the calls matters: the sector number has to be gone before take_changes runs, which
// would refuse it as a change without "=". The file is opened after the last argument check, so a
// usage error leaves the desert untouched.
int sector_command(Arguments& arguments, CommandContext& context) {
    const bool json = arguments.take_flag("--json");
    const int number = sector_operand(arguments);
    const std::vector<FieldChange> changes = take_changes(arguments);
    arguments.finish();
    DesertFile desert = open_desert(context.directory);
    if (!changes.empty()) {
        // All changes go into one update of the record, so they are written together.
        update_sector(desert, number, [&changes](SectorRecord& record) {
            for (const auto& [field, value] : changes) {
                field->assign(record, value);
            }
            return true;
        });
    }
    // Read again after the update, so that the output shows what the file now holds, with texts
    // cut to their widths.
    const SectorRecord record = desert.read(number);
    if (json) {
        context.output << record_json(record);
    } else {
        ToolConsole console(context.input, context.output);
        print_record(console, record);
    }
    return 0;
}

}  // namespace sandmyre
