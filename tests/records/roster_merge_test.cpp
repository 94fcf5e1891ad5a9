// The merge of a roster save, on tables: the roster as the call holds it, the file as another
// node or the sysop left it meanwhile, and what the save writes.
#include "records/roster_merge.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "records/number_text.h"

namespace sandmyre {
namespace {

// A soldier as the tables write him: alias, real name, money and bank.
struct Soldier {
    std::string alias;
    std::string real_name;
    double money;
    double bank = 0;
};

// Amounts become text in the form the roster uses, so 300 is " 300" with its leading blank. Fields
// that the tables do not name keep the defaults of RosterEntry.
RosterEntry entry_of(const Soldier& soldier) {
    RosterEntry entry;
    entry.alias = soldier.alias;
    entry.real_name = soldier.real_name;
    entry.money = number_text(soldier.money);
    entry.bank = number_text(soldier.bank);
    return entry;
}

std::vector<RosterEntry> entries_of(const std::vector<Soldier>& soldiers) {
    std::vector<RosterEntry> entries;
    entries.reserve(soldiers.size());
    for (const Soldier& soldier : soldiers) {
        entries.push_back(entry_of(soldier));
    }
    return entries;
}

// "ALIAS 100" for each entry, and its bank when it has one ("ALIAS 100 bank 5"), to read a
// failure at a glance.
std::vector<std::string> shown(const std::vector<RosterEntry>& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const RosterEntry& entry : entries) {
        // The blank between the name and the amount comes from the number's own text. A bank of "
        // 0" is left out, so most rows stay short.
        lines.push_back(entry.alias + entry.money +
                        (entry.bank == " 0" ? "" : " bank" + entry.bank));
    }
    return lines;
}

// The pair gives the call's own change: he was read with 100 and is held with 300, a gain of 200.
// The two BOB entries show another node's change in the same way, from 200 to 900.
const Soldier dusty{"DUSTY", "JOE CALLER", 300};
const Soldier dusty_before{"DUSTY", "JOE CALLER", 100};
const Soldier bob{"BOB", "BOB CALLER", 200};
const Soldier bob_elsewhere{"BOB", "BOB CALLER", 900};
const Soldier cal{"CAL", "CAL CALLER", 250};

struct Case {
    const char* what;
    // The first two lists are the two sides of the merge: the roster in the call's memory at the
    // moment of saving, and the file as it is found then.
    std::vector<Soldier> held;
    std::vector<Soldier> now;
    std::optional<Soldier> opponent_as_read;  // after a battle, the opponent as it loaded him
    // Tells an enlistment from a deletion. Without it, an own soldier who is missing from the file
    // was deleted there and is not written again.
    bool own_is_new;
    std::vector<std::string> saved;
    bool alias_taken = false;
    // What the call first read of its own soldier, the base against which his changes are
    // measured.
    Soldier own_as_read = dusty_before;
};

TEST(RosterMerge, KeepsEveryOtherNodesDayAndTheSysopsDeletions) {
    // Entries are matched by real name. Only the own soldier and the opponent carry changes, and
    // an amount moves by its difference: BOB read with 200 and held with 0 lost 200, so the 900 in
    // the file becomes 700. DUSTY gained 200, so 150 becomes 350. A roster held in falling order
    // of money is sorted again after the merge; one held otherwise keeps its order. Aliases are
    // compared without regard to case or outer blanks.
    const Case cases[] = {
        {"one node alone: the call's roster as it holds it",
         {dusty, bob},
         {dusty_before, bob},
         {},
         false,
         {"DUSTY 300", "BOB 200"}},
        {"another node's day is kept",
         {dusty, bob},
         {dusty_before, bob_elsewhere},
         {},
         false,
         {"BOB 900", "DUSTY 300"}},
        {"a soldier enlisted elsewhere is sorted into a roster held in order",
         {dusty, bob},
         {dusty_before, bob, cal},
         {},
         false,
         {"DUSTY 300", "CAL 250", "BOB 200"}},
        {"a roster held out of order keeps its order; newcomers follow",
         {bob, dusty},
         {bob, dusty_before, cal},
         {},
         false,
         {"BOB 200", "DUSTY 300", "CAL 250"}},
        {"a soldier the sysop deleted stays deleted",
         {dusty, bob},
         {dusty_before},
         {},
         false,
         {"DUSTY 300"}},
        {"the call's own soldier deleted meanwhile stays deleted",
         {dusty, bob},
         {bob},
         {},
         false,
         {"BOB 200"}},
        {"the battle's change goes into the opponent as the file holds him",
         {{"BOB", "BOB CALLER", 0}, dusty},
         {dusty_before, {"BOB", "BOB CALLER", 200, 40}},
         bob,
         false,
         {"BOB 0 bank 40", "DUSTY 300"}},
        {"a battle fought on a copy another program changed meanwhile moves only what it took",
         {{"BOB", "BOB CALLER", 0}, dusty},
         {dusty_before, bob_elsewhere},
         bob,
         false,
         {"BOB 700", "DUSTY 300"}},
        {"a retreat changes nothing of the opponent",
         {bob, dusty},
         {dusty_before, bob_elsewhere},
         bob,
         false,
         {"BOB 900", "DUSTY 300"}},
        {"an opponent deleted meanwhile stays deleted",
         {bob, dusty},
         {dusty_before},
         bob,
         false,
         {"DUSTY 300"}},
        {"of the call's own soldier, only what the call changed is written",
         {dusty, bob},
         {{"DUSTY", "JOE CALLER", 100, 75}, bob},
         {},
         false,
         {"DUSTY 300 bank 75", "BOB 200"}},
        {"an amount another program changed too takes both changes",
         {dusty, bob},
         {{"DUSTY", "JOE CALLER", 150}, bob},
         {},
         false,
         {"DUSTY 350", "BOB 200"}},
        {"a new soldier is added where the call holds him",
         {bob, dusty},
         {bob},
         {},
         true,
         {"BOB 200", "DUSTY 300"}},
        {"a new soldier whose caller enlisted on another node too replaces that entry",
         {dusty},
         {bob, {"DUSTY2", "JOE CALLER", 50}},
         {},
         true,
         {"DUSTY 300", "BOB 200"}},
        {"a new soldier whose alias another took meanwhile is left out",
         {dusty, bob},
         {bob, {"dusty ", "OTHER CALLER", 10}},
         {},
         true,
         {"BOB 200", "dusty  10"},
         true},
        {"a new soldier whose alias another holds with a blank at its start is left out",
         {dusty, bob},
         {bob, {" DUSTY", "OTHER CALLER", 10}},
         {},
         true,
         {"BOB 200", " DUSTY 10"},
         true},
        {"entries of one real name in a hand-edited file are each kept",
         {bob, bob, dusty},
         {bob, bob_elsewhere, dusty_before},
         {},
         false,
         {"BOB 200", "BOB 900", "DUSTY 300"}},
    };
    for (const Case& test : cases) {
        RosterChanges changes;
        changes.held = entries_of(test.held);
        // The own soldier is named in every case, new or not. A new one is written as held and not
        // as a difference: where he replaces DUSTY2 with 50, the result is 300, not 50 + 200.
        changes.own = ChangedSoldier{"JOE CALLER", entry_of(test.own_as_read)};
        changes.own_is_new = test.own_is_new;
        // With no battle the opponent stays unset, and then a held copy of another soldier is not
        // written, however much it differs from the file.
        if (test.opponent_as_read) {
            changes.opponent =
                ChangedSoldier{test.opponent_as_read->real_name, entry_of(*test.opponent_as_read)};
        }
        const MergedRoster merged = merge_roster(entries_of(test.now), changes);
        EXPECT_EQ(shown(merged.roster.entries), test.saved) << test.what;
        EXPECT_EQ(merged.own_alias_taken, test.alias_taken) << test.what;
    }
}

// Field by field: what neither changed is the file's, what one changed is his, and where both
// changed a count or an amount, both changes count; a name, a place or a date is the call's.
TEST(RosterMerge, AnEntryTakesWhatTheCallChangedAndKeepsWhatTheFileHolds) {
    // The fields are given by position, so a field added to or moved within RosterEntry shifts the
    // values here and in the expected entry below.
    RosterEntry as_read{"DUSTY", "12-01-2026", " 100", " 5",         " 10", " 2", " 3",
                        " 1",    " 1",         " 0",   "JOE CALLER", " 0",  " 1"};
    RosterEntry changed = as_read;
    // The call moves money from 100 to 250, a gain of 150, and mercenaries from 3 to 1, a loss of
    // 2.
    changed.last_played = "12-22-2026";
    changed.money = " 250";
    changed.sector = " 7";
    changed.mercenaries = " 1";
    RosterEntry now = as_read;
    // The file has moved on as well: money to 40, mercenaries to 13, and the sector to another
    // place than the call chose.
    now.bank = " 60";
    now.money = " 40";
    now.sector = " 9";
    now.mercenaries = " 13";
    // Money is 40 + 150 = 190 and mercenaries are 13 - 2 = 11. The sector cannot be added up, so
    // the call's 7 beats the file's 9. The bank was changed only in the file and stays 60.
    const RosterEntry merged = merged_entry(now, as_read, changed);
    EXPECT_EQ(merged, (RosterEntry{"DUSTY", "12-22-2026", " 190", " 7", " 60", " 2", " 11", " 1",
                                   " 1", " 0", "JOE CALLER", " 0", " 1"}));
    // With the same entry as base and as result there is no change to carry over, so the file's
    // entry must come out untouched.
    EXPECT_EQ(merged_entry(now, as_read, as_read), now);
}

TEST(RosterMerge, ACallWithoutASoldierWritesNobodysEntry) {
    RosterChanges changes;
    // The held entry has a real name but no alias, and neither own nor opponent is set. The
    // nameless entry must not be added to the file, and the held BOB with 200 must not replace the
    // 900 there.
    changes.held = entries_of({{"", "JOE CALLER", 0}, bob});
    const MergedRoster merged = merge_roster(entries_of({bob_elsewhere}), changes);
    EXPECT_EQ(shown(merged.roster.entries), std::vector<std::string>{"BOB 900"});
}

}  // namespace
}  // namespace sandmyre
