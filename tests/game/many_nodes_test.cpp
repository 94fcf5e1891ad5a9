// Whole calls while other nodes and the sysop's tool change the same files: what they stored
// meanwhile survives this call's saves, and what lies in a sector, a trap included, is taken by
// one node only.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/game/playing.h"
#include "tests/game/turns_shown.h"

namespace sandmyre::testing {
namespace {

// Plays whole calls of JOE CALLER while the roster or sector 1 is changed from outside the call. A
// test stores the starting records, queues the caller's lines with `type` and the foreign change
// with `meanwhile`, then runs the call and reads the files back. The place of `meanwhile` among
// the `type` calls fixes when the change lands, so moving it tests something else. The roster
// tests show how the save merges with the file as it then stands; the sector and trap tests show
// which node got what lay there.
const RosterEntry bob = roster_entry("BOB", "BOB CALLER", 200, 5);
const RosterEntry cal = roster_entry("CAL", "CAL CALLER", 300, 6);

// Reduces a roster to its aliases in file order, so that one comparison covers who is stored, how
// many there are and in which order, before a test indexes into the entries.
std::vector<std::string> aliases_of(const std::vector<RosterEntry>& entries) {
    std::vector<std::string> aliases;
    aliases.reserve(entries.size());
    for (const RosterEntry& entry : entries) {
        aliases.push_back(entry.alias);
    }
    return aliases;
}

// BOB's entry must come back exactly as the other node wrote it and CAL must not return, although
// both stood in the roster as they were when the call began.
TEST(ManyNodes, OtherNodesDaysAndTheSysopsDeletionsSurviveTheSave) {
    PlayingCall session;
    session.roster.push_back(bob);
    session.roster.push_back(cal);
    SectorRecord sector = blank_sector(1);
    sector.money_here = 120;
    session.game.put_sector(sector);
    // Money and date both differ from `bob`, so a save that wrote back the entry known at the
    // start of the call would fail the comparison below.
    RosterEntry bob_played = bob;
    bob_played.money = " 900";
    bob_played.last_played = "12-22-2026";
    // BOB ends his day on another node; the sysop deletes CAL.
    session.meanwhile([&] {
        // The whole roster is replaced: leaving CAL out is the deletion. DUSTY is put before BOB
        // here, yet after the save he is expected behind him.
        session.game.write_roster({roster_entry("DUSTY", "JOE CALLER", 100, 1), bob_played});
    });
    session.type("P");
    session.quit();
    session.play();

    const std::vector<RosterEntry> roster = session.game.roster();
    // An ASSERT, because the lines below index two entries and would read past the end of a
    // shorter roster.
    ASSERT_EQ(aliases_of(roster), (std::vector<std::string>{"BOB", "DUSTY"}));
    EXPECT_EQ(roster[0], bob_played);
    // The 100 he started with plus the 120 that P picked up in sector 1; the leading space belongs
    // to the stored text.
    EXPECT_EQ(roster[1].money, " 220");
    EXPECT_EQ(roster[1].last_played, "12-22-2026");
}

// A returning soldier whose entry has vanished is not added again by the save, unlike a new
// soldier, who has no entry yet and must get one. Comparing the full roster also shows that BOB's
// entry is unchanged.
TEST(ManyNodes, ASoldierTheSysopDeletedWhileHePlayedStaysDeleted) {
    PlayingCall session;
    session.roster.push_back(bob);
    session.meanwhile([&] { session.game.write_roster({bob}); });
    session.quit();
    session.play();
    EXPECT_EQ(session.game.roster(), std::vector<RosterEntry>{bob});
}

// JOE CALLER enlists as DUSTY while OTHER CALLER enlists as dusty on another node and saves
// first. `also_in_file` stays in the roster file throughout.
struct AliasTakenMeanwhile : DoorSession {
    // Stores the roster, queues the enlistment and only then the rival's save, so DUSTY is still
    // free when the alias is first asked for. The derived test adds what the caller types at the
    // end of his day and calls `run`.
    explicit AliasTakenMeanwhile(const std::vector<RosterEntry>& also_in_file = {}) {
        std::vector<RosterEntry> file = {bob};
        file.insert(file.end(), also_in_file.begin(), also_in_file.end());
        game.write_roster(file);
        remote_caller("JOE CALLER");
        for (const char* line : {"", "Y", "DUSTY", "1", "N"}) {
            type(line);
        }
        // Added after the first write, so the roster the call starts from does not yet hold the
        // rival's alias.
        file.push_back(other);
        // `file` is captured by value because the change runs long after this constructor has
        // returned. `this` is captured too, so the session must stay where it was constructed.
        meanwhile([this, file] { game.write_roster(file); });
    }
    // The lower-case alias still clashes with DUSTY, so the tests also cover a comparison that
    // ignores case. Member initializers run before the constructor's body, which can therefore use
    // `other` although it is declared below.
    const RosterEntry other = roster_entry("dusty", "OTHER CALLER", 50, 1, "12-22-2026");
};

// The clash is found only at the save, which sends the caller back to the alias question. He tries
// DUSTY once more and is refused again, then DUSTER is accepted and stored.
TEST(ManyNodes, ANewSoldierWhoseAliasWasTakenMeanwhileChoosesAnotherAtTheSave) {
    AliasTakenMeanwhile session;
    // The end of the day, then the alias question of enlistment again, then no scores.
    for (const char* line : {"Q", "", "Y", "DUSTY", "Y", "DUSTER", "N"}) {
        session.type(line);
    }
    session.run();
    const std::string text = session.received_text();
    // Searched as one unbroken run, so nothing else may be printed between the save's notice, the
    // repeated question and the second refusal.
    EXPECT_NE(text.find("Updating Records...\r\n"
                        "\r\n SORRY BUT THAT ALIAS IS ALREADY BEING USED!\r\n\r\n"
                        " YOU MUST BE A NEW SOLDIER SINCE YOUR NAME WAS NOT FOUND!\r\n"
                        " WOULD YOU LIKE TO USE AN ALIAS ([Y]/N)? Y\r\n"
                        "\r\n What Alias do you wish to use? DUSTY\r\n"
                        "\r\n SORRY BUT THAT ALIAS IS ALREADY BEING USED!\r\n\r\n"),
              std::string::npos);
    // The scores question follows the accepted alias directly: the other enlistment questions are
    // not put to him a second time.
    EXPECT_NE(text.find(" What Alias do you wish to use? DUSTER\r\n"
                        "\r\n     Do you wish to see the score's (Y) / N : N"),
              std::string::npos);
    const std::vector<RosterEntry> roster = session.game.roster();
    ASSERT_EQ(aliases_of(roster), (std::vector<std::string>{"BOB", "dusty", "DUSTER"}));
    EXPECT_EQ(roster[1], session.other);
    EXPECT_EQ(roster[2].real_name, "JOE CALLER");
}

// The file also holds an unfinished entry under the caller's real name. Exactly three aliases may
// remain, so the save has to remove that entry as well as append DUSTER.
TEST(ManyNodes, HisUnfinishedEnlistmentGivesWayWhenHeChoosesAnotherAliasAtTheSave) {
    AliasTakenMeanwhile session({unfinished_entry("JOE CALLER")});
    for (const char* line : {"Q", "", "Y", "DUSTER", "N"}) {
        session.type(line);
    }
    session.run();
    const std::vector<RosterEntry> roster = session.game.roster();
    ASSERT_EQ(aliases_of(roster), (std::vector<std::string>{"BOB", "dusty", "DUSTER"}));
    EXPECT_EQ(roster[2].real_name, "JOE CALLER");
    EXPECT_EQ(roster[2].money, " 50");
}

// The hang-up is queued behind the rival's save, so the call reaches its own save with the alias
// taken and no caller to ask. The new soldier is then dropped rather than stored under an alias
// that clashes.
TEST(ManyNodes, ANewSoldierWhoseAliasWasTakenIsNotStoredWhenNobodyIsThereToChoose) {
    AliasTakenMeanwhile session;
    session.hang_up();
    session.run();
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
    // The caller has gone: the sysop's screen tells it.
    EXPECT_NE(session.local_screen_text().find(
                  "Updating Records...\n\n SORRY BUT THAT ALIAS IS ALREADY BEING USED!"),
              std::string::npos)
        << session.local_screen_text();
    EXPECT_EQ(session.game.roster(), (std::vector<RosterEntry>{bob, session.other}));
}

// One row of the table below: the soldier who plays, the lines typed on either side of the other
// node's change, and the checks on sector 1 and the soldier's entry once the call has ended.
struct SectorCase {
    const char* what;
    RosterEntry soldier;
    std::vector<std::string> typed_before;          // before the other node's change
    std::function<void(SectorRecord&)> other_node;  // what it does to sector 1 meanwhile
    std::vector<std::string> typed_after;
    std::string shown;  // what the caller then reads
    std::function<void(const SectorRecord&, const RosterEntry&)> check;
};

// Builds the usual DUSTY with 100 in money and lets a table row alter single fields in place, such
// as one landmine or five mercenaries.
RosterEntry dusty_with(const std::function<void(RosterEntry&)>& change) {
    RosterEntry entry = roster_entry("DUSTY", "JOE CALLER", 100, 1);
    change(entry);
    return entry;
}

// The call has already read sector 1 when the other node changes it, so a decision taken on that
// earlier copy would give a different result in these rows.
TEST(ManyNodes, WhatLiesInASectorIsDecidedOnTheRecordAsAnotherNodeLeftIt) {
    const SectorCase cases[] = {
        {"money taken by another node is not taken twice",
         dusty_with([](RosterEntry&) {}),
         {},
         [](SectorRecord& r) { r.money_here = 0; },
         {"P"},
         "\r\n There is no money in the sector to Pick Up!!!\r\n",
         [](const SectorRecord& r, const RosterEntry& soldier) {
             EXPECT_EQ(r.money_here, 0);
             // Had P gone by the 120 the sector held at the start, he would now have 220.
             EXPECT_EQ(soldier.money, " 100");
         }},
        {"a soldier parked by another node stays beside this one",
         dusty_with([](RosterEntry&) {}),
         {},
         [](SectorRecord& r) { r.occupants[0] = "BOB"; },
         {},
         "",
         [](const SectorRecord& r, const RosterEntry&) {
             EXPECT_EQ(r.occupants[0].trimmed(), "BOB");
             // BOB has taken the first place, so DUSTY must go into the next one instead of over
             // him.
             EXPECT_EQ(r.occupants[1].trimmed(), "DUSTY");
         }},
        {"a mine set here and money dropped there both stay",
         dusty_with([](RosterEntry& e) { e.landmines = " 1"; }),
         {},
         [](SectorRecord& r) { r.money_here = 500; },
         {"B"},
         " You have placed a LANDMINE in this Sector!\r\n",
         [](const SectorRecord& r, const RosterEntry& soldier) {
             EXPECT_EQ(r.landmine.trimmed(), "YES");
             EXPECT_EQ(r.landmine_owner.trimmed(), "DUSTY");
             // The 500 replaced the 120 stored at the start. Writing back the sector as first
             // read, with only the mine added, would bring the 120 back.
             EXPECT_EQ(r.money_here, 500);
             EXPECT_EQ(soldier.landmines, " 0");
         }},
        {"a mine another node set first refuses this one",
         dusty_with([](RosterEntry& e) { e.landmines = " 1"; }),
         {},
         [](SectorRecord& r) {
             r.landmine = "YES";
             r.landmine_owner = "BOB";
         },
         {"B"},
         "\r\nYOU ALREADY SET A LANDMINE HERE!\r\n\r\n",
         [](const SectorRecord& r, const RosterEntry& soldier) {
             EXPECT_EQ(r.landmine_owner.trimmed(), "BOB");
             // A refused mine is not used up: the count stays at 1, where the row above ends at 0.
             EXPECT_EQ(soldier.landmines, " 1");
         }},
        {"guards another node left while the question was asked keep the sector",
         dusty_with([](RosterEntry& e) { e.mercenaries = " 5"; }),
         {"G"},
         [](SectorRecord& r) {
             // Arrives between G and the answer 2, so the sector was still without guards when the
             // question was asked.
             r.guards = 3;
             r.guard_owner = "BOB";
         },
         {"2"},
         "?2\r\n\r\nSorry! Opponents Warriors are already here!\r\n\r\n",
         [](const SectorRecord& r, const RosterEntry& soldier) {
             EXPECT_EQ(r.guards, 3);
             EXPECT_EQ(r.guard_owner.trimmed(), "BOB");
             // Posting two guards would have left him 3; the refusal leaves the 5.
             EXPECT_EQ(soldier.mercenaries, " 5");
         }},
        {"an enterprise another node re-opened while the menu was shown costs nothing",
         roster_entry("DUSTY", "JOE CALLER", 20000, 1),
         {"E"},
         [](SectorRecord& r) {
             r.industry = "Oil Well";
             r.industry_owner = "BOB";
         },
         {"2"},
         "re-open? 2\r\n\r\n SORRY BUT THERE IS ALREADY A RESTORED INDUSTRY IN THIS SECTOR.\r\n",
         [](const SectorRecord& r, const RosterEntry& soldier) {
             EXPECT_EQ(r.industry.trimmed(), "Oil Well");
             EXPECT_EQ(r.industry_owner.trimmed(), "BOB");
             // The choice is refused before anything is paid, so the full 20000 is still there.
             EXPECT_EQ(soldier.money, " 20000");
             EXPECT_EQ(soldier.industries, " 0");
         }},
    };
    for (const SectorCase& test : cases) {
        SCOPED_TRACE(test.what);
        PlayingCall session(test.soldier);
        SectorRecord sector = blank_sector(1);
        sector.money_here = 120;
        session.game.put_sector(sector);
        for (const std::string& line : test.typed_before) {
            session.type(line);
        }
        session.meanwhile([&] {
            // Reads the record afresh and alters only some of its fields, so whatever the call has
            // stored in sector 1 by then is kept.
            SectorRecord changed = session.game.sector(1);
            test.other_node(changed);
            session.game.put_sector(changed);
        });
        for (const std::string& line : test.typed_after) {
            session.type(line);
        }
        session.quit();
        session.play();
        EXPECT_NE(session.received_text().find(test.shown), std::string::npos);
        test.check(session.game.sector(1), session.game.roster().at(0));
    }
}

// A trap in DUSTY's sector, and what sets it off and what it does when he is the one.
struct TrapCase {
    const char* what;
    std::function<void(SectorRecord&)> lay;
    // CAL's node sets the trap off on the record as the file holds it: false when it is gone.
    std::function<bool(SectorRecord&)> other_springs;
    std::string strikes;  // what the caller reads when the trap strikes him
    // The records expected in SANDMYRE.NEW when the trap strikes DUSTY. When CAL sets it off the
    // file must stay empty, since his part here writes no news.
    std::vector<TextFileRecord> news;
};

// Disarms the mine if there still is one. The result tells the test whether CAL was the one
// struck, and is also what the update callback returns.
bool spring_landmine(SectorRecord& record) {
    if (record.landmine.trimmed() == "NO") {
        return false;
    }
    record.landmine = "NO";
    record.landmine_owner = "";
    return true;
}

// Serves gas and missile alike, since both lie in the `hazard` field and leave NONE behind.
bool take_hazard(SectorRecord& record) {
    if (record.hazard.trimmed() == "NONE") {
        return false;
    }
    record.hazard = "NONE";
    return true;
}

// Runs each trap twice, with CAL first and with DUSTY first, and requires exactly one of them to
// be struck.
TEST(ManyNodes, ATrapTwoSoldiersComeUponAtOnceStrikesOneOfThem) {
    const TrapCase cases[] = {
        {"a landmine",
         [](SectorRecord& r) {
             r.landmine = "YES";
             r.landmine_owner = "MINER";
         },
         spring_landmine, " BOOOOMMM!! A Landmine went off that was placed by MINER!!",
         landmine_news("12-22-2026", "DUSTY", "MINER")},
        {"a gas attack", [](SectorRecord& r) { r.hazard = "GAS"; }, take_hazard,
         " UH OH, incoming GAS!", hazard_news("12-22-2026", "DUSTY", "GAS ATTACK")},
        {"a S.C.U.D. missile", [](SectorRecord& r) { r.hazard = "SCUD"; }, take_hazard,
         " It lands and you are blown up!", hazard_news("12-22-2026", "DUSTY", "SCUD")},
    };
    for (const TrapCase& trap : cases) {
        for (const bool other_first : {true, false}) {
            SCOPED_TRACE(std::string(trap.what) + (other_first ? ", CAL first" : ", DUSTY first"));
            PlayingCall session;
            SectorRecord sector = blank_sector(1);
            trap.lay(sector);
            session.game.put_sector(sector);
            bool other_sprang = false;
            // Opens the desert file for itself and through the plain file system, as a second node
            // would. Its operations therefore stay out of the session's recorded list, which the
            // hook below reads.
            const auto other_node = [&] {
                DesertFile desert =
                    DesertFile::open(GameDirectory(session.game.path(), posix_file_system()));
                desert.update(1, [&](SectorRecord& record) {
                    other_sprang = trap.other_springs(record);
                    return other_sprang;
                });
            };
            if (other_first) {
                // Between the call's read of the sector to show it (its first read of the desert)
                // and its decision: once that read has let go of the record's lock.
                FaultyFileSystem& files = session.platform.files;
                files.after_each([&files, &other_node,
                                  desert = session.game.file("SANDMYRE.DAT").string(), read = false,
                                  done = false](std::size_t number) mutable {
                    // Operations are numbered from one, the list from zero.
                    const FileOperation& operation = files.operations()[number - 1];
                    if (done || operation.path != desert) {
                        return;
                    }
                    if (operation.name == "pread") {
                        read = true;
                    } else if (read && operation.name == "lock range") {
                        // A range lock taken ahead of the first `pread` is passed over because
                        // `read` is still false; the next one after it is the release. Setting
                        // `done` keeps CAL from acting twice.
                        done = true;
                        other_node();
                    }
                });
            } else {
                // At the call's next wait, after the sector was shown.
                session.meanwhile(other_node);
            }
            session.type("");  // the hazard's screen, or an empty command
            session.quit();
            session.play();

            const bool struck_here =
                session.received_text().find(trap.strikes) != std::string::npos;
            // One of the two and not both; the next line then ties the outcome to who came first.
            EXPECT_NE(struck_here, other_sprang);
            EXPECT_EQ(struck_here, !other_first);
            EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
                      struck_here ? trap.news : std::vector<TextFileRecord>{});
            const SectorRecord after = session.game.sector(1);
            // The trap is gone in either order, and DUSTY stands in the sector whether it struck
            // him or not.
            EXPECT_EQ(after.landmine.trimmed(), "NO");
            EXPECT_EQ(after.hazard.trimmed(), "NONE");
            EXPECT_EQ(after.occupants[0].trimmed(), "DUSTY");
        }
    }
}

}  // namespace
}  // namespace sandmyre::testing
