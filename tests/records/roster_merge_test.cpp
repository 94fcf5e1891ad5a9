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

// A soldier as the tables write him: alias, real name and money.
struct Soldier {
    std::string alias;
    std::string real_name;
    double money;
};

RosterEntry entry_of(const Soldier& soldier) {
    RosterEntry entry;
    entry.alias = soldier.alias;
    entry.real_name = soldier.real_name;
    entry.money = number_text(soldier.money);
    entry.bank = " 0";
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

// "ALIAS 100" for each entry, to read a failure at a glance.
std::vector<std::string> shown(const std::vector<RosterEntry>& entries) {
    std::vector<std::string> lines;
    lines.reserve(entries.size());
    for (const RosterEntry& entry : entries) {
        lines.push_back(entry.alias + entry.money);
    }
    return lines;
}

const Soldier dusty{"DUSTY", "JOE CALLER", 300};
const Soldier dusty_before{"DUSTY", "JOE CALLER", 100};
const Soldier bob{"BOB", "BOB CALLER", 200};
const Soldier bob_elsewhere{"BOB", "BOB CALLER", 900};
const Soldier cal{"CAL", "CAL CALLER", 250};

struct Case {
    const char* what;
    std::vector<Soldier> held;
    std::vector<Soldier> now;
    std::optional<std::string> opponent;
    bool own_is_new;
    std::vector<std::string> saved;
    bool alias_taken = false;
};

TEST(RosterMerge, KeepsEveryOtherNodesDayAndTheSysopsDeletions) {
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
        {"the opponent comes from the battle",
         {bob, dusty},
         {dusty_before, bob_elsewhere},
         "BOB CALLER",
         false,
         {"BOB 200", "DUSTY 300"}},
        {"an opponent deleted meanwhile stays deleted",
         {bob, dusty},
         {dusty_before},
         "BOB CALLER",
         false,
         {"DUSTY 300"}},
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
        changes.own = "JOE CALLER";
        changes.own_is_new = test.own_is_new;
        changes.opponent = test.opponent;
        const MergedRoster merged = merge_roster(entries_of(test.now), changes);
        EXPECT_EQ(shown(merged.roster.entries), test.saved) << test.what;
        EXPECT_EQ(merged.own_alias_taken, test.alias_taken) << test.what;
    }
}

TEST(RosterMerge, ACallWithoutASoldierWritesNobodysEntry) {
    RosterChanges changes;
    changes.held = entries_of({{"", "JOE CALLER", 0}, bob});
    const MergedRoster merged = merge_roster(entries_of({bob_elsewhere}), changes);
    EXPECT_EQ(shown(merged.roster.entries), std::vector<std::string>{"BOB 900"});
}

}  // namespace
}  // namespace sandmyre
