// The three-way merge of a sector record, on tables: the record as one program loaded it, what it
// changed, what another program wrote meanwhile, and what the save writes.
#include "records/sector_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace sandmyre {
namespace {

using Change = std::function<void(SectorRecord&)>;

// The return type follows the member itself, so the helper can be assigned to `occupants` and
// fills its three slots in order. An empty text is a free slot.
decltype(SectorRecord::occupants) slots(std::string_view first, std::string_view second,
                                        std::string_view third) {
    return {FixedText<30>(first), FixedText<30>(second), FixedText<30>(third)};
}

// The common starting point of the cases: one soldier in the first slot and two slots free. Fields
// not set here keep their defaults.
SectorRecord loaded_record() {
    SectorRecord record;
    record.sector_no = 7;
    record.hazard = "NONE";
    record.depot = "NO";
    record.landmine = "NO";
    record.industry = "NONE";
    record.money_here = 500;
    record.occupants = slots("DUSTY", "", "");
    return record;
}

// Each change is applied to its own copy of the loaded record. `expected` must therefore list what
// both sides contributed, as it does not build on `ours` or `theirs`.
struct Case {
    const char* what;
    Change ours;
    Change theirs;
    Change expected;  // applied to the loaded record
};

TEST(SectorMerge, EachSidesChangesSurvive) {
    // Plain fields merge one by one: a change made here wins, otherwise the other program's value
    // stands. Occupants merge by name once both sides moved them. Starting from the other side's
    // slots, a soldier removed here goes and one added here takes a free slot, or the third if
    // none is free. So DUSTY, CAL and a free slot plus BOB gives DUSTY, CAL, BOB.
    const Case cases[] = {
        {"nothing changed anywhere", [](SectorRecord&) {}, [](SectorRecord&) {},
         [](SectorRecord&) {}},
        {"a mine set here, money dropped there",
         [](SectorRecord& r) {
             r.landmine = "YES";
             r.landmine_owner = "DUSTY";
         },
         [](SectorRecord& r) { r.money_here = 900; },
         [](SectorRecord& r) {
             r.landmine = "YES";
             r.landmine_owner = "DUSTY";
             r.money_here = 900;
         }},
        {"a field both changed: this program's change is the later one",
         [](SectorRecord& r) { r.guards = 3; }, [](SectorRecord& r) { r.guards = 8; },
         [](SectorRecord& r) { r.guards = 3; }},
        {"a path the sysop changed survives a game's save",
         [](SectorRecord& r) { r.last_soldier = "DUSTY"; },
         [](SectorRecord& r) { r.paths[2] = 44; },
         [](SectorRecord& r) {
             r.last_soldier = "DUSTY";
             r.paths[2] = 44;
         }},
        {"one side alone moves the occupants: its slots as it left them",
         [](SectorRecord& r) { r.occupants = slots("", "", "ANN"); }, [](SectorRecord&) {},
         [](SectorRecord& r) { r.occupants = slots("", "", "ANN"); }},
        {"two soldiers parked by two nodes both stay parked",
         [](SectorRecord& r) { r.occupants[1] = "BOB"; },
         [](SectorRecord& r) { r.occupants[1] = "CAL"; },
         [](SectorRecord& r) { r.occupants = slots("DUSTY", "CAL", "BOB"); }},
        {"a soldier taken out here stays out; one parked there stays in",
         [](SectorRecord& r) { r.occupants[0] = ""; },
         [](SectorRecord& r) { r.occupants[1] = "CAL"; },
         [](SectorRecord& r) { r.occupants = slots("", "CAL", ""); }},
        {"a soldier parked on both sides takes one slot",
         [](SectorRecord& r) { r.occupants[2] = "BOB"; },
         [](SectorRecord& r) { r.occupants[1] = "BOB"; },
         [](SectorRecord& r) { r.occupants[1] = "BOB"; }},
        {"a full sector: the newcomer takes the third slot, as parking does",
         [](SectorRecord& r) { r.occupants[1] = "BOB"; },
         [](SectorRecord& r) { r.occupants = slots("DUSTY", "CAL", "ANN"); },
         [](SectorRecord& r) { r.occupants = slots("DUSTY", "CAL", "BOB"); }},
    };
    for (const Case& test : cases) {
        const SectorRecord loaded = loaded_record();
        SectorRecord ours = loaded;
        test.ours(ours);
        SectorRecord theirs = loaded;
        test.theirs(theirs);
        SectorRecord expected = loaded;
        test.expected(expected);
        // All three arguments have the same type, so a swapped pair would compile. The case with 3
        // guards here and 8 there would catch `ours` and `theirs` exchanged.
        EXPECT_EQ(merged_sector(loaded, ours, theirs), expected) << test.what;
    }
}

}  // namespace
}  // namespace sandmyre
