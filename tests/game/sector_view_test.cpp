// The sector view, moving along roads with the low-turn warnings, and the traps: landmines,
// S.C.U.D. missiles and gas.
#include <gtest/gtest.h>

#include "door/caller_output.h"
#include "game/sector_view.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// Checks what a caller sees and what the game's files hold afterwards, mostly by playing a whole
// call. A test stores its sector records, queues the lines to be typed and then calls play(),
// which runs that script; the received text, the roster and the sectors are examined after it.
// Everything queued has to come before play(), and a script that should end normally closes with
// quit(), while the lost-carrier test ends with signal() instead. The road text is checked by a
// direct call, and the parameterised suites run one script over a table of rows.
TEST(RoadText, DropsTheMissingRoads) {
    // The comma belongs to the slot and not to the gap between two roads: slots one to three print
    // one after their road, slot four does not. So 45 in slot two keeps its comma although nothing
    // follows it.
    EXPECT_EQ(road_text_of(sector_with_roads(1, {12, 45, 0, 0})), " 12, 45,");
    // A zero slot prints neither number nor comma. Slot two gives " 7," and slot four gives " 9",
    // which join to " 7, 9".
    EXPECT_EQ(road_text_of(sector_with_roads(1, {0, 7, 0, 9})), " 7, 9");
    EXPECT_EQ(road_text_of(sector_with_roads(1, {0, 0, 0, 0})), "");
    EXPECT_EQ(road_text_of(sector_with_roads(1, {1000, 2, 3, 4})), " 1000, 2, 3, 4");
}

TEST(SectorView, ShowsEveryLineAndHidesTheSoldiersOwnName) {
    // The 100 passed here is the soldier's money. The 100 turns in the expected view come from the
    // session, which gets no turn count of its own here.
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 37));
    SectorRecord sector = sector_with_roads(37, {12, 45, 0, 0});
    sector.last_soldier = "BOB";
    sector.weapon_here = 3;
    sector.money_here = 120;
    sector.depot = "YES";
    // The soldier's own alias stands in the middle slot and in lower case, so hiding it has to
    // ignore case and must not leave a second separator between ANN and CAL.
    sector.occupants = {FixedText<30>("ANN"), FixedText<30>("dusty"), FixedText<30>("CAL")};
    sector.industry = "Oil Well";
    sector.industry_owner = "ANN";
    sector.guards = 4;
    sector.guard_owner = "CAL";
    session.game.put_sector(sector);
    session.quit();
    session.play();
    // Names are printed at the full width of their 30-character field. BOB, ANN and CAL have three
    // letters each, which leaves 27 blanks.
    const std::string pad30 = std::string(27, ' ');
    // One unbroken search string fixes the order of the lines as well as their text. The other
    // paddings follow the same sum: "Oil Well" is 8 + 22 = 30 and the depot's YES is 3 + 17 = 20.
    // Numbers carry a blank in the sign's place, hence two blanks before 100, 120 and 4.
    EXPECT_NE(session.received_text().find("\r\n YOUR NOW IN SECTOR # 37\r\n\r\n"
                                           " # OF TURNS REMAINING TODAY =  100\r\n"
                                           " LAST SOLDIER HERE: BOB" +
                                           pad30 +
                                           "\r\n"
                                           " ROAD(S) TO OTHER SECTORS =>  12, 45,\r\n"
                                           " WEAPON(S) HERE: Bazooka\r\n"
                                           " MONEY IN SECTOR:  120\r\n"
                                           " SUPPLY DEPOT HERE => YES" +
                                           std::string(17, ' ') +
                                           "\r\n"
                                           " OTHER SOLDIERS IN SECTOR => ANN , CAL\r\n"
                                           " DESERT INDUSTRY HERE: Oil Well" +
                                           std::string(22, ' ') +
                                           "\r\n"
                                           " INDUSTRY OWNER IS : ANN" +
                                           pad30 +
                                           "\r\n"
                                           " SOLDIERS GUARDING SECTOR:  4\r\n"
                                           " OWNER OF SOLDIERS IS: CAL" +
                                           pad30 + "\r\n"),
              std::string::npos);
    // The blanked slot reached the file when the soldier parked there at the end.
    EXPECT_EQ(session.game.sector(37).occupants[1].trimmed(), "DUSTY");
}

