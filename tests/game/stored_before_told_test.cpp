// Whatever the game tells the caller has been changed and stored before it is printed: the host
// hangs up in the middle of each such print, and the day the closing stores holds the change.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "door/exit_reason.h"
#include "tests/game/playing.h"

namespace sandmyre::testing {
namespace {

// The common starting point of the cases: $100 and army 1. The variants below change a single
// field, so a difference in the stored entry comes from the event under test.
RosterEntry dusty() {
    return armed_soldier("DUSTY", "JOE CALLER", 100, 1);
}

// Each helper that starts from this blank record stores a whole sector 1, so a second such helper
// in the same case would replace what the first one planted.
SectorRecord sector_one() {
    return blank_sector(1);
}

// A day without news may have no file at all, so existence is checked before the records are read.
// A missing file then counts as "not reported" and fails the expectation normally.
bool news_holds(const PlayingCall& session, std::string_view event) {
    return session.game.exists("SANDMYRE.NEW") &&
           std::ranges::any_of(session.game.text_records("SANDMYRE.NEW"),
                               [&](const TextFileRecord& record) {
                                   return record.text.find(event) != std::string::npos;
                               });
}

// Names in a sector record are compared without their padding and as a whole, so an alias that
// merely contains the wanted one does not count.
bool occupies(const SectorRecord& sector, std::string_view alias) {
    return std::ranges::any_of(sector.occupants,
                               [&](const auto& occupant) { return occupant.trimmed() == alias; });
}

// One print the line is lost in: how the call gets there, and what the stored day must hold.
struct LostWhileTold {
    // Becomes the last part of the test's name, so it must be unique among the cases and hold only
    // letters, digits or underscores.
    const char* name;
    RosterEntry soldier;
    std::string daily_turns;
    std::function<void(PlayingCall&)> set_up;  // the game, the dice and the typing
    std::string told;
    std::function<void(const PlayingCall&)> expect_stored;
    // A line lost while the call closes leaves the ending as it was.
    ExitReason ending = ExitReason::carrier_lost;
};

// GoogleTest finds this overload through the argument's namespace and prints the case's name in
// its messages instead of the raw bytes of the struct.
void PrintTo(const LostWhileTold& lost, std::ostream* out) {
    *out << lost.name;
}

class StoredBeforeTold : public ::testing::TestWithParam<LostWhileTold> {};

// The order matters: the game files, dice and typed lines must be in place before the call is
// played, and the hang-up is tied to a text rather than to a moment. What is then read back is the
// stored day, not the state in memory.
TEST_P(StoredBeforeTold, TheDayStoredHoldsWhatTheLostPrintTold) {
    const LostWhileTold& lost = GetParam();
    PlayingCall session(lost.soldier, lost.daily_turns);
    lost.set_up(session);
    session.hang_up_while_printing(lost.told);
    session.play();
    // If the text never appeared, the line was never lost and the stored day would prove nothing
    // about the order of storing and telling. The test therefore stops here and names the text it
    // waited for.
    ASSERT_TRUE(session.platform.signals.raised()) << "never printed: " << lost.told;
    EXPECT_EQ(session.call.progress.exit_reason, lost.ending);
    lost.expect_stored(session);
}

// Each draw of the dice: from 1 to k, this value.
void will_draw(PlayingCall& session, std::initializer_list<std::pair<int, int>> draws) {
    // The draws are handed over in the order listed, so a list must follow the order in which the
    // game throws its dice, including the repeated throws from the same range.
    for (const auto& [k, value] : draws) {
        session.platform.random.will_draw(k, value);
    }
}

// BOB, of another army, sleeps in sector 1. DUSTY's 3 mercenaries and Bazooka (strength 100)
// fight his 3 and Bayonette Knife (60): one blow taken, four given.
void battle_to_be_won(PlayingCall& session) {
    // This replaces the soldier the case was built with. The last two numbers are the mercenaries
    // and the weapon, and the fourth is the army, which must differ from BOB's for him to be an
    // enemy.
    session.roster[0] = armed_soldier("DUSTY", "JOE CALLER", 100, 1, 3, 3);
    session.roster.push_back(armed_soldier("BOB", "BOB CALLER", 250, 2, 3, 1));
    SectorRecord sector = sector_one();
    // BOB needs both his roster entry and a place among the occupants. An occupant without an
    // entry is treated as one who has left the war, as the GHOST cases show.
    sector.occupants[0] = "BOB";
    session.game.put_sector(sector);
    // The blows, then 3 / 4 of the winner's mercenaries lost, 2 of the loser's, $2000 for the kill.
    will_draw(session, {{8, 2}, {8, 3}, {8, 7}, {8, 5}, {8, 1}, {3, 3}, {3, 2}, {5, 3}});
    for (const char* line : {"F", "", "Y", "1", "2"}) {
        session.type(line);
    }
}

// A soldier's money and mercenaries as the roster holds them, in its order.
struct Holdings {
    std::string alias;
    std::string money;
    std::string mercenaries;
    friend bool operator==(const Holdings&, const Holdings&) = default;
};

void PrintTo(const Holdings& held, std::ostream* out) {
    *out << held.alias << ":" << held.money << ":" << held.mercenaries;
}

// The roster's order is kept on purpose: comparing the whole list also checks who is ranked above
// whom after the battle.
std::vector<Holdings> holdings(const PlayingCall& session) {
    std::vector<Holdings> held;
    for (const RosterEntry& entry : session.game.roster()) {
        held.push_back({entry.alias, entry.money, entry.mercenaries});
    }
    return held;
}

void battle_won_stored(const PlayingCall& session) {
    // DUSTY's money is his own 100, BOB's 250 and 2000 for the kill, together 2350. His losses are
    // 3 / 4 in whole numbers, which is 0, so he keeps all 3 mercenaries, while BOB loses 2 of his
    // 3.
    EXPECT_EQ(holdings(session),
              (std::vector<Holdings>{{"DUSTY", " 2350", " 3"}, {"BOB", " 0", " 1"}}));
    // The beaten soldier must be gone from the sector as well, or he could be met there again
    // after the lost line.
    EXPECT_FALSE(occupies(session.game.sector(1), "BOB"));
    EXPECT_TRUE(news_holds(session, "DUSTY DEFEATED BOB"));
}

// DUSTY's 3 mercenaries (strength 40) against BOB's 8 (65): two heavy blows taken.
void battle_to_be_lost(PlayingCall& session) {
    // The casualty draws below use ranges of 3 and 8, matching the two mercenary counts here.
    // Whoever changes a count has to change its draw too.
    session.roster[0] = armed_soldier("DUSTY", "JOE CALLER", 100, 1, 3);
    session.roster.push_back(armed_soldier("BOB", "BOB CALLER", 50, 2, 8));
    SectorRecord sector = sector_one();
    sector.occupants[0] = "BOB";
    session.game.put_sector(sector);
    // The blows, then 2 of the loser's mercenaries lost, 8 / 4 of the winner's, $500 for the kill.
    will_draw(session, {{8, 4}, {8, 8}, {3, 2}, {8, 8}, {5, 1}});
    for (const char* line : {"F", "", "Y", "2"}) {
        session.type(line);
    }
}

void battle_lost_stored(const PlayingCall& session) {
    // BOB ends with his own 50, DUSTY's 100 and 500 for the kill, together 650, and with 8 - 8 / 4
    // = 6 mercenaries. DUSTY keeps 3 - 2 = 1. BOB was added to the roster second but is stored
    // first, since he is now the richer.
    EXPECT_EQ(holdings(session),
              (std::vector<Holdings>{{"BOB", " 650", " 6"}, {"DUSTY", " 0", " 1"}}));
    EXPECT_TRUE(news_holds(session, "BOB"));
}

// No command is typed to set the hazard off: it strikes as the call begins in sector 1, and the
// empty line answers its pause.
void put_hazard(PlayingCall& session, std::string_view hazard) {
    SectorRecord sector = sector_one();
    sector.hazard = hazard;
    session.game.put_sector(sector);
    session.type("");  // the pause after the hazard's screen
}

RosterEntry with_gas_mask() {
    RosterEntry entry = dusty();
    entry.gas_masks = " 1";
    return entry;
}

RosterEntry with_landmine() {
    RosterEntry entry = dusty();
    entry.landmines = " 1";
    return entry;
}

RosterEntry with_a_tank() {
    RosterEntry entry = dusty();
    entry.weapon = " 5";
    return entry;
}

// The amount is taken as stored text, so the caller must pass it with its leading blank, as in "
// 300".
RosterEntry with_cash(std::string_view money) {
    RosterEntry entry = dusty();
    entry.money = money;
    return entry;
}

// Sector 1 holds what is to be picked up: $500 and a Bazooka, beside a depot.
void riches_lying_here(PlayingCall& session) {
    SectorRecord sector = sector_one();
    sector.money_here = 500;
    sector.weapon_here = 3;
    sector.depot = "YES";
    session.game.put_sector(sector);
}

void enterprise_of(PlayingCall& session, std::string_view owner) {
    SectorRecord sector = sector_one();
    sector.industry = "Oil Well";
    sector.industry_owner = owner;
    session.game.put_sector(sector);
}

// The entry is looked up by the caller's real name, not by position, because storing the day can
// reorder the roster. If it is missing, the failure is recorded and an empty entry returned, so
// the remaining checks still run without reading past the end.
RosterEntry own_entry(const PlayingCall& session) {
    for (const RosterEntry& entry : session.game.roster()) {
        if (entry.real_name == "JOE CALLER") {
            return entry;
        }
    }
    ADD_FAILURE() << "no entry of JOE CALLER";
    return {};
}

INSTANTIATE_TEST_SUITE_P(
    EachChangeTold, StoredBeforeTold,
    ::testing::Values(
        LostWhileTold{"ALandmineGoingOff", dusty(), "100",
                      [](PlayingCall& session) {
                          SectorRecord sector = sector_one();
                          sector.landmine = "YES";
                          // BOB has no roster entry in this case, so the name in the news must
                          // come from the sector record itself.
                          sector.landmine_owner = "BOB";
                          session.game.put_sector(sector);
                      },
                      " BOOOOMMM!! ",
                      [](const PlayingCall& session) {
                          EXPECT_TRUE(news_holds(session, "BLOWN UP BY A LANDMINE SET BY BOB"));
                          // The mine is used up by the explosion. Were this stored after the
                          // print, a caller who dropped the line would leave a live mine behind.
                          EXPECT_EQ(session.game.sector(1).landmine.trimmed(), "NO");
                      }},
        LostWhileTold{"AMissileWithoutAPatriot", with_cash(" 300"), "100",
                      [](PlayingCall& session) { put_hazard(session, "SCUD"); },
                      " THE ENEMY HAS LAUNCHED A S.C.U.D. MISSILE RIGHT AT YOU!",
                      [](const PlayingCall& session) {
                          // Without a Patriot the whole $300 is lost, and the hazard is cleared
                          // from the sector in the same stored day.
                          EXPECT_EQ(own_entry(session).money, " 0");
                          EXPECT_TRUE(news_holds(session, "SCUD"));
                          EXPECT_EQ(session.game.sector(1).hazard.trimmed(), "NONE");
                      }},
        LostWhileTold{"GasStoppedByAMask", with_gas_mask(), "100",
                      [](PlayingCall& session) { put_hazard(session, "GAS"); },
                      " UH OH, incoming GAS!",
                      [](const PlayingCall& session) {
                          // The mask is spent, from 1 to 0, and the $100 stay untouched: both
                          // halves of the exchange must be stored together.
                          EXPECT_EQ(own_entry(session).gas_masks, " 0");
                          EXPECT_EQ(own_entry(session).money, " 100");
                      }},
        LostWhileTold{"AMoveWithoutTurnsLeft", dusty(), "0",
                      [](PlayingCall& session) {
                          // The road runs both ways between sectors 1 and 2, so the move is
                          // refused for want of turns and not for want of a road.
                          session.game.put_sector(sector_with_roads(1, {2, 0, 0, 0}));
                          session.game.put_sector(sector_with_roads(2, {1, 0, 0, 0}));
                          session.type("M");
                          session.type("2");
                      },
                      "You are out of turns for today!!!",
                      [](const PlayingCall& session) {
                          // A refusal must leave no trace: the soldier's own sector and the
                          // occupants of both sectors have to agree that he never left.
                          EXPECT_EQ(own_entry(session).sector, " 1");
                          EXPECT_TRUE(occupies(session.game.sector(1), "DUSTY"));
                          EXPECT_FALSE(occupies(session.game.sector(2), "DUSTY"));
                      }},
        LostWhileTold{"ABattleWonAtItsLastBlow", dusty(), "100", battle_to_be_won, " YOU WIN !! ",
                      battle_won_stored},
        LostWhileTold{"ABattleWonWhileItsMoneyIsTold", dusty(), "100", battle_to_be_won,
                      " Money you took from them = ", battle_won_stored},
        LostWhileTold{"ABattleLostAtItsLastBlow", dusty(), "100", battle_to_be_lost,
                      " YOU LOSE THE BATTLE!!!!", battle_lost_stored},
        LostWhileTold{"ABattleLostWhileItsMoneyIsTold", dusty(), "100", battle_to_be_lost,
                      " Money they took from you = ", battle_lost_stored},
        LostWhileTold{"AnEnterpriseWhoseOwnerLeftTheWar", dusty(), "100",
                      [](PlayingCall& session) {
                          // GHOST is in no roster, so there is no owner to fight and the
                          // enterprise passes to DUSTY at once. His count, the sector's owner and
                          // the news must all hold this before he is told.
                          enterprise_of(session, "GHOST");
                          session.type("T");
                      },
                      " THAT SOLDIER IS NO LONGER IN THE WAR!",
                      [](const PlayingCall& session) {
                          EXPECT_EQ(own_entry(session).industries, " 1");
                          EXPECT_EQ(session.game.sector(1).industry_owner.trimmed(), "DUSTY");
                          EXPECT_TRUE(news_holds(session, "DUSTY"));
                      }},
        LostWhileTold{"AnOpponentWhoLeftTheWar", dusty(), "100",
                      [](PlayingCall& session) {
                          SectorRecord sector = sector_one();
                          sector.occupants[0] = "GHOST";
                          session.game.put_sector(sector);
                          session.type("F");
                          session.type("");
                      },
                      " THAT SOLDIER IS NO LONGER IN THE WAR!",
                      [](const PlayingCall& session) {
                          // The name without a roster entry is struck from the sector, so it is
                          // not offered as an opponent again.
                          EXPECT_FALSE(occupies(session.game.sector(1), "GHOST"));
                      }},
        LostWhileTold{"MoneyPickedUpBesideAWeapon", dusty(), "100",
                      [](PlayingCall& session) {
                          riches_lying_here(session);
                          session.type("P");
                      },
                      " YOU GRAB ",
                      [](const PlayingCall& session) {
                          // The line is lost while the money is announced, yet the Bazooka must be
                          // stored too: 100 + 500 = 600 on hand, weapon 3, and both gone from the
                          // sector.
                          EXPECT_EQ(own_entry(session).money, " 600");
                          EXPECT_EQ(own_entry(session).weapon, " 3");
                          EXPECT_EQ(session.game.sector(1).money_here, 0);
                          EXPECT_EQ(session.game.sector(1).weapon_here, 0);
                      }},
        LostWhileTold{"AWeaponSoldForTheOneLyingHere", with_a_tank(), "100",
                      [](PlayingCall& session) {
                          riches_lying_here(session);
                          session.type("P");
                          session.type("");   // an empty answer sells
                          session.type("Y");  // the offer accepted
                      },
                      "SOLD!!!! YOU NOW HAVE ON HAND $",
                      [](const PlayingCall& session) {
                          EXPECT_EQ(own_entry(session).weapon, " 3");
                          // The sum is his own 100, the 500 lying here and 5000 for the old
                          // weapon. The new weapon must already be in his hands, or the lost line
                          // would leave him paid but unarmed.
                          EXPECT_EQ(own_entry(session).money, " 5600");
                          EXPECT_EQ(session.game.sector(1).weapon_here, 0);
                      }},
        LostWhileTold{
            "APocketSearched", dusty(), "100",
            [](PlayingCall& session) {
                // The stored money must then be 100 + 20 = 120.
                session.platform.random.will_draw(5, 2);  // $20
                session.type("O");
            },
            " You search the pants pockets of a fallen soldier and find ",
            [](const PlayingCall& session) { EXPECT_EQ(own_entry(session).money, " 120"); }},
        LostWhileTold{"ALandmineSet", with_landmine(), "100",
                      [](PlayingCall& session) { session.type("B"); }, " You have placed a ",
                      [](const PlayingCall& session) {
                          // The mine leaves the soldier's stock and appears in the sector under
                          // his name in the same stored day, so it is neither lost nor doubled.
                          EXPECT_EQ(own_entry(session).landmines, " 0");
                          EXPECT_EQ(session.game.sector(1).landmine_owner.trimmed(), "DUSTY");
                      }},
        LostWhileTold{
            "AThrowOfTheDiceWon", with_cash(" 500"), "100",
            [](PlayingCall& session) {
                // A bet of 100 on the number that is thrown, 3, pays ten times the stake on top of
                // what he has: 500 + 1000 = 1500.
                session.type("H");
                session.type("");  // the club screen's pause
                session.type("100");
                session.platform.random.will_draw(6, 3);
                session.type("3");
            },
            "YOU WON! AT 10 TO ONE ODDS YOU GRAB $",
            [](const PlayingCall& session) { EXPECT_EQ(own_entry(session).money, " 1500"); }},
        LostWhileTold{"TheDayItself", dusty(), "100",
                      [](PlayingCall& session) {
                          // Here the caller leaves in the regular way after moving $40 to the
                          // bank, so the line is lost during the closing itself. The stored day
                          // must still show 100 - 40 = 60 on hand, 40 in the bank and a new date
                          // of last play.
                          for (const char* line : {"W", "D", "40", "Q", ""}) {
                              session.type(line);
                          }
                      },
                      "Updating Records...",
                      [](const PlayingCall& session) {
                          EXPECT_EQ(own_entry(session).money, " 60");
                          EXPECT_EQ(own_entry(session).bank, " 40");
                          EXPECT_NE(own_entry(session).last_played, "01-01-2026");
                      },
                      ExitReason::game_complete}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

}  // namespace
}  // namespace sandmyre::testing
