// Fighting: the choice of an opponent and the refusals of F, battles won, lost and fled, the
// battle menu's restart, the take-over of an enterprise, and an opponent who has left the game.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "tests/game/playing.h"
#include "tests/game/turns_shown.h"

namespace sandmyre::testing {
namespace {

// Scripts whole calls around a small roster and sector, then checks what the caller read, the news
// file and the stored records. Soldiers, sector and random draws are put in place and the typed
// lines queued before play() or run() consumes them, so a step belongs where the game will ask for
// it. Expected blows, losses and money follow from the scripted draws and from the starting
// strengths, which fit 25 + 5 for each mercenary + 20 times the weapon number. State that quitting
// could change is captured by a meanwhile() step queued between the battle and Q.
constexpr std::string_view menu =
    " What do you wish to do?\r\n"
    " 1. Attack or Continue Attack\r\n"
    " 2. Fight to Finish (Non-Stop Til theres a winner!)\r\n"
    " 3. Retreat (End Battle)\r\n"
    " => ";

// Fills the three slots by position, so an empty string leaves a gap exactly where a test wants
// one. The position matters: occupants are offered for battle in slot order.
SectorRecord occupied_sector(std::array<std::string_view, 3> occupants) {
    SectorRecord sector = blank_sector(1);
    for (std::size_t slot = 0; slot < occupants.size(); ++slot) {
        sector.occupants[slot] = occupants[slot];
    }
    return sector;
}

// F and the pause after screen 3.
void fight(PlayingCall& session) {
    session.type("F");
    // The empty line answers the pause. Left out, the pause would take the next queued answer and
    // the rest of the script would shift by one question.
    session.type("");
}

// One way for F to end without a battle: who stands in the sector, what the caller answers, and
// the text he then reads.
struct RefusalCase {
    const char* name;
    // Without a value the sector stays as PlayingCall made it and the check of the opponent's
    // stored entry is skipped.
    std::optional<RosterEntry> occupant;
    // Lines typed after screen 3; empty where the refusal comes before any question.
    std::vector<std::string> answers;
    // Must run right up to the next prompt, because the test appends the line break and the start
    // of the prompt to it.
    std::string message;
};

class FightRefusals : public ::testing::TestWithParam<RefusalCase> {};

// Plays one refusal from F to the next prompt. It must cost one turn, write no news and leave the
// opponent's entry equal to the one put in, whatever the reason for it.
TEST_P(FightRefusals, SpendTheTurnAndFightNoBattle) {
    const RefusalCase& refusal = GetParam();
    PlayingCall session;
    if (refusal.occupant) {
        // DUSTY is already entry 0 of the roster, so the opponent becomes entry 1, where the check
        // after the call looks for him.
        session.roster.push_back(*refusal.occupant);
        session.game.put_sector(occupied_sector({refusal.occupant->alias, "", ""}));
    }
    fight(session);
    for (const std::string& answer : refusal.answers) {
        session.type(answer);
    }
    // The refusal returns to the prompt without a sector view, and it is the sector view that
    // shows the turns. R brings one up.
    session.type("R");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    EXPECT_NE(text.find("<screen3.asc>"), std::string::npos);
    EXPECT_NE(text.find(refusal.message + "\r\n Your Command"), std::string::npos);
    // 100 turns less the one spent by F, even for the caller who declines. The leading blank
    // belongs to the number's text form.
    EXPECT_EQ(last_turns_shown(text), " 99");
    EXPECT_EQ(text.find(" The fight is On!!!"), std::string::npos);
    // A battle's opening news record would have created this file, so its absence shows that no
    // battle was begun.
    EXPECT_FALSE(session.game.exists("SANDMYRE.NEW"));
    if (refusal.occupant) {
        EXPECT_EQ(session.game.roster().at(1), *refusal.occupant);
    }
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
}

// DUSTY is in army 1 without mercenaries. Sharing army 1 gives the first refusal with an opponent;
// four mercenaries against none gives the next. With none on either side the question is reached,
// where NO is not taken as N and the question is put again. The names become part of the test
// names, so googletest needs them to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Cases, FightRefusals,
    ::testing::Values(
        RefusalCase{
            "NoOneHere", std::nullopt, {}, "\r\n THERE IS NO ONE ELSE HERE TO FIGHT!\r\n\r\n"},
        RefusalCase{"SameArmy",
                    armed_soldier("BOB", "BOB CALLER", 50, 1),
                    {},
                    "\r\n You belong to the same army as they do! \r\n"
                    " If you wish to fight them you will need to change armies!!\r\n\r\n"},
        RefusalCase{"NoMercenariesAgainstMercenaries",
                    armed_soldier("BOB", "BOB CALLER", 50, 2, 4),
                    {},
                    "\r\n You don't have any mercenaries and they do! Go get some!\r\n\r\n"},
        RefusalCase{"Declined",
                    armed_soldier("BOB", "BOB CALLER", 50, 2, 0, 2),
                    {"NO", "N"},
                    "\r\n YOU WISH TO FIGHT: BOB\r\n"
                    "                    Mercenaries =  0\r\n"
                    "                    Weapon = M-1 Rifle\r\n"
                    "                    Money  =  50\r\n"
                    "\r\n (Y/N) => NO\r\n"
                    "\r\n (Y/N) => N\r\n"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Fight, TwoOccupantsAreOfferedInSlotOrderUntilAValidChoice) {
    PlayingCall session;
    session.roster.push_back(armed_soldier("BOB", "BOB CALLER", 50, 2));
    session.roster.push_back(armed_soldier("CAL", "CAL CALLER", 70, 2));
    // The first slot is empty on purpose: the list must number the soldiers it shows, BOB as 1 and
    // CAL as 2, and not their slots.
    session.game.put_sector(occupied_sector({"", "BOB", "CAL"}));
    fight(session);
    // 3 is past the end of the list, 0 is before it and the empty line is no number; each of them
    // shows the list again. Only the 2 goes on, to CAL.
    for (const char* choice : {"3", "0", "", "2"}) {
        session.type(choice);
    }
    session.type("N");
    session.quit();
    session.play();
    const std::string text = session.received_text();
    const std::string list =
        " WHICH PERSON DO YOU WISH TO ENGAGE IN BATTLE? \r\n 1. BOB\r\n 2. CAL\r\n => ";
    EXPECT_NE(text.find(list + "3\r\n" + list + "0\r\n" + list + "\r\n" + list + "2\r\n" +
                        "\r\n YOU WISH TO FIGHT: CAL\r\n"),
              std::string::npos);
    // Neither side has mercenaries: the confirmation is asked.
    EXPECT_NE(text.find("                    Money  =  70\r\n\r\n (Y/N) => N\r\n"),
              std::string::npos);
}

// Follows a victory through each record it touches: the transcript, the five news lines, both
// roster entries and the sector. One blow is exchanged singly, the others in a fight to the
// finish, so both menu choices are covered.
TEST(Battle, WonTakesTheMoneyAndTheKillAwardAndLeavesTheSector) {
    PlayingCall session(armed_soldier("DUSTY", "JOE CALLER", 100, 1, 3, 3));
    RosterEntry bob = armed_soldier("BOB", "BOB CALLER", 250, 2, 3, 1);
    // Not used up by the battle: the expected entry is copied from this one and compared whole, so
    // a change to the patriots or the gas masks would fail the test.
    bob.patriots = " 2";
    bob.gas_masks = " 1";
    const RosterEntry cal = armed_soldier("CAL", "CAL CALLER", 40, 3);
    session.roster.push_back(bob);
    session.roster.push_back(cal);
    // The slot says bob and the roster says BOB; the opponent must be found regardless of case.
    session.game.put_sector(occupied_sector({"bob", "CAL", ""}));
    // Strengths 100 and 60: one blow taken, then four given in a fight to the finish.
    for (int blow : {2, 3, 7, 5, 1}) {
        session.platform.random.will_draw(8, blow);
    }
    // The caller's loss is drawn before the opponent's, whoever won. Each draw goes up to that
    // side's number of mercenaries, and the winner loses only the whole part of a quarter of his:
    // 3 / 4 gives 0, while the loser loses the full 2.
    session.platform.random.will_draw(3, 3);  // the winner's 3 mercenaries: 3 / 4 lost
    session.platform.random.will_draw(3, 2);  // the loser's: 2 lost
    session.platform.random.will_draw(5, 3);  // $2000 for the kill
    fight(session);
    for (const char* line : {"1", "Y", "1", "2"}) {
        // 1 chooses BOB from the two soldiers, Y accepts, 1 strikes a single blow and 2 fights on
        // to the end.
        session.type(line);
    }
    std::vector<RosterEntry> roster_after_battle;
    SectorRecord sector_after_battle;
    // Runs in the middle of the call, after the last blow and before Q, since quitting parks DUSTY
    // in the sector. The variables are captured by reference and so have to outlive play().
    session.meanwhile([&] {
        roster_after_battle = session.game.roster();
        sector_after_battle = session.game.sector(1);
    });
    session.quit();
    session.play();

    const std::string text = session.received_text();
    EXPECT_NE(text.find("\r\n YOU WISH TO FIGHT: BOB\r\n"
                        "                    Mercenaries =  3\r\n"
                        "                    Weapon = Bayonette Knife\r\n"
                        "                    Money  =  250\r\n"
                        "\r\n (Y/N) => Y\r\n"
                        "\r\n\r\n The fight is On!!!\r\n\r\n\r\n"
                        " Weapon you own  = Bazooka\r\n"
                        " Weapon they own = Bayonette Knife\r\n"
                        " You have  3 Mercenaries!\r\n"
                        " BOB has  3 Mercenaries!\r\n\r\n\r\n" +
                        std::string(menu) +
                        "1\r\n"
                        "\r\n\r\n The enemy army fights with all its forces inflicting much "
                        "damage!\r\n\r\n" +
                        std::string(menu) +
                        "2\r\n"
                        "\r\n\r\n Your strikes are effective! The enemy starts a retreat!\r\n\r\n"
                        "\r\n"
                        "\r\n\r\n Your Army is awesome in combat! The enemy is staggered by your "
                        "forces!\r\n\r\n"
                        "\r\n"
                        "\r\n\r\n You launch a tremendous air strike! It is effective!\r\n\r\n"
                        "\r\n"
                        "\r\n\r\n You strike hard and fast. Great offensive! \r\n\r\n"
                        "\r\n YOU WIN !! YOU HAVE DEFEATED THE OTHER ARMY!\r\n"
                        "\r\n Mercenary Soldiers you lost  =  0\r\n"
                        " Mercenary Soldiers they lost =  2\r\n\r\n"
                        " Money you took from them =  250\r\n"
                        " You are also awarded  2000 dollars for the kill!\r\n"
                        "\r\n YOUR NOW IN SECTOR # 1\r\n\r\n"
                        " # OF TURNS REMAINING TODAY =  99\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(" OTHER SOLDIERS IN SECTOR => CAL\r\n"), std::string::npos);
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
    // Together with the line above this fixes the exact number of draws: none left over, and none
    // made beyond the script.
    EXPECT_EQ(session.platform.random.unscripted_draws(), 0);
    // A caller at 2400 baud reads the blows as fast as they come.
    EXPECT_EQ(session.platform.input.paused(), std::chrono::milliseconds(0));

    // The opening record is written when the battle starts, the others when it is decided. Their
    // order is part of the expectation, as the vectors are compared element by element.
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
              (std::vector<TextFileRecord>{{"12-22-2026 DUSTY fought BOB !!", "12"},
                                           {"DUSTY DEFEATED BOB AND TOOK  250 DOLLARS!", "15"},
                                           {"DUSTY LOST  0 MERCENARY SOLDIERS!", "15"},
                                           {"BOB LOST  2 MERCENARY SOLDIERS!", "15"},
                                           {"BOB is killed for the day!", "15"}}));

    // Sorted by the wealth before the battle, then both sides stored.
    RosterEntry bob_after = bob;
    // Number fields hold text with a leading blank, so the empty purse is a blank and a zero. He
    // had 3 mercenaries and lost 2.
    bob_after.money = " 0";
    bob_after.mercenaries = " 1";
    // 100 of his own + 250 taken + 2000 for the kill = 2350. His mercenaries stay at 3, as a
    // quarter of the draw came to nothing.
    RosterEntry dusty_after = armed_soldier("DUSTY", "JOE CALLER", 2350, 1, 3, 3);
    dusty_after.last_played = "12-22-2026";
    // BOB comes first although he now has nothing: the places were settled by 250, 100 and 40, and
    // storing the result does not sort again.
    EXPECT_EQ(roster_after_battle, (std::vector<RosterEntry>{bob_after, dusty_after, cal}));
    // The loser's slot is emptied in place. CAL keeps the second slot and does not move up.
    EXPECT_TRUE(sector_after_battle.occupants[0].blank());
    EXPECT_EQ(sector_after_battle.occupants[1].trimmed(), "CAL");
    EXPECT_EQ(sector_after_battle.last_soldier.trimmed(), "DUSTY");
}

// The mirror image of the victory: the caller is beaten, pays all his cash and goes straight back
// to the prompt, still in the call. BOB has the sector's occupants to himself, so no choice is
// asked and Y comes right after screen 3.
TEST(Battle, LostPaysTheOpponentThinsAThirdSoldiersGuardsAndShowsNoSector) {
    PlayingCall session(armed_soldier("DUSTY", "JOE CALLER", 100, 1, 3));
    // Replaces the caller's details with a 9600 baud line, the speed at which the battle pauses
    // between blows.
    session.remote_caller("JOE CALLER", "MONO", "60", "100", "9600");
    RosterEntry bob = armed_soldier("BOB", "BOB CALLER", 50, 2, 8);
    bob.patriots = " 2";
    bob.gas_masks = " 1";
    const RosterEntry cal = armed_soldier("CAL", "CAL CALLER", 40, 3);
    session.roster.push_back(bob);
    session.roster.push_back(cal);
    SectorRecord sector = occupied_sector({"BOB", "", ""});
    sector.guards = 10;
    // The guards belong to CAL, who takes no part in the battle and is not among the occupants.
    sector.guard_owner = "CAL";
    session.game.put_sector(sector);
    // Strengths 40 and 65: two heavy blows taken.
    session.platform.random.will_draw(8, 4);
    // Blows 4 and 8 both fall on the caller. Together they use up his strength of 40, 25 + 3
    // mercenaries * 5.
    session.platform.random.will_draw(8, 8);
    session.platform.random.will_draw(3, 2);  // the loser's 3 mercenaries: 2 lost
    session.platform.random.will_draw(8, 8);  // the winner's 8: 8 / 4 lost
    session.platform.random.will_draw(5, 1);  // $500 for the kill
    fight(session);
    session.type("Y");
    session.type("2");
    std::vector<RosterEntry> roster_after_battle;
    session.meanwhile([&] { roster_after_battle = session.game.roster(); });
    session.quit();
    session.play();

    const std::string text = session.received_text();
    EXPECT_NE(text.find(std::string(menu) +
                        "2\r\n"
                        "\r\n\r\n You have to dig in! Incoming bombs are approaching!\r\n\r\n"
                        "\r\n"
                        "\r\n\r\n You are no match for the strength of the opposition! You "
                        "falter!\r\n\r\n"
                        "\r\n YOU LOSE THE BATTLE!!!!\r\n"
                        "\r\n Mercenary Soldiers you lost  =  2\r\n"
                        " Mercenary Soldiers they lost =  2\r\n\r\n"
                        " They are also awarded  500 dollars for the kill!\r\n"
                        " Money they took from you =  100\r\n"
                        "\r\n Your Command"),
              std::string::npos);
    // The one showing is that from the start of the call; a defeat adds none.
    EXPECT_EQ(count_of(text, " YOUR NOW IN SECTOR #"), 1u);
    // One pause between the two blows of the fight to the finish on a 9600 baud line.
    EXPECT_EQ(session.platform.input.paused(), std::chrono::seconds(1));
    EXPECT_EQ(session.platform.random.draws_left(), 0u);

    // Four records against the five of a victory: no line says that the caller is killed for the
    // day.
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
              (std::vector<TextFileRecord>{{"12-22-2026 DUSTY fought BOB !!", "12"},
                                           {"BOB WHIPPED DUSTY AND TOOK  100 DOLLARS!", "15"},
                                           {"DUSTY LOST  2 MERCENARY SOLDIERS!", "15"},
                                           {"BOB LOST  2 MERCENARY SOLDIERS!", "15"}}));
    RosterEntry bob_after = bob;
    // 50 + 100 taken from DUSTY + 500 for the kill = 650. Of 8 mercenaries 2 are lost, which
    // leaves 6.
    bob_after.money = " 650";
    bob_after.mercenaries = " 6";
    RosterEntry dusty_after = armed_soldier("DUSTY", "JOE CALLER", 0, 1, 1);
    dusty_after.last_played = "12-22-2026";
    EXPECT_EQ(roster_after_battle, (std::vector<RosterEntry>{dusty_after, bob_after, cal}));
    const SectorRecord after = session.game.sector(1);
    // 10 guards become 8, though they are neither fighter's, and CAL remains their owner.
    EXPECT_EQ(after.guards, 8);
    EXPECT_EQ(after.guard_owner.trimmed(), "CAL");
    EXPECT_EQ(after.occupants[0].trimmed(), "BOB");
}

// Any answer but 1, 2 or 3 would be unknown; here it is the empty line. It starts the same battle
// afresh without asking Y or N again, which shows in the strengths, the second opening text and
// the second news record.
TEST(Battle, UnknownMenuAnswerRestartsTheBattleAndRetreatIsReported) {
    PlayingCall session;
    const RosterEntry bob = armed_soldier("BOB", "BOB CALLER", 50, 2);
    session.roster.push_back(bob);
    session.game.put_sector(occupied_sector({"BOB", "", ""}));
    // Both strengths 25: after 10 and then 20 the opponent would be beaten, had the blank
    // answer between the two not restored his strength.
    session.platform.random.will_draw(8, 1);
    // 10 are wiped out by the restart, so this blow of 20 leaves the opponent 5 of his 25 and
    // there is still a battle to retreat from.
    session.platform.random.will_draw(8, 3);
    fight(session);
    for (const char* line : {"Y", "1", "", "1", "3"}) {
        session.type(line);
    }
    std::vector<RosterEntry> roster_after_battle;
    session.meanwhile([&] { roster_after_battle = session.game.roster(); });
    session.quit();
    session.play();

    const std::string text = session.received_text();
    EXPECT_EQ(count_of(text, " The fight is On!!!"), 2u);
    EXPECT_NE(text.find(" You don't have any Mercenaries! \r\n BOB has  0 Mercenaries!\r\n"),
              std::string::npos);
    EXPECT_EQ(text.find("YOU WIN"), std::string::npos);
    // A retreat leads back to the prompt directly, with no sector view in between.
    EXPECT_NE(text.find(std::string(menu) + "3\r\n\r\n\r\n Your Command"), std::string::npos);
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
              (std::vector<TextFileRecord>{{"12-22-2026 DUSTY fought BOB !!", "12"},
                                           {"12-22-2026 DUSTY fought BOB !!", "12"},
                                           {"DUSTY CHICKENED OUT AND RETREATED!", "15"}}));
    // Retreating costs neither money nor mercenaries. Only the date of play differs from the entry
    // DUSTY began with.
    RosterEntry dusty_after = armed_soldier("DUSTY", "JOE CALLER", 100, 1);
    dusty_after.last_played = "12-22-2026";
    EXPECT_EQ(roster_after_battle, (std::vector<RosterEntry>{dusty_after, bob}));
}

// The caller has no entry when the call begins, so his place in the roster is made during the call
// and then moved by the list. The battle must store him under his own entry and BOB under his,
// without doubling or overwriting either.
TEST(Battle, SoldierEnlistedInThisCallIsStoredOnceBesideHisOpponent) {
    DoorSession session;
    const RosterEntry bob = armed_soldier("BOB", "BOB CALLER", 10, 2);
    session.game.write_roster({bob});
    session.game.put_sector(occupied_sector({"BOB", "", ""}));
    session.remote_caller("JOE CALLER");
    // Enlist as DUSTY; the list sorts the richer new soldier ahead of BOB before the fight.
    for (const char* line : {"", "Y", "DUSTY", "1", "N", "L", "", "F", "", "Y", "3"}) {
        // The first five lines enlist him, L and an empty line show the list, F and an empty line
        // open the fight, Y accepts it and 3 retreats.
        session.type(line);
    }
    std::vector<RosterEntry> roster_after_battle;
    session.meanwhile([&] { roster_after_battle = session.game.roster(); });
    session.type("Q");
    session.type("");
    session.type("N");
    session.run();
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW").back().text,
              "DUSTY CHICKENED OUT AND RETREATED!");
    ASSERT_EQ(roster_after_battle.size(), 2u);
    EXPECT_EQ(roster_after_battle.at(0), bob);
    EXPECT_EQ(roster_after_battle.at(1).alias, "DUSTY");
    EXPECT_EQ(roster_after_battle.at(1).real_name, "JOE CALLER");
    // Checked again after the call has ended, as the records are updated on quitting too.
    EXPECT_EQ(session.game.roster().size(), 2u);
}

// A takeover runs through the same battle as F, but the owner is stronger in his own sector and
// the prize is the enterprise. T needs no empty line for a screen, and the turns still stand at
// 100 afterwards.
TEST(TakeOver, OwnerFightsWithABonusAndHisGuardsAndLosesTheEnterprise) {
    PlayingCall session;
    RosterEntry bob = armed_soldier("BOB", "BOB CALLER", 30, 2);
    bob.industries = " 2";
    session.roster.push_back(bob);
    SectorRecord sector = occupied_sector({"BOB", "", ""});
    sector.industry = "Oil Well";
    // Written in small letters while the guards' owner is in capitals; both must be recognised as
    // BOB, or he would lack the bonus or the guards.
    sector.industry_owner = "bob";
    sector.guards = 5;
    sector.guard_owner = "BOB";
    session.game.put_sector(sector);
    // 25 + 5 guards * 5 + 100 for the owner: eight blows of 20 against one's 25.
    for (int blow = 0; blow < 8; ++blow) {
        session.platform.random.will_draw(8, 3);
    }
    // No draw for losses comes before this one: neither side has mercenaries to lose.
    session.platform.random.will_draw(5, 5);  // $100 for the kill
    session.type("T");
    session.type("Y");
    session.type("2");
    session.quit();
    session.play();

    const std::string text = session.received_text();
    EXPECT_NE(
        text.find("T\r\n\r\n\r\n YOU BEGIN THE TAKEOVER!!\r\n\r\n\r\n YOU WISH TO FIGHT: BOB"),
        std::string::npos);
    // The strength to beat is 150. Seven blows of 20 make 140 and leave him standing; the eighth
    // makes 160. Without the guards or the bonus the battle would end sooner.
    EXPECT_EQ(count_of(text, " Your strikes are effective!"), 8u);
    EXPECT_NE(text.find(" You are also awarded  100 dollars for the kill!\r\n"
                        " YOU NOW OWN A NEW INDUSTRY!!!\r\n"
                        "\r\n YOUR NOW IN SECTOR # 1\r\n\r\n"
                        " # OF TURNS REMAINING TODAY =  100\r\n"),
              std::string::npos);
    EXPECT_EQ(session.platform.random.draws_left(), 0u);
    EXPECT_EQ(session.game.text_records("SANDMYRE.NEW"),
              (std::vector<TextFileRecord>{
                  {"12-22-2026 DUSTY attempted a takeover of a BOB Industry!", "12"},
                  {"DUSTY TOOK OVER AN BOB INDUSTRY IN SECTOR  1 !", "15"},
                  {"DUSTY LOST  0 MERCENARY SOLDIERS!", "15"},
                  {"BOB LOST  0 MERCENARY SOLDIERS!", "15"},
                  {"BOB is killed for the day!", "15"}}));
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.industry.trimmed(), "Oil Well");
    // The enterprise keeps its kind and changes hands, while the beaten owner's guards are gone
    // together with their owner's name.
    EXPECT_EQ(after.industry_owner.trimmed(), "DUSTY");
    EXPECT_EQ(after.guards, 0);
    EXPECT_TRUE(after.guard_owner.blank());
    EXPECT_EQ(after.occupants[1].trimmed(), "");
    const std::vector<RosterEntry> roster = session.game.roster();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster.at(0).alias, "DUSTY");
    // 100 + 30 taken + 100 for the kill = 230. One industry moves across, so BOB's 2 become 1 and
    // DUSTY has his first.
    EXPECT_EQ(roster.at(0).money, " 230");
    EXPECT_EQ(roster.at(0).industries, " 1");
    EXPECT_EQ(roster.at(1).money, " 0");
    EXPECT_EQ(roster.at(1).industries, " 1");
}