TEST(SectorView, SingleOccupantInSlotTwoHasNoSeparatorAndStrangeWeaponsShowNone) {
    PlayingCall session;
    SectorRecord sector = blank_sector(1);
    // Slot one stays blank, so a separator printed by slot position, and not by whether a name was
    // already shown, would put a stray " , " before BOB.
    sector.occupants[1] = "BOB";
    // Weapon number 12 has no name to show, and the view must print NONE for it and carry on.
    sector.weapon_here = 12;
    session.game.put_sector(sector);
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find(" WEAPON(S) HERE: NONE\r\n"), std::string::npos);
    EXPECT_NE(session.received_text().find(" OTHER SOLDIERS IN SECTOR => BOB\r\n"),
              std::string::npos);
}

// One row is one typed destination from sector 1, whose single road leads to 12. The message also
// selects the branch of the test: empty means the soldier must arrive, anything else is the
// refusal he must read.
struct MoveCase {
    const char* name;
    std::string entry;
    int sector_after;
    std::string message;  // empty for a move that happens
};

class MoveEntries : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveEntries, MoveOnlyAlongARoad) {
    PlayingCall session;
    // The two sectors are joined in both directions, and sector 12 needs a record of its own
    // because the move ends with its view.
    session.game.put_sector(sector_with_roads(1, {12, 0, 0, 0}));
    session.game.put_sector(sector_with_roads(12, {1, 0, 0, 0}));
    session.type("M");
    session.type(GetParam().entry);
    session.quit();
    session.play();
    const std::vector<RosterEntry> roster = session.game.roster();
    // The roster keeps numbers as text with a leading blank, so sector 12 is compared as " 12".
    EXPECT_EQ(roster.at(0).sector, " " + std::to_string(GetParam().sector_after));
    const std::string text = session.received_text();
    if (GetParam().message.empty()) {
        EXPECT_NE(text.find(" YOUR NOW IN SECTOR # 12"), std::string::npos);
        EXPECT_NE(text.find(" # OF TURNS REMAINING TODAY =  99"), std::string::npos);
        // Leaving a sector writes the leaver's name into it, so sector 1 must name DUSTY after he
        // has gone to 12.
        EXPECT_EQ(session.game.sector(1).last_soldier.trimmed(), "DUSTY");
    } else {
        EXPECT_NE(text.find(GetParam().message), std::string::npos);
        // The one view is the one shown when play starts. A refused move goes back to the prompt
        // without printing the sector again.
        EXPECT_EQ(count_of(text, " YOUR NOW IN SECTOR #"), 1u);
    }
}

// Entries are compared by value, so "12.0" and " 12" both find road 12. An empty entry must not
// count as 0, or it would match the unused road slots. "00012" is also worth 12, but its five
// characters are refused earlier, with a differently worded message; "12.0" with four passes.
INSTANTIATE_TEST_SUITE_P(
    Entries, MoveEntries,
    ::testing::Values(MoveCase{"Plain", "12", 12, ""}, MoveCase{"WithPoint", "12.0", 12, ""},
                      MoveCase{"LeadingBlank", " 12", 12, ""},
                      MoveCase{"EmptyNeverMatchesAMissingRoad", "", 1, "\r\n Improper move!!!\r\n"},
                      MoveCase{"NoSuchRoad", "13", 1, "\r\n Improper move!!!\r\n"},
                      MoveCase{"FiveDigits", "00012", 1, "Improper Move!\r\n\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Moves, RoadsOutsideTheDesertLeadNowhere) {
    PlayingCall session;
    // Sector 1 really lists 2000 as a road, so matching the entry against the roads is not enough:
    // the destination must also be a sector of the desert.
    session.game.put_sector(sector_with_roads(1, {2000, 0, 0, 0}));
    session.type("M");
    session.type("2000");
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find(" Improper move!!!"), std::string::npos);
    // After the refusal the call still runs to its normal end through Q, so no attempt to read
    // sector 2000 has broken it off.
    EXPECT_EQ(session.call.progress.exit_reason, ExitReason::game_complete);
}

TEST(Moves, WarningsAtTwentyTenFiveAndOneThenOutOfTurns) {
    // Starting at 21 puts the soldier one turn above the first limit, so the very first move
    // brings him to 20 and sets off that warning.
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1), "21");
    session.game.put_sector(sector_with_roads(1, {2, 0, 0, 0}));
    session.game.put_sector(sector_with_roads(2, {1, 0, 0, 0}));
    // Even moves go to sector 2 and odd ones back to 1. Moves 0 to 20 spend the 21 turns, and
    // since 20 is even the last paid move ends in sector 2. Moves 21 and 22 are the two that find
    // no turns left.
    for (int move = 0; move < 23; ++move) {
        session.type("M");
        // The last two tries go back towards sector 1, which is a road from sector 2.
        session.type(move < 21 && move % 2 == 0 ? "2" : "1");
    }
    session.quit();
    session.play();
    const std::string text = session.received_text();
    const std::size_t twenty = text.find("\r\nWarning! You only have 20 turns left today!\r\n\r\n");
    const std::size_t ten = text.find("\r\nWarning! You only have 10 turns left today!\r\n\r\n");
    const std::size_t five = text.find("\r\nWarning! You only have 5 turns left today!\r\n\r\n");
    const std::size_t one = text.find("\r\nWarning! You only have 1 turn left today!\r\n\r\n");
    // The order checks rely on npos being the largest value: a missing warning for 10 or 5 turns
    // fails the comparison with its successor. A missing last one would pass there, and the count
    // of four below catches it. That count also rules out warnings at other numbers, such as 0.
    ASSERT_NE(twenty, std::string::npos);
    EXPECT_LT(twenty, ten);
    EXPECT_LT(ten, five);
    EXPECT_LT(five, one);
    EXPECT_EQ(count_of(text, "Warning!"), 4u);
    // 21 moves use the turns up; the 22nd and 23rd find none and leave the soldier in place.
    EXPECT_EQ(count_of(text, "\r\nYou are out of turns for today!!!\r\n\r\n"), 2u);
    EXPECT_EQ(session.game.roster().at(0).sector, " 2");
}

