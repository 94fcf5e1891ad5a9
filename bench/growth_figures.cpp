// Growth: the door and the tool as the game ages. The news grows to 1 MB, 100 MB and 1 GB (1 GB
// in a full run only), events of the last thirty days; at each size the door's start-up and a
// day's CPU time against the same in a game without news, the first page of the news against a
// news file of one page, and sandtool's scores (against the game without news), check and trim
// (against cat reading the news, and writing it) as wall time. And the door's start-up and day in
// a game beside 10,000 other files against the game alone.
#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_day.h"
#include "bench/figures.h"
#include "bench/reference_program.h"
#include "platform/clock.h"
#include "records/text_records.h"
#include "tests/temporary_directory.h"

namespace sandmyre::bench {

namespace {

constexpr int news_days = 30;
constexpr std::size_t megabyte = std::size_t{1024} * 1024;

// The day `days_ago` days before today, as the news dates it.
std::string date_before_today(int days_ago) {
    LocalTime today = SystemClock().local_time();
    const std::chrono::year_month_day date{
        std::chrono::sys_days{std::chrono::year{today.year} /
                              std::chrono::month(static_cast<unsigned>(today.month)) /
                              std::chrono::day(static_cast<unsigned>(today.day))} -
        std::chrono::days{days_ago}};
    today.year = static_cast<int>(date.year());
    today.month = static_cast<int>(static_cast<unsigned>(date.month()));
    today.day = static_cast<int>(static_cast<unsigned>(date.day()));
    return date_text(today);
}

// Appends to the news until it holds `size` bytes, thirty days of fights and retreats, the
// oldest first; flushed, so that no call's flush of the news pays for writing it.
void grow_news(const std::filesystem::path& file, std::uintmax_t size) {
    const std::uintmax_t had = std::filesystem::exists(file) ? std::filesystem::file_size(file) : 0;
    {
        std::ofstream news(file, std::ios::binary | std::ios::app);
        const std::uintmax_t each_day = (size - std::min(size, had)) / news_days + 1;
        for (int day = news_days - 1; day >= 0; --day) {
            const std::string event =
                text_records_file_text(fight_news(date_before_today(day), "ALPHA", "BRAVO")) +
                text_records_file_text(retreat_news("ALPHA"));
            std::string piece;
            while (piece.size() < megabyte) {
                piece += event;
            }
            for (std::uintmax_t written = 0; written < each_day; written += piece.size()) {
                news.write(piece.data(), static_cast<std::streamsize>(piece.size()));
            }
        }
        if (!news) {
            throw std::runtime_error("cannot write " + file.string());
        }
    }
    const int descriptor = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || ::fsync(descriptor) != 0) {
        throw std::runtime_error("cannot flush " + file.string());
    }
    ::close(descriptor);
}

// From the choice of the news to the first page's pause; then the caller hangs up, which
// stores his day.
double first_page_milliseconds(const BenchGame& game) {
    game.restore();
    RemoteDoor door(game);
    enlist(door);
    door.send("N\r");
    door.answer("POSTINGS", "1\r");
    const Clock::time_point asked = Clock::now();
    // The pause after the page, whether it offers more or not.
    if (!door.caller_sees("] to continue")) {
        throw std::runtime_error("the door showed no page of the news");
    }
    const double milliseconds = milliseconds_since(asked);
    door.modem().hang_up();
    if (door.program().wait_for_exit(patience) != 0) {
        throw std::runtime_error("the door did not end the call well");
    }
    return milliseconds;
}

double day_cpu_milliseconds(const BenchGame& game) {
    game.restore();
    RemoteDoor door(game);
    play_day(door);
    return 1000 * cpu_seconds_of(door.program().resources_used());
}

// cat reading the news to `output`, to its end: wall time in milliseconds.
double cat_milliseconds(const std::string& news, const std::string& output) {
    if (output != "/dev/null") {
        std::ofstream(output, std::ios::binary | std::ios::trunc);
    }
    const Clock::time_point start = Clock::now();
    ReferenceProgram cat("/bin/cat", {news}, "/dev/null", output);
    cat.wait();
    return milliseconds_since(start);
}

// sandtool run to its end on a game: wall time in milliseconds.
double sandtool_milliseconds(const BenchGame& game, const std::vector<std::string>& arguments) {
    const Clock::time_point start = Clock::now();
    testing::run_program(SANDTOOL_PROGRAM, arguments, game.path());
    return milliseconds_since(start);
}

// Twenty records of today: a page.
void write_a_page_of_news(const std::filesystem::path& file) {
    std::string page;
    for (int event = 0; event < 10; ++event) {
        page += text_records_file_text(fight_news(date_before_today(0), "ALPHA", "BRAVO")) +
                text_records_file_text(retreat_news("ALPHA"));
    }
    std::ofstream(file, std::ios::binary) << page;
}

std::string size_name(std::uintmax_t size) {
    return size >= 1024 * megabyte ? std::to_string(size / (1024 * megabyte)) + " GB"
                                   : std::to_string(size / megabyte) + " MB";
}

// Start-ups to the first byte and days' CPU of two games, a round at a time.
struct StartsAndDays {
    std::vector<double> start_up_of_one, start_up_of_other, day_of_one, day_of_other;
};

// One round of `timed`: the first of two doors started one after the other starts faster on this
// machine, so each goes first in every other round.
void time_round(int round, const BenchGame& one, const BenchGame& other,
                const std::string& first_byte, StartsAndDays& timed) {
    const bool one_first = round % 2 == 0;
    for (const bool is_one : {one_first, !one_first}) {
        (is_one ? timed.start_up_of_one : timed.start_up_of_other)
            .push_back(start_door(is_one ? one : other, first_byte).first_byte);
    }
    timed.day_of_one.push_back(day_cpu_milliseconds(one));
    timed.day_of_other.push_back(day_cpu_milliseconds(other));
}

// The rows of one size of the news; `plain` is the game without news, `newsy` the game with it,
// `one_page` a game whose news is a page.
std::vector<FigureRow> rows_at(std::uintmax_t size, int rounds, const BenchGame& plain,
                               const BenchGame& newsy, const BenchGame& one_page) {
    const std::string news = newsy.file("SANDMYRE.NEW").string();
    const std::string at = " with " + size_name(size) + " of news";
    const std::string first_byte = welcome_bytes(plain).substr(0, 1);
    StartsAndDays with_and_without;
    std::vector<double> page_with;
    std::vector<double> page_of_one;
    std::vector<double> scores_with;
    std::vector<double> scores_without;
    std::vector<double> check;
    std::vector<double> read_by_cat;
    std::vector<double> trim;
    std::vector<double> copied_by_cat;
    testing::TemporaryDirectory scratch;
    for (int round = 0; round < rounds; ++round) {
        time_round(round, newsy, plain, first_byte, with_and_without);
        page_with.push_back(first_page_milliseconds(newsy));
        page_of_one.push_back(first_page_milliseconds(one_page));
        scores_with.push_back(sandtool_milliseconds(newsy, {"scores"}));
        scores_without.push_back(sandtool_milliseconds(plain, {"scores"}));
        check.push_back(sandtool_milliseconds(newsy, {"check"}));
        read_by_cat.push_back(cat_milliseconds(news, "/dev/null"));
        // Each trim drops the oldest day left.
        trim.push_back(sandtool_milliseconds(
            newsy, {"trim", "--news-days", std::to_string(news_days - 1 - round)}));
        copied_by_cat.push_back(cat_milliseconds(news, (scratch.path() / "copy").string()));
    }
    const bool largest = size >= 1024 * megabyte;
    return {
        compared("start-up" + at + ": exec to the first byte", "ms",
                 with_and_without.start_up_of_one, "without news",
                 with_and_without.start_up_of_other,
                 largest ? std::optional(ratio_at_most(1.1)) : std::nullopt),
        compared("a day" + at + ": CPU time", "ms", with_and_without.day_of_one, "without news",
                 with_and_without.day_of_other,
                 largest ? std::optional(ratio_at_most(1.1)) : std::nullopt),
        compared("the first page of the news" + at, "ms", page_with, "news of one page",
                 page_of_one, ratio_at_most(2)),
        compared("sandtool scores" + at, "ms", scores_with, "without news", scores_without),
        compared("sandtool check" + at, "ms", check, "cat reading the news", read_by_cat),
        compared("sandtool trim" + at + ", a day dropped", "ms", trim, "cat copying the news",
                 copied_by_cat),
    };
}

}  // namespace

