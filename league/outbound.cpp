// The three ways to the mailer.
#include "league/outbound.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <thread>

#include "platform/door_error.h"
#include "platform/open_file.h"

namespace sandmyre::league {

namespace {

// Also the read limit for the queued files attach_to_box copies.
constexpr std::size_t largest_flow_file = std::size_t{16} * 1024 * 1024;
constexpr std::chrono::milliseconds busy_poll{100};

// Lower-case hex, padded with zeros to `width`: 261 at width 4 is "0105". A larger value is not
// cut but takes more digits.
std::string hex_digits(int value, int width) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", width, static_cast<unsigned>(value));
    return text;
}

std::string_view flow_extension(Flavour flavour) {
    switch (flavour) {
        case Flavour::crash:
            return ".clo";
        case Flavour::hold:
            return ".hlo";
        default:
            return ".flo";
    }
}

// The path a line of a flow file sends, when it still sends one: a line the mailer has marked
// done starts with '~', and the others may start with '^' (delete), '#' (truncate) or '-'.
std::string_view live_path(std::string_view line) {
    // An empty result matches no path, so a file whose line is marked done counts as not listed in
    // attach_to_flow_file.
    if (line.empty() || line.front() == '~' || line.front() == ';') {
        return {};
    }
    if (line.front() == '^' || line.front() == '#' || line.front() == '-' || line.front() == '!' ||
        line.front() == '@') {
        line.remove_prefix(1);
    }
    return line;
}

// The busy flag of a node, held while it lives; `held()` false when another kept it the whole
// wait.
class BusyFlag {
  public:
    BusyFlag(FileSystem& file_system, std::filesystem::path path, int wait_seconds)
        : file_system_(file_system), path_(std::move(path)) {
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(wait_seconds);
        for (;;) {
            // O_EXCL makes the test and the creation one step: of two programs trying at once,
            // only one gets the flag. EEXIST means another holds it; other errors throw at once,
            // since waiting would not cure them.
            const int descriptor = file_system_.open(path_, O_WRONLY | O_CREAT | O_EXCL, 0644);
            if (descriptor >= 0) {
                OpenFile flag(file_system_, descriptor, path_);
                flag.write_all(std::to_string(getpid()) + "\n");
                flag.close();
                held_ = true;
                return;
            }
            if (errno != EEXIST) {
                throw_errno_error(errno, path_.string());
            }
            // Tested after a try, so a wait of 0 seconds still makes one attempt.
            if (std::chrono::steady_clock::now() >= give_up) {
                return;
            }
            std::this_thread::sleep_for(busy_poll);
        }
    }
    ~BusyFlag() {
        // Only a flag this object made is removed; one left in place after the wait belongs to
        // another program.
        if (held_) {
            file_system_.unlink(path_);
        }
    }
    // A copy would unlink the flag a second time, perhaps after another program had taken it.
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

    bool held() const { return held_; }

  private:
    FileSystem& file_system_;
    std::filesystem::path path_;
    bool held_ = false;
};

void make_directory(FileSystem& file_system, const std::filesystem::path& path) {
    // A directory that is already there counts as made, so callers need not look first.
    if (file_system.make_directory(path, 0777) != 0 && errno != EEXIST) {
        throw_errno_error(errno, path.string());
    }
}

}  // namespace

bool is_league_file_name(std::string_view name) {
    // Names with a leading dot are left out even when the suffix fits.
    return !name.starts_with('.') &&
           (name.ends_with(packet_file_suffix) || name.ends_with(members_file_suffix));
}

Outbound::Outbound(const LeagueFolder& folder, const LeagueConfig& config)
    : folder_(folder), config_(config) {}

void Outbound::queue(const Destination& destination, std::string_view name,
                     std::string_view bytes) const {
    const std::string folder = "outbox/" + destination.tag;
    make_directory(folder_.file_system(), folder_.path(folder));
    folder_.write(folder + "/" + std::string(name), bytes);
}

bool Outbound::attach(const Destination& destination) const {
    // With the flow-file transport an empty outbox is not the end of it: files already in
    // attached/ may have lost their line and need naming again.
    if (folder_.names_in("outbox/" + destination.tag).empty() &&
        config_.transport != Transport::binkley) {
        return true;
    }
    if (config_.transport == Transport::binkley) {
        return attach_to_flow_file(destination);
    }
    attach_to_box(destination);
    return true;
}

std::filesystem::path Outbound::flow_base(const FtnAddress& address) const {
    std::filesystem::path directory = config_.outbound;
    // Only a foreign zone gets a suffix: with outbound zone 2, zone 3 goes to the outbound
    // folder's name plus ".003".
    if (address.zone != config_.outbound_zone) {
        directory += "." + hex_digits(address.zone, 3);
    }
    // Net and node are four hex digits each: 261/10 gives "0105000a". Its point 7 has the base
    // "0105000a.pnt/00000007". The caller adds the extension for the flow file or the busy flag.
    const std::string node = hex_digits(address.net, 4) + hex_digits(address.node, 4);
    if (address.point != 0) {
        return directory / (node + ".pnt") / ("0000" + hex_digits(address.point, 4));
    }
    return directory / node;
}