TEST(Moves, OutOfTurnsMoveChangesNothing) {
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1), "0");
    // The road to sector 2 is open, so the lack of turns is the one thing that can stop this move.
    session.game.put_sector(sector_with_roads(1, {2, 0, 0, 0}));
    session.type("M");
    session.type("2");
    session.type("R");
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find("You are out of turns for today!!!"), std::string::npos);
    EXPECT_NE(session.received_text().find(
                  " YOUR NOW IN SECTOR # 1\r\n\r\n # OF TURNS REMAINING TODAY =  0"),
              std::string::npos);
    EXPECT_EQ(session.game.roster().at(0).sector, " 1");
}

// The caller holds XOFF during a move while output piles up, and the host hangs up (SIGHUP): the
// door notices when a print finds no room and it waits for the line. Each run leaves another
// amount of room, so that print falls at another point of the move: before it, in it or in the
// new sector's view. In it is the warning of 20 turns, printed after the soldier was given his
// new sector and before that sector was read, while the record in memory is still the one left.
// Whatever the moment, each record keeps its own number, roads and contents.
TEST(Moves, ALostCarrierDuringAMoveLeavesEachSectorItsOwnRecord) {
    // Gives every compared field a value that differs between the two sectors: sector 1 holds road
    // 2, money 111, weapon 1 and OWNER 1, sector 2 holds road 1, money 222, weapon 2 and OWNER 2.
    // If one record were saved under the other's number, the comparison would show it.
    const auto sector_holding = [](int number, std::int16_t road, std::int16_t money) {
        SectorRecord record = sector_with_roads(number, {road, 0, 0, 0});
        record.money_here = money;
        record.weapon_here = static_cast<std::int16_t>(number);
        record.industry = "Oil Well";
        record.industry_owner = "OWNER " + std::to_string(number);
        return record;
    };
    const SectorRecord left = sector_holding(1, 2, 111);
    const SectorRecord destination = sector_holding(2, 1, 222);
    // Proves that the loop reached the moment it is about. Without it the test could pass with
    // every run ending before or after the critical print.
    bool ended_mid_move = false;
    for (std::size_t room = 1; room <= 64; ++room) {
        SCOPED_TRACE(room);
        // With 21 turns the move leaves 20, which makes the warning print in the middle of the
        // move. A larger count would print nothing there and the critical moment would not occur.
        PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1), "21");
        session.game.put_sector(left);
        session.game.put_sector(destination);
        session.type("M");
        session.refuse_output();
        // This step runs during play(), after M has been typed and output refused, and before the
        // destination is read. It captures the session and the loop's room by reference, which
        // holds because play() is called in the same pass. With room 1 the buffer lacks a single
        // byte of output_send_size.
        session.meanwhile([&] {
            // What a longer XOFF would have left waiting: room for `room` bytes more.
            session.call.line.caller_output.pending.assign(output_send_size - room, '.');
        });
        session.type("2");
        session.signal();
        session.play();

        EXPECT_EQ(session.call.progress.exit_reason, ExitReason::carrier_lost);
        // This pair of values marks the middle of a move: the soldier already belongs to sector 2
        // while the record in memory is still that of sector 1. One run in this state is enough.
        ended_mid_move = ended_mid_move || (session.call.records.sector_number == 1 &&
                                            session.call.records.soldier.sector == 2);
        for (const SectorRecord& laid : {left, destination}) {
            // Parking the soldier and leaving a sector rightly change the last soldier and the
            // occupants, so those two fields are taken from the original before the whole record
            // is compared. Whatever else differs is a mistake.
            SectorRecord stored = session.game.sector(laid.sector_no);
            stored.last_soldier = laid.last_soldier;
            stored.occupants = laid.occupants;
            EXPECT_EQ(stored, laid) << "sector " << laid.sector_no;
        }
        // Either sector is a correct end, depending on when the line was lost. The roster decides
        // which, and the sectors must agree with it.
        const int parked_in = session.game.roster().at(0).sector == " 2" ? 2 : 1;
        EXPECT_EQ(session.game.sector(parked_in).occupants[0].trimmed(), "DUSTY");
        // 3 - parked_in names the other sector, 2 for 1 and 1 for 2. The soldier must not stand in
        // both.
        EXPECT_TRUE(session.game.sector(3 - parked_in).occupants[0].blank());
    }
    EXPECT_TRUE(ended_mid_move);
}

