// The table of the twenty record fields.
#include "tool/sector_fields.h"

#include "records/number_text.h"

namespace sandmyre {

namespace {

// A field's place in the record, given as a lambda that returns it: [](auto& r) -> auto& {...}.
template <auto place>
constexpr SectorField text_field(std::string_view name) {
    // The lambdas capture nothing, since place is a template argument, and so they convert to the
    // plain function pointers of SectorField. Because place takes auto&, the one accessor serves
    // both the const record that is read and the mutable one that is assigned to.
    return {name, InputKind::text,
            [](const SectorRecord& record) { return std::string(place(record).padded()); },
            [](SectorRecord& record, const ConsoleReply& reply) { place(record) = reply.text; },
            [](const SectorRecord& record) { return place(record).padded(); }};
}

// The numeric twin of text_field. Its text pointer is null, so a caller has to look at kind or at
// the pointer before calling it.
template <auto place>
constexpr SectorField number_field(std::string_view name) {
    return {name, InputKind::whole_number,
            [](const SectorRecord& record) { return number_text(place(record)); },
            [](SectorRecord& record, const ConsoleReply& reply) {
                // The narrowing relies on a reply read as a whole number, whose limits, -32768 to
                // 32767, are just those of int16_t.
                place(record) = static_cast<std::int16_t>(reply.number);
            },
            nullptr};
}

}  // namespace

// Laid out by hand: clang-format 14 takes a lambda as a template argument for comparisons.
// clang-format off
const std::array<SectorField, 20> sector_fields = {
    number_field<[](auto& r) -> auto& { return r.sector_no; }>("sector_no"),
    text_field<[](auto& r) -> auto& { return r.last_soldier; }>("last_soldier"),
    number_field<[](auto& r) -> auto& { return r.paths[0]; }>("path1"),
    number_field<[](auto& r) -> auto& { return r.paths[1]; }>("path2"),
    number_field<[](auto& r) -> auto& { return r.paths[2]; }>("path3"),
    number_field<[](auto& r) -> auto& { return r.paths[3]; }>("path4"),
    number_field<[](auto& r) -> auto& { return r.weapon_here; }>("weapon_here"),
    text_field<[](auto& r) -> auto& { return r.hazard; }>("hazard"),
    number_field<[](auto& r) -> auto& { return r.money_here; }>("money_here"),
    text_field<[](auto& r) -> auto& { return r.depot; }>("depot"),
    text_field<[](auto& r) -> auto& { return r.occupants[0]; }>("occupant1"),
    text_field<[](auto& r) -> auto& { return r.occupants[1]; }>("occupant2"),
    text_field<[](auto& r) -> auto& { return r.occupants[2]; }>("occupant3"),
    text_field<[](auto& r) -> auto& { return r.landmine; }>("landmine"),
    text_field<[](auto& r) -> auto& { return r.landmine_owner; }>("landmine_owner"),
    text_field<[](auto& r) -> auto& { return r.industry; }>("industry"),
    text_field<[](auto& r) -> auto& { return r.industry_owner; }>("industry_owner"),
    number_field<[](auto& r) -> auto& { return r.guards; }>("guards"),
    text_field<[](auto& r) -> auto& { return r.guard_owner; }>("guard_owner"),
    number_field<[](auto& r) -> auto& { return r.guard_army; }>("guard_army"),
};
// clang-format on

const SectorField* sector_field_named(std::string_view name) {
    // The match is exact, case included: path1 is found and PATH1 is not. The pointer returned
    // stays valid, as the table is never rebuilt.
    for (const SectorField& field : sector_fields) {
        if (field.name == name) {
            return &field;
        }
    }
    return nullptr;
}

int sector_number_typed(double typed) {
    // A fraction that rounds to 0 or 1001 names no sector either.
    const double rounded = round_half_even(typed);
    // The range is tested while the value is still a double, because converting one too large for
    // an int is undefined.
    return rounded < 1 || rounded > desert_sectors ? 0 : static_cast<int>(rounded);
}

}  // namespace sandmyre
