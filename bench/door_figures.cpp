// door_figures: what the real door costs the machine, figure by figure, each beside the reference
// measured in the same run and the door's own target. make bench runs it; --quick takes fewer
// rounds and shorter waits; --only GROUP measures one group; --document FILE also writes the
// table into FILE between its markers.
// A missed target is printed, never an error; a figure that cannot be measured is.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <string>
#include <string_view>

#include <sys/resource.h>

#include "bench/figures.h"
#include "bench/process_readings.h"
#include "bench/release_build.h"
#include "platform/file_replacement.h"
#include "platform/files.h"

namespace {

using namespace sandmyre::bench;

constexpr std::string_view table_begins = "<!-- door_figures: the table from here -->";
constexpr std::string_view table_ends = "<!-- door_figures: to here -->";

struct Options {
    BenchSettings settings;
    std::string only;  // a group's name; empty for all
    std::string document;
};

struct Group {
    std::string name;
    std::function<std::vector<FigureRow>(const BenchSettings&, const BenchGame&)> figures;
};

const std::vector<Group>& groups() {
    static const std::vector<Group> all = {
        {"start-up", start_up_figures}, {"day", day_figures},
        {"echo", echo_figures},         {"saves", save_figures},
        {"idle", idle_figures},         {"many-doors", many_doors_figures},
        {"nodes", node_figures},        {"growth", growth_figures},
        {"league", league_figures},
    };
    return all;
}

std::string usage() {
    std::string text = "usage: door_figures [--quick] [--only GROUP] [--document FILE]; groups:";
    for (const Group& group : groups()) {
        text += " " + group.name;
    }
    return text;
}

Options options_of(int argc, char** argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        if (argument == "--quick") {
            options.settings.quick = true;
        } else if (argument == "--document" && index + 1 < argc) {
            options.document = argv[++index];
        } else if (argument == "--only" && index + 1 < argc) {
            options.only = argv[++index];
        } else {
            throw std::runtime_error(usage());
        }
    }
    const auto named = [&](const Group& group) { return group.name == options.only; };
    if (!options.only.empty() && std::none_of(groups().begin(), groups().end(), named)) {
        throw std::runtime_error(usage());
    }
    return options;
}

// 250 doors hold three descriptors each in the bench: more than the usual soft limit allows.
void raise_descriptor_limit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_NOFILE, &limit);
    }
}

void measure(FigureTable& table, const Group& group, const BenchSettings& settings,
             const BenchGame& game) {
    const char* name = group.name.c_str();
    std::fprintf(stderr, "door_figures: measuring %s\n", name);
    const Clock::time_point start = Clock::now();
    try {
        table.add(group.figures(settings, game));
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "door_figures: %s not measured: %s\n", name, failure.what());
        table.add(not_measured(group.name, failure.what()));
    }
    std::fprintf(stderr, "door_figures: %s took %.0f s\n", name, milliseconds_since(start) / 1000);
}

// The performance document, read before the run, so that one without the table's markers fails
// at once and not after minutes of measuring.
class Document {
  public:
    explicit Document(std::string path) : path_(std::move(path)) {
        std::ifstream file(path_, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        contents_ = text.str();
        table_from_ = contents_.find(table_begins);
        table_to_ = contents_.find(table_ends);
        if (!file || table_from_ == std::string::npos || table_to_ == std::string::npos ||
            table_to_ < table_from_) {
            throw std::runtime_error(path_ + " does not hold the table's markers");
        }
        table_from_ += table_begins.size();
    }

    void write_table(const std::string& block) const {
        std::string contents = contents_;
        // Blank lines around the table, so that Markdown ends it before the closing marker.
        contents.replace(table_from_, table_to_ - table_from_, "\n" + block + "\n");
        sandmyre::replace_file(sandmyre::posix_file_system(), path_, contents);
    }

  private:
    std::string path_;
    std::string contents_;
    std::size_t table_from_ = 0;
    std::size_t table_to_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
    try {
        const Options options = options_of(argc, argv);
        const BenchSettings& settings = options.settings;
        const std::optional<Document> document =
            options.document.empty() ? std::nullopt : std::optional<Document>(options.document);
        raise_descriptor_limit();
        const std::string heading = "Figures of " + std::string(release_build_note) + " on " +
                                    machine_description() + ", load average " +
                                    format_number(load_average()) + " at the start, " +
                                    (settings.quick ? "quick run" : "full run") + ".\n";
        const BenchGame game;
        FigureTable table;
        for (const Group& group : groups()) {
            if (options.only.empty() || group.name == options.only) {
                measure(table, group, settings, game);
            }
        }
        const std::string block = heading + "\n" + table.markdown();
        std::printf("\n%s\n%d of the door's targets missed.\n", block.c_str(), table.misses());
        if (document) {
            document->write_table(block);
        }
        return table.complete() ? 0 : 1;
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "door_figures: %s\n", failure.what());
        return 1;
    }
}