TEST(Traps, LandmineTakesTenTurnsToZeroAndIsReported) {
    // The move costs one of the 11 turns and leaves 10. The mine takes 25, but the count stops at
    // 0 and does not become -15, although message and news both speak of 25.
    PlayingCall session(roster_entry("DUSTY", "JOE CALLER", 100, 1), "11");
    session.game.put_sector(sector_with_roads(1, {2, 0, 0, 0}));
    SectorRecord mined = sector_with_roads(2, {1, 0, 0, 0});
    mined.landmine = "YES";
    mined.landmine_owner = "BOB";
    session.game.put_sector(mined);
    session.type("M");
    session.type("2");
    session.type("R");
    session.quit();
    session.play();
    EXPECT_NE(session.received_text().find(
                  "\r\n BOOOOMMM!! A Landmine went off that was placed by BOB!!\r\n"
                  " You lose 25 turns!!!\r\n"),
              std::string::npos);
    EXPECT_NE(session.received_text().find(" # OF TURNS REMAINING TODAY =  0"), std::string::npos);
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
              (std::vector<TextFileRecord>{
                  {"12-22-2026  DUSTY WAS BLOWN UP BY A LANDMINE SET BY BOB AND LOST 25 TURNS!!!",
                   "15"}}));
    // A mine goes off once: the flag returns to NO and the owner is cleared, so the next visitor
    // finds nothing.
    EXPECT_EQ(session.game.sector(2).landmine.trimmed(), "NO");
    EXPECT_TRUE(session.game.sector(2).landmine_owner.blank());
}

TEST(Traps, OwnLandmineNeverGoesOff) {
    PlayingCall session;
    // The mine lies where DUSTY starts, so no move is needed to meet it. His alias as the owner
    // must keep it quiet and also leave it armed for others.
    SectorRecord mined = blank_sector(1);
    mined.landmine = "YES";
    mined.landmine_owner = "DUSTY";
    session.game.put_sector(mined);
    session.quit();
    session.play();
    EXPECT_EQ(session.received_text().find("BOOOOMMM"), std::string::npos);
    EXPECT_EQ(session.game.sector(1).landmine.trimmed(), "YES");
}

// One row sets the hazard in the soldier's sector and what he carries against it, then says what
// he sees, keeps and has reported about him. Every row starts with 5 turns and 300 in cash.
struct HazardCase {
    const char* name;
    std::string hazard;
    int patriots;
    int gas_masks;
    std::string screen;
    std::string message;
    // May be negative: unlike the landmine, these hazards do not stop at zero, so 5 turns less 20
    // gives -15.
    int turns_after;
    double money_after;
    std::string news;  // empty: nothing reported
};

class Hazards : public ::testing::TestWithParam<HazardCase> {};