std::filesystem::path Outbound::box(const Destination& destination) const {
    if (config_.transport == Transport::filebox) {
        const FtnAddress& address = destination.address;
        return config_.outbound /
               (std::to_string(address.zone) + "." + std::to_string(address.net) + "." +
                std::to_string(address.node) + "." + std::to_string(address.point));
    }
    return config_.outbound / destination.tag;
}

bool Outbound::attach_to_flow_file(const Destination& destination) const {
    FileSystem& file_system = folder_.file_system();
    const std::string queued = "outbox/" + destination.tag;
    const std::string attached = "attached/" + destination.tag;
    const std::vector<std::string> waiting_names = folder_.names_in(queued);
    const std::vector<std::string> attached_names = folder_.names_in(attached);
    if (waiting_names.empty() && attached_names.empty()) {
        return true;
    }
    const std::filesystem::path base = flow_base(destination.address);
    // Another zone's folder, and a point's folder inside it, are made when first needed.
    if (destination.address.point != 0) {
        // For a point, base's parent is the .pnt folder and the one above it the zone's folder;
        // the outer one has to exist before the inner can be made.
        make_directory(file_system, base.parent_path().parent_path());
    }
    make_directory(file_system, base.parent_path());
    // The flag is taken before the flow file is read and held until the function returns, so the
    // check for listed paths and the append work on the same contents. `busy` is declared before
    // `file` and so is destroyed after it.
    const BusyFlag busy(file_system, std::filesystem::path(base).concat(".bsy"),
                        config_.busy_wait_seconds);
    if (!busy.held()) {
        // Nothing has been moved yet, so the files stay queued for the next call.
        return false;
    }
    const std::filesystem::path flow =
        std::filesystem::path(base).concat(std::string(flow_extension(config_.flavour)));
    std::string listed;
    if (file_exists(file_system, flow)) {
        listed = OpenFile::open(file_system, flow, O_RDONLY).read_all(largest_flow_file);
    }
    std::vector<std::string_view> live;
    for (const TextLine& line : text_lines(listed)) {
        live.push_back(live_path(line.text));
    }
    const std::filesystem::path queued_folder = folder_.path(queued);
    // Paths are compared with the flow file's lines as text, so they are built the same way each
    // time: absolute, without "." or ".." parts. The mailer can also find them from another
    // working folder.
    const std::filesystem::path attached_folder =
        std::filesystem::absolute(folder_.path(attached)).lexically_normal();
    make_directory(file_system, attached_folder);
    for (const std::string& name : waiting_names) {
        // Files are moved before their lines are written, so a line never names a file that has
        // not arrived. A run that stops in between is made good by the loop below, which goes
        // through the whole attached folder and not just waiting_names.
        folder_.move(queued_folder / name, attached_folder / name);
    }
    // A file attached by a run that died before it wrote its line, or one whose line the mailer
    // lost, is named again.
    std::string lines;
    for (const std::string& name : folder_.names_in(attached)) {
        const std::string path = (attached_folder / name).string();
        if (std::find(live.begin(), live.end(), path) == live.end()) {
            // '^' has the mailer delete the file after sending it. That empties attached/, which
            // is why waiting() can count what is left there as unsent.
            lines += '^';
            lines += path;
            lines += '\n';
        }
    }
    if (!lines.empty()) {
        // Appending keeps the lines already in the flow file, whoever wrote them.
        OpenFile file = OpenFile::open(file_system, flow, O_WRONLY | O_APPEND | O_CREAT, 0644);
        file.write_all(lines);
        file.sync();
        file.close();
    }
    return true;
}

void Outbound::attach_to_box(const Destination& destination) const {
    const std::filesystem::path queued = std::filesystem::path("outbox") / destination.tag;
    for (const std::string& name : folder_.names_in(queued.string())) {
        const std::string file = (queued / name).string();
        if (const std::optional<std::string> bytes = folder_.read(file, largest_flow_file)) {
            // The box gets its copy before the queued file goes. A run that stops between the two
            // leaves the file queued, and the next one writes it again under the same name.
            write_whole_file(folder_.file_system(), box(destination), name, *bytes);
        }
        folder_.remove(file);
    }
}

std::vector<std::string> Outbound::waiting(const Destination& destination) const {
    std::vector<std::string> names = folder_.names_in("outbox/" + destination.tag);
    if (config_.transport == Transport::binkley) {
        const std::vector<std::string> attached = folder_.names_in("attached/" + destination.tag);
        names.insert(names.end(), attached.begin(), attached.end());
    } else {
        std::vector<std::string> boxed;
        // A box that cannot be listed, for instance because none was made yet, counts as empty.
        if (folder_.file_system().list_directory(box(destination), boxed) == 0) {
            for (const std::string& name : boxed) {
                // A box may hold files that are not the league's; those are not reported.
                if (is_league_file_name(name)) {
                    names.push_back(name);
                }
            }
        }
    }
    // unique drops only neighbours that are equal, so the sort has to come first. A name both
    // queued and already attached or boxed is then given once.
    std::sort(names.begin(), names.end());
    names.erase(std::unique(names.begin(), names.end()), names.end());
    return names;
}

}  // namespace sandmyre::league
