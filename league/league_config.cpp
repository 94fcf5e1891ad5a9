// LEAGUE.CFG read, checked and written.
#include "league/league_config.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <vector>

#include "league/packet.h"
#include "league/signature.h"
#include "platform/files.h"

namespace sandmyre::league {

namespace {

// Turns the text of the settings file into a LeagueConfig, and a LeagueConfig back into text.
// ConfigReader first gathers every line by name, refusing unknown and repeated names, and only
// then are values looked up, converted and checked, so the order of lines in the file does not
// matter. Each value keeps its line number, so that a complaint about it can name the place. Any
// failure throws a LeagueError, and no partly filled settings are returned.
struct Setting {
    std::string value;
    std::size_t line = 0;
};

class ConfigReader {
  public:
    ConfigReader(std::string_view file_name, const std::filesystem::path& game_directory)
        : file_name_(file_name), game_directory_(game_directory) {}

    [[noreturn]] void fail(std::size_t line, const std::string& message) const {
        throw LeagueError{file_name_ + (line == 0 ? "" : ":" + std::to_string(line)) + ": " +
                          message};
    }

    void read(std::string_view bytes) {
        const std::vector<TextLine> lines = text_lines(bytes);
        for (std::size_t at = 0; at < lines.size(); ++at) {
            const std::size_t number = at + 1;
            std::string_view line = lines[at].text;
            const std::size_t start = line.find_first_not_of(" \t");
            // A # starts a comment only as the first character that is not blank; further along it
            // belongs to the value.
            if (start == std::string_view::npos || line[start] == '#') {
                continue;
            }
            // Trailing blanks go before the name is split off, so a name followed only by blanks
            // is reported as wanting a value, and any blank found below has a value after it.
            line = line.substr(start, line.find_last_not_of(" \t") - start + 1);
            const std::size_t blank = line.find_first_of(" \t");
            if (blank == std::string_view::npos) {
                fail(number, "'" + std::string(line) + "' wants a value");
            }
            const std::string name(line.substr(0, blank));
            // The value is the whole rest of the line, inner blanks included, so a path may
            // contain spaces.
            const std::string_view value = line.substr(line.find_first_not_of(" \t", blank));
            if (!known(name)) {
                fail(number, "no setting '" + name + "'");
            }
            // Refused rather than letting the later line win. The lookup of the first line's
            // number adds no entry, as the name is known to be there.
            if (settings_.contains(name)) {
                fail(number, "'" + name + "' is set twice (first on line " +
                                 std::to_string(settings_[name].line) + ")");
            }
            settings_[name] = {std::string(value), number};
        }
    }

    // Null when the file has no such line. The pointer leads into the reader's own map and lasts
    // as long as the reader does.
    const Setting* optional(std::string_view name) const {
        const auto found = settings_.find(std::string(name));
        return found == settings_.end() ? nullptr : &found->second;
    }

    const Setting& required(std::string_view name) const {
        const Setting* setting = optional(name);
        if (setting == nullptr) {
            fail(0, "no '" + std::string(name) + "' line; it is needed");
        }
        return *setting;
    }

    // A relative path is taken from the game directory, an absolute one stays as written.
    std::filesystem::path path(const Setting& setting) const {
        const std::filesystem::path path(setting.value);
        return path.is_absolute() ? path : game_directory_ / path;
    }

    // The fallback is returned as it is; the range applies to a value from the file.
    int number(std::string_view name, int least, int most, int otherwise) const {
        const Setting* setting = optional(name);
        if (setting == nullptr) {
            return otherwise;
        }
        int value = 0;
        const std::string& text = setting->value;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The number must reach the end of the text, so "7x" is refused, as is a value too large
        // for an int, which comes back as an error.
        if (error != std::errc() || end != text.data() + text.size() || value < least ||
            value > most) {
            fail(setting->line, std::string(name) + " is a whole number from " +
                                    std::to_string(least) + " to " + std::to_string(most) +
                                    ", not '" + text + "'");
        }
        return value;
    }

    // One of the words, by its place in the list.
    std::size_t choice(std::string_view name, const std::vector<std::string_view>& words,
                       std::size_t otherwise) const {
        const Setting* setting = optional(name);
        if (setting == nullptr) {
            return otherwise;
        }
        for (std::size_t at = 0; at < words.size(); ++at) {
            if (words[at] == setting->value) {
                return at;
            }
        }
        std::string listed;
        // Joins the words for the message: three give "binkley, filebox or directory", two give
        // "no or yes".
        for (std::size_t at = 0; at < words.size(); ++at) {
            listed += std::string(at == 0                  ? ""
                                  : at + 1 == words.size() ? " or "
                                                           : ", ") +
                      std::string(words[at]);
        }
        fail(setting->line, std::string(name) + " is " + listed + ", not '" + setting->value + "'");
    }

  private:
    // A new setting has to be added here too, or a file that uses it is refused before its value
    // is looked at.
    static bool known(std::string_view name) {
        constexpr std::string_view names[] = {"board",
                                              "address",
                                              "hub",
                                              "key",
                                              "transport",
                                              "outbound",
                                              "outbound-zone",
                                              "flavour",
                                              "inbound",
                                              "inbound-nonsecure",
                                              "accept-nonsecure",
                                              "silent-days",
                                              "dropped-days",
                                              "snapshot-days",
                                              "busy-wait"};
        return std::find(std::begin(names), std::end(names), name) != std::end(names);
    }