TEST_P(Hazards, StrikeOnceAndAreCleared) {
    const HazardCase& hazard = GetParam();
    RosterEntry soldier = roster_entry("DUSTY", "JOE CALLER", 300, 1);
    // Money in the bank beside the 300 in hand shows that a strike empties the purse and leaves
    // the account alone.
    soldier.bank = " 500";
    soldier.patriots = " " + std::to_string(hazard.patriots);
    soldier.gas_masks = " " + std::to_string(hazard.gas_masks);
    PlayingCall session(soldier, "5");
    SectorRecord sector = blank_sector(1);
    sector.hazard = hazard.hazard;
    session.game.put_sector(sector);
    session.type("");  // the pause after the hazard's screen (an empty command when none comes)
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    if (!hazard.screen.empty()) {
        EXPECT_NE(text.find(hazard.screen), std::string::npos);
    }
    EXPECT_NE(text.find(hazard.message), std::string::npos);
    const RosterEntry after = session.game.roster().at(0);
    // The row's amount is used just to tell an emptied purse from an untouched one; the kept
    // amount is the 300 from the start.
    EXPECT_EQ(after.money, hazard.money_after == 0 ? " 0" : " 300");
    EXPECT_EQ(after.bank, " 500");
    // The hazard is cleared in every case, whether it struck, was fended off or is of an unknown
    // kind.
    EXPECT_EQ(session.game.sector(1).hazard.trimmed(), "NONE");
    if (hazard.news.empty()) {
        // The news file is created by the first report, so its absence shows that a fended-off or
        // unknown hazard reported nothing.
        EXPECT_FALSE(session.game.exists("SANDMYRE.NEW"));
    } else {
        EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
                  (std::vector<TextFileRecord>{{hazard.news, "12"}}));
    }
    // A positive number has a blank where a negative one has its sign: 5 turns read "=  5" and -15
    // turns read "= -15".
    EXPECT_NE(text.find(" # OF TURNS REMAINING TODAY = " +
                        std::string(hazard.turns_after < 0 ? "" : " ") +
                        std::to_string(hazard.turns_after)),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Hazards,
    ::testing::Values(
        HazardCase{"ScudWithoutPatriot", "SCUD", 0, 0, "<SCREEN4.ASC>",
                   " It lands and you are blown up! You should have bought a Patriot!\r\n"
                   " You live but lose 20 turns and all non-banked money!\r\n\r\n",
                   -15, 0, "12-22-2026  DUSTY ENCOUNTERED A SCUD AND LOST MONEY AND 20 TURNS!!!"},
        HazardCase{"ScudWithPatriot", "SCUD", 1, 0, "<SCREEN4.ASC>",
                   " Your Patriot Missle ingites and intercepts the S.C.U.D!\r\n", 5, 300, ""},
        HazardCase{"GasWithoutMask", "GAS", 0, 0, "<SCREEN6.ASC>",
                   "\r\n UH OH, incoming GAS!\r\n The Gas chokes you up! You should have bought "
                   "some Gas Masks!\r\n",
                   -15, 0,
                   "12-22-2026  DUSTY ENCOUNTERED A GAS ATTACK AND LOST MONEY AND 20 TURNS!!!"},
        HazardCase{"GasWithMask", "GAS", 0, 2, "<SCREEN6.ASC>",
                   " You grab your Gas Mask and continue the war!\r\n", 5, 300, ""},
        HazardCase{"UnknownHazardIsClearedSilently", "FIRE", 0, 0, "", " YOUR NOW IN SECTOR # 1", 5,
                   300, ""}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Traps, ReprintShowsTheRecordInMemoryWithoutReadingTheFile) {
    RosterEntry soldier = roster_entry("DUSTY", "JOE CALLER", 300, 1);
    // With the mask the attack does no harm, but its screen still pauses the call, and that pause
    // gives the script a moment to change the file.
    soldier.gas_masks = " 1";
    PlayingCall session(soldier);
    SectorRecord sector = blank_sector(1);
    sector.hazard = "GAS";
    session.game.put_sector(sector);
    session.type("");  // the gas attack's screen
    // Changes the stored sector while the door already holds its own copy. Should the reprint read
    // the file again, the 999 would appear on the screen.
    session.meanwhile([&] {
        SectorRecord changed = session.game.sector(1);
        changed.money_here = 999;
        session.game.put_sector(changed);
    });
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    // R repeats the view but not the trap, so the gas arrives once while the money line is printed
    // twice, both times with the 0 from memory.
    EXPECT_EQ(count_of(text, " UH OH, incoming GAS!"), 1u);
    EXPECT_EQ(count_of(text, " MONEY IN SECTOR:  0\r\n"), 2u);
    EXPECT_EQ(text.find("999"), std::string::npos);
}

}  // namespace
}  // namespace sandmyre::testing