// In games of their own, so that no news of the other groups' days counts.
std::vector<FigureRow> growth_figures(const BenchSettings& settings, const BenchGame& /*game*/) {
    const int rounds = settings.quick ? 3 : 5;
    std::vector<std::uintmax_t> sizes = {megabyte, 100 * megabyte};
    if (!settings.quick) {
        sizes.push_back(1024 * megabyte);
    }
    const BenchGame game;
    const BenchGame newsy;
    const BenchGame one_page;
    write_a_page_of_news(one_page.file("SANDMYRE.NEW"));
    std::vector<FigureRow> rows;
    for (const std::uintmax_t size : sizes) {
        grow_news(newsy.file("SANDMYRE.NEW"), size);
        for (FigureRow& row : rows_at(size, rounds, game, newsy, one_page)) {
            rows.push_back(std::move(row));
        }
    }
    const BenchGame crowded;
    for (int file = 0; file < 10'000; ++file) {
        std::ofstream(crowded.file("OTHER" + std::to_string(file) + ".DAT"));
    }
    const std::string first_byte = welcome_bytes(game).substr(0, 1);
    StartsAndDays crowded_and_alone;
    for (int round = 0; round < rounds; ++round) {
        time_round(round, crowded, game, first_byte, crowded_and_alone);
    }
    rows.push_back(compared("start-up beside 10,000 files: exec to the first byte", "ms",
                            crowded_and_alone.start_up_of_one, "the game alone",
                            crowded_and_alone.start_up_of_other));
    rows.push_back(compared("a day beside 10,000 files: CPU time", "ms",
                            crowded_and_alone.day_of_one, "the game alone",
                            crowded_and_alone.day_of_other));
    return rows;
}

}  // namespace sandmyre::bench