// GHOST stands in the sector but has no roster entry. Choosing him must end at the prompt and
// clear his slot, without falling back on the values of the soldier looked up before.
TEST(Fight, OpponentGoneFromTheRosterIsNoBattleAndLeavesTheSector) {
    PlayingCall session;
    const RosterEntry bob = armed_soldier("BOB", "BOB CALLER", 50, 2);
    session.roster.push_back(bob);
    session.game.put_sector(occupied_sector({"BOB", "", "GHOST"}));
    // BOB is looked up first, so that a battle against GHOST would have his values to hand.
    fight(session);
    session.type("1");
    session.type("N");
    fight(session);
    session.type("2");
    session.type("R");
    session.quit();
    session.play();

    const std::string text = session.received_text();
    EXPECT_NE(text.find(" 2. GHOST\r\n => 2\r\n"
                        "\r\n THAT SOLDIER IS NO LONGER IN THE WAR!\r\n\r\n"
                        "\r\n Your Command"),
              std::string::npos);
    // The one question is BOB's from the first fight; GHOST is refused before any question is put.
    EXPECT_EQ(count_of(text, " YOU WISH TO FIGHT: "), 1u);
    EXPECT_NE(text.find(" OTHER SOLDIERS IN SECTOR => BOB\r\n"), std::string::npos);
    // Both uses of F cost a turn, the declined one and the one against nobody: 100 - 2 = 98.
    EXPECT_EQ(last_turns_shown(text), " 98");
    EXPECT_FALSE(session.game.exists("SANDMYRE.NEW"));
    const std::vector<RosterEntry> roster = session.game.roster();
    ASSERT_EQ(roster.size(), 2u);
    EXPECT_EQ(roster.at(1), bob);
    const SectorRecord after = session.game.sector(1);
    EXPECT_EQ(after.occupants[0].trimmed(), "BOB");
    EXPECT_EQ(after.occupants[1].trimmed(), "DUSTY");  // parked when he quit
    EXPECT_TRUE(after.occupants[2].blank());
}

}  // namespace
}  // namespace sandmyre::testing