    std::string file_name_;
    std::filesystem::path game_directory_;
    std::map<std::string, Setting> settings_;
};

// The place of a word is its value: reading casts the index to the enum, and writing indexes this
// array with the enum. The order must therefore match Transport, and that of the next array
// Flavour.
constexpr std::string_view transport_words[] = {"binkley", "filebox", "directory"};
constexpr std::string_view flavour_words[] = {"normal", "crash", "hold"};

}  // namespace

LeagueConfig read_league_config(std::string_view bytes, std::string_view file_name,
                                const std::filesystem::path& game_directory) {
    ConfigReader reader(file_name, game_directory);
    reader.read(bytes);
    LeagueConfig config;
    config.file_name = file_name;
    const Setting& board = reader.required("board");
    if (!is_board_tag(board.value)) {
        reader.fail(board.line, "a board's tag is 1 to 8 capital letters and digits, not '" +
                                    board.value + "'");
    }
    config.board = board.value;
    const Setting& address = reader.required("address");
    const std::optional<FtnAddress> node = ftn_address_of(address.value);
    if (!node) {
        reader.fail(address.line, "an address is zone:net/node or zone:net/node.point, not '" +
                                      address.value + "'");
    }
    // Set before the outbound zone is read, which falls back to the zone of this address.
    config.address = *node;
    const Setting& hub = reader.required("hub");
    if (!is_board_tag(hub.value)) {
        reader.fail(hub.line, "the hub is a board's tag, not '" + hub.value + "'");
    }
    config.hub = hub.value;
    const Setting& key = reader.required("key");
    config.key_file = reader.path(key);
    // Kept because the key file is opened only later, by code that no longer has the reader but
    // still reports faults at this line.
    config.key_line = key.line;
    // Called only for its error when the line is missing; choice alone would quietly settle on the
    // first word.
    reader.required("transport");
    config.transport = static_cast<Transport>(
        reader.choice("transport", {std::begin(transport_words), std::end(transport_words)}, 0));
    config.outbound = reader.path(reader.required("outbound"));
    config.outbound_zone = reader.number("outbound-zone", 1, 32767, config.address.zone);
    // Without a line this is normal, the first word.
    config.flavour = static_cast<Flavour>(
        reader.choice("flavour", {std::begin(flavour_words), std::end(flavour_words)}, 0));
    config.inbound = reader.path(reader.required("inbound"));
    if (const Setting* nonsecure = reader.optional("inbound-nonsecure")) {
        config.nonsecure_inbound = reader.path(*nonsecure);
    }
    config.accept_nonsecure = reader.choice("accept-nonsecure", {"no", "yes"}, 0) == 1;
    // accept_nonsecure is true only when the file has a line that says yes, so the lookup for its
    // line number finds one.
    if (config.accept_nonsecure && !config.nonsecure_inbound) {
        reader.fail(reader.optional("accept-nonsecure")->line,
                    "accept-nonsecure yes wants an inbound-nonsecure line");
    }
    config.silent_days = reader.number("silent-days", 1, 3650, 3);
    config.dropped_days = reader.number("dropped-days", 1, 3650, 14);
    // Checked on the final values, so a default can clash with a set one: silent-days 20 alone
    // fails against the default 14. The two defaults, 3 and 14, pass, so on failure at least one
    // line exists, and the error names dropped-days if it is there, else silent-days.
    if (config.dropped_days <= config.silent_days) {
        const Setting* dropped = reader.optional("dropped-days");
        reader.fail(dropped != nullptr ? dropped->line : reader.optional("silent-days")->line,
                    "dropped-days must be more than silent-days");
    }
    config.snapshot_days = reader.number("snapshot-days", 1, 365, 7);
    config.busy_wait_seconds = reader.number("busy-wait", 0, 600, 10);
    return config;
}

// Separate from reading the settings, so they can be read without touching the key file; board_key
// calls it before it opens the key.
void check_key_file_mode(FileSystem& file_system, const LeagueConfig& config) {
    if (const std::optional<std::string> problem = key_file_problem(file_system, config.key_file)) {
        throw LeagueError{config.file_name + ":" + std::to_string(config.key_line) + ": " +
                          *problem};
    }
}

std::string league_config_text(const LeagueConfig& config,
                               const std::filesystem::path& game_directory) {
    // Undoes the reader's path rule: with the game in /game, /game/keys/board is written as
    // keys/board. A path outside it would begin with "..", and one with no relative form comes
    // back empty; both are written in full.
    const auto shown = [&](const std::filesystem::path& path) {
        const std::filesystem::path relative = path.lexically_relative(game_directory);
        return relative.empty() || relative.string().starts_with("..") ? path.string()
                                                                       : relative.string();
    };
    std::string text =
        "# The league's settings (sandtool(8), docs/league.md). Written by sandtool league join.\n";
    text += "board " + config.board + "\n";
    text += "address " + ftn_address_text(config.address) + "\n";
    text += "hub " + config.hub + "\n";
    text += "key " + shown(config.key_file) + "\n";
    text += "transport " + std::string(transport_words[static_cast<int>(config.transport)]) + "\n";
    text += "outbound " + shown(config.outbound) + "\n";
    text += "inbound " + shown(config.inbound) + "\n";
    // Left out when unset, since a name without a value would be refused on reading.
    if (config.nonsecure_inbound) {
        text += "inbound-nonsecure " + shown(*config.nonsecure_inbound) + "\n";
    }
    text += "silent-days " + std::to_string(config.silent_days) + "\n";
    text += "dropped-days " + std::to_string(config.dropped_days) + "\n";
    return text;
}

}  // namespace sandmyre::league
