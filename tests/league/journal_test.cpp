// The journal: an export sends what changed (a score for a soldier new or changed, one for a
// soldier gone), or a snapshot when one is due; only the news after the mark, even once the
// news was trimmed; and the journal follows the packets sent.
#include <gtest/gtest.h>

#include "league/journal.h"
#include "tests/league/sample_packets.h"

namespace sandmyre::testing {
namespace {

league::Journal journal_after_day(std::uint64_t day) {
    league::Journal journal;
    journal.incarnation = incarnation(1);
    journal.next_seq = 20;
    journal.day = day;
    journal.date = "12-07-2026";
    journal.snapshot_day = 5;
    journal.soldiers = {{"BOB", {"BOB", 10, 1, true}}, {"DUSTY", {"DUSTY", 20, 2, true}}};
    return journal;
}

std::vector<std::string> events_of(const std::vector<league::LeagueEvent>& events) {
    std::vector<std::string> shown;
    for (const league::LeagueEvent& event : events) {
        std::string text = std::to_string(event.seq) + " ";
        switch (event.kind) {
            case league::EventKind::score:
                text += (event.score.alive ? "score " : "gone ") + event.score.alias;
                break;
            case league::EventKind::snapshot:
                text += "snapshot of " + std::to_string(event.soldiers.size());
                break;
            case league::EventKind::news:
                text += "news " + event.news;
                break;
            default:
                text += "heartbeat";
        }
        shown.push_back(text);
    }
    return shown;
}

// The headlines of a list, offered one after another as a news file's are.
league::NewHeadlines chosen_from(const league::Journal& journal,
                                 const std::vector<league::Headline>& news) {
    return league::new_headlines(journal, [&](const league::HeadlineSink& each) {
        for (const league::Headline& headline : news) {
            each(headline);
        }
    });
}

TEST(Journal, AnExportSendsOnlyWhatChanged) {
    const league::Journal journal = journal_after_day(7);
    const std::vector<league::SoldierScore> now = {
        {"DUSTY", 25, 2, true}, {"ANN", 5, 1, true}, {"BOB", 10, 1, true}};
    const league::ExportDay day = league::export_day(journal, "12-08-2026", 7);
    EXPECT_EQ(day.day, 8u);
    EXPECT_FALSE(day.snapshot_due);
    EXPECT_EQ(events_of(league::export_events(journal, now, {{"12-08-2026 NEWS", 101}}, day, {})),
              (std::vector<std::string>{"20 score ANN", "21 score DUSTY", "22 news 12-08-2026 NEWS",
                                        "23 heartbeat"}));
    EXPECT_EQ(events_of(league::export_events(journal, {{"DUSTY", 20, 2, true}}, {}, day, {})),
              (std::vector<std::string>{"20 gone BOB", "21 heartbeat"}));
}

TEST(Journal, ASnapshotIsDueEverySoManyDaysAndOnTheFirstExport) {
    const std::vector<league::SoldierScore> now = {{"DUSTY", 20, 2, true}, {"dusty", 99, 2, true}};
    EXPECT_TRUE(league::export_day(journal_after_day(11), "12-12-2026", 7).snapshot_due);
    EXPECT_FALSE(league::export_day(journal_after_day(10), "12-11-2026", 7).snapshot_due);
    league::Journal first;
    first.incarnation = incarnation(1);
    const league::ExportDay day = league::export_day(first, "12-01-2026", 7);
    EXPECT_EQ(day.day, 1u);
    EXPECT_TRUE(day.snapshot_due);
    // Two soldiers of one alias: the first of the roster, the richer, is the one.
    const std::vector<league::LeagueEvent> events = league::export_events(first, now, {}, day, {});
    ASSERT_EQ(events_of(events), (std::vector<std::string>{"1 snapshot of 1", "2 heartbeat"}));
    EXPECT_EQ(events[0].soldiers[0].wealth, 20);
    // A second export on the same day keeps the day.
    EXPECT_EQ(league::export_day(journal_after_day(7), "12-07-2026", 7).day, 7u);
}

TEST(Journal, OnlyTheNewsAfterTheMarkGoesOut) {
    league::Journal journal = journal_after_day(7);
    journal.news_mark = "12-07-2026 B";
    journal.news_mark_day = 100;
    const std::vector<league::Headline> news = {
        {"12-06-2026 A", 99}, {"12-07-2026 B", 100}, {"12-07-2026 C", 100}, {"12-08-2026 D", 101}};
    const auto texts = [](const std::vector<league::Headline>& headlines) {
        std::vector<std::string> shown;
        shown.reserve(headlines.size());
        for (const league::Headline& headline : headlines) {
            shown.push_back(headline.text);
        }
        return shown;
    };
    const league::NewHeadlines all = chosen_from(journal, news);
    EXPECT_EQ(texts(all.chosen()), (std::vector<std::string>{"12-07-2026 C", "12-08-2026 D"}));
    EXPECT_EQ(all.newest()->text, "12-08-2026 D");
    // The news trimmed up to the mark: what is of a later day goes out, nothing sent twice.
    const std::vector<league::Headline> trimmed = {{"12-07-2026 C", 100}, {"12-08-2026 D", 101}};
    EXPECT_EQ(texts(chosen_from(journal, trimmed).chosen()),
              std::vector<std::string>{"12-08-2026 D"});
    journal.news_mark.clear();
    std::vector<league::Headline> many(league::most_headlines_a_run + 5, {"X", 1});
    many.back().text = "LAST";
    const std::vector<league::Headline> sent = chosen_from(journal, many).chosen();
    EXPECT_EQ(sent.size(), league::most_headlines_a_run);
    EXPECT_EQ(sent.back().text, "LAST");
}

TEST(Journal, FollowsThePacketsSentAndReadsBack) {
    league::Journal journal = journal_after_day(7);
    const league::Packet packet = packet_of("ALPHA", incarnation(1),
                                            {score(20, "ANN", 5), score(21, "BOB", 10, false),
                                             news(22, "12-08-2026 NEWS"), heartbeat(23, {})});
    league::Packet dated = packet;
    dated.header.day = 8;
    league::apply_own_packet(journal, dated, 101);
    EXPECT_EQ(journal.next_seq, 24u);
    EXPECT_EQ(journal.day, 8u);
    EXPECT_EQ(journal.news_mark, "12-08-2026 NEWS");
    EXPECT_EQ(journal.news_mark_day, 101);
    EXPECT_EQ(journal.soldiers.size(), 2u);
    EXPECT_FALSE(journal.soldiers.contains("BOB"));
    // A packet the journal has followed already changes nothing.
    const league::Journal followed = journal;
    league::apply_own_packet(journal, dated, 0);
    EXPECT_EQ(journal, followed);
    EXPECT_EQ(league::read_journal(league::journal_text(journal)), journal);
    EXPECT_FALSE(league::read_journal("incarnation 1.aaaaaaaaaaaaaaaa\n"));
}

}  // namespace
}  // namespace sandmyre::testing
