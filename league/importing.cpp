// The import run: member lists first, then packets, from the inbound and from league/later/.
#include "league/importing.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <map>
#include <set>

#include "league/delivery.h"
#include "league/league_board.h"
#include "league/packet_store.h"
#include "league/verification.h"
#include "platform/door_error.h"
#include "platform/open_file.h"
#include "records/text.h"

namespace sandmyre::league {

namespace {

// A path as a line of the report shows it: the names in the inbound are the sender's choice.
std::string shown_path(const std::filesystem::path& path) {
    return harmless_text(path.string());
}

std::string cannot_use(const DoorError& error) {
    return "cannot use " + shown_path(error.file()) + ": " + error.reason();
}

// A file of the inbound (or of league/later/) that is the league's, and its bytes.
struct Candidate {
    std::filesystem::path path;
    // Left empty for a file that is too large, which is set aside without being read.
    std::string bytes;
    // Whether an earlier run put the file into league/later/. Such a file has a note NAME.why
    // beside it that must be removed along with it.
    bool from_later = false;
};

// Where one run's files went, and what it learnt.
class ImportRun {
  public:
    // Keeps references to the board and the report, so both must outlive the run.
    ImportRun(LeagueBoard& board, ImportReport& report)
        : board_(board), report_(report), store_(board.folder, "packets") {}

    // The packets taken, made durable before the state that holds them is saved.
    void store() { store_.commit(); }

    // Only collects the files. None is applied until run(), because a member list from the last
    // folder must still come before a packet from the first.
    void gather(const std::filesystem::path& directory, bool from_later) {
        FileSystem& file_system = board_.folder.file_system();
        std::vector<std::string> names;
        if (file_system.list_directory(directory, names) != 0) {
            report_.file_errors.push_back("cannot read the folder " + directory.string() + ": " +
                                          std::strerror(errno));
            return;
        }
        // Folder listings come in no fixed order. Sorting makes two runs over the same files treat
        // them alike.
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            // The .why files are the notes that set_aside writes in league/later/, not mail.
            if (name.starts_with('.') || name.ends_with(".why")) {
                continue;
            }
            // Caught for each file, so that one that cannot be opened does not keep the others
            // from being read.
            try {
                take_if_ours(directory / name, from_later);
            } catch (const DoorError& error) {
                report_.file_errors.push_back(cannot_use(error));
            }
        }
    }

    void run() {
        // Lists go first because packets are judged by the members in force: a packet from a board
        // that a list of this same run adds is then already known. The partition is stable, so the
        // sorted order holds within both groups.
        std::stable_partition(candidates_.begin(), candidates_.end(), [](const Candidate& file) {
            return league_file_kind(file.bytes) == members_kind;
        });
        for (const Candidate& file : candidates_) {
            try {
                if (league_file_kind(file.bytes) == members_kind) {
                    take_member_list(file);
                } else {
                    take_packet(file);
                }
            } catch (const DoorError& error) {
                report_.file_errors.push_back(cannot_use(error));
            }
        }
    }

    // Once the state is saved: the inbound's files that are now in the archive, or were
    // duplicates of what it holds.
    void remove_taken() {
        for (const std::filesystem::path& path : taken_) {
            // A path that is already gone is no error. The note of a file from league/later/ is
            // listed for removal without checking that it exists.
            if (board_.folder.file_system().unlink(path) != 0 && errno != ENOENT) {
                report_.file_errors.push_back("cannot remove " + shown_path(path) + ": " +
                                              std::strerror(errno));
            }
        }
    }

    // The hub tells a board that wrote under an older stream than the league holds of it (one
    // that lost its league folder) by sending it the newest packet of the newer stream: its export
    // then refuses, and says how to go on.
    void tell_boards_behind() {
        if (!board_.config.is_hub()) {
            return;
        }
        // Read after store() has run, so that the packets of this run are among those searched.
        const std::vector<StoredPacket> archive = stored_packets(board_.folder);
        for (const auto& written : written_under_) {
            const std::string& origin = written.first;
            // at() throws for a board the state does not have. The names here come only from
            // packets whose stream was found or that went on to apply_packet.
            const Incarnation& newest_stream = board_.state.boards.at(origin).incarnation;
            // The set is sorted, so its first entry is the oldest stream seen in this run. If that
            // is the newest one known, the board wrote nothing under an older stream.
            if (*written.second.begin() == newest_stream) {
                continue;
            }
            const auto newest =
                std::find_if(archive.rbegin(), archive.rend(), [&](const StoredPacket& packet) {
                    return packet.origin == origin && packet.incarnation == newest_stream;
                });
            // A packet already recorded as sent to the board is not sent again for this reason, so
            // a board that stays behind is not told anew by each run.
            if (newest == archive.rend() || board_.sent.find(origin, newest->name) != nullptr) {
                continue;
            }
            if (const std::optional<std::string> bytes =
                    board_.folder.read("packets/" + newest->name, largest_document)) {
                send_file(board_, origin, newest->name, *bytes);
                report_.notes.push_back("sent " + origin + " the newest packet of its stream " +
                                        incarnation_text(newest->incarnation));
            }
        }
    }

  private:
    void take_if_ours(const std::filesystem::path& path, bool from_later) {
        FileSystem& file_system = board_.folder.file_system();
        // O_NONBLOCK matters for a named pipe in the folder: without it the open would wait until
        // someone wrote to the pipe. The type is checked afterwards, on the opened file itself.
        OpenFile file = OpenFile::open(file_system, path, O_RDONLY | O_NONBLOCK);
        const struct stat status = file.status();
        if (!S_ISREG(status.st_mode)) {
            return;
        }
        // Sixteen bytes are enough to tell whether the file is the league's, so other mail is
        // neither read whole nor moved. A shorter file gives a shorter view, by the count that was
        // read.
        std::array<std::uint8_t, 16> start{};
        const std::size_t read = file.read_at(start, 0);
        if (!begins_as_league_file(
                std::string_view(reinterpret_cast<const char*>(start.data()), read))) {
            return;
        }
        // The size is judged before reading, so an oversized file is not loaded into memory. It is
        // closed before it is moved.
        if (static_cast<std::size_t>(status.st_size) > largest_document) {
            file.close();
            set_aside({path, "", from_later},
                      {Verdict::quarantined,
                       "larger than " + std::to_string(largest_document) + " bytes"});
            return;
        }
        candidates_.push_back({path, file.read_all(largest_document), from_later});
    }

    // Moves a file into quarantine, later or dropped, with NAME.why beside it.
    void set_aside(const Candidate& file, const Verification& verdict) {
        const std::string_view folder = verdict.verdict == Verdict::quarantined  ? "quarantine"
                                        : verdict.verdict == Verdict::kept_aside ? "later"
                                                                                 : "dropped";
        // Chosen by the same test as the folder above. The two must stay in step, or the report
        // would list a file under another heading than the folder it lies in.
        std::vector<FileOutcome>& outcomes =
            verdict.verdict == Verdict::quarantined  ? report_.quarantined
            : verdict.verdict == Verdict::kept_aside ? report_.kept_aside
                                                     : report_.dropped;
        const std::string name = file.path.filename().string();
        std::string kept_as = std::string(folder) + "/" + name;
        // A file from league/later/ that is kept aside again stays where it is. Otherwise it would
        // meet its own name there and be renamed with a new number at each run.
        if (!(file.from_later && verdict.verdict == Verdict::kept_aside)) {
            // An earlier file of the same name is kept: with "a" and "a.1" in the folder, the new
            // one becomes "a.2".
            for (int copy = 1; board_.folder.exists(kept_as); ++copy) {
                kept_as = std::string(folder) + "/" + name + "." + std::to_string(copy);
            }
            board_.folder.move(file.path, board_.folder.path(kept_as));
            if (file.from_later) {
                // The old note described the file in league/later/, and the file has now left that
                // folder.
                board_.folder.remove("later/" + name + ".why");
            }
        }
        // Written even when the file did not move, so the note gives the reason and the time of
        // the latest run.
        board_.folder.write(kept_as + ".why", verdict.reason + "\nfound " + board_.now.text +
                                                  " as " + shown_path(file.path) + "\n");
        outcomes.push_back(
            {shown_path(file.path), verdict.reason, shown_path("league/" + kept_as)});
    }

    // A file whose content is now in the league's folder: removed from where it was found
    // once the run has saved what it learnt.
    void taken(const Candidate& file) {
        // Only noted here. Deleting at once would lose the file if the run ended before its
        // content was saved.
        taken_.push_back(file.path);
        if (file.from_later) {
            taken_.push_back(std::filesystem::path(file.path).concat(".why"));
        }
    }

    void take_member_list(const Candidate& file) {
        std::variant<ReadMemberList, Refused> read = read_member_list(file.bytes);
        if (const Refused* refused = std::get_if<Refused>(&read)) {
            set_aside(file, verdict_on_refusal(*refused));
            return;
        }
        ReadMemberList& list = std::get<ReadMemberList>(read);
        // The key is compared with the pinned one and not just with the one the list names, so a
        // list cannot bring in a coordinator of its own.
        if (!list.signed_by_coordinator || list.list.coordinator != board_.pinned) {
            set_aside(file, {Verdict::quarantined,
                             "a member list that the pinned coordinator did not sign"});
            return;
        }
        if (list.list.league != board_.members.league) {
            set_aside(file,
                      {Verdict::dropped, "a member list of another league, " + list.list.league});
            return;
        }
        // Only a higher number replaces the list in force. The very same bytes are a repeat and
        // are removed without a note, while a list with different bytes is kept in league/dropped/
        // with its reason.
        if (list.list.number <= board_.members.number) {
            if (file.bytes == board_.member_list_bytes) {
                ++report_.duplicates;
                taken(file);
            } else {
                set_aside(file, {Verdict::dropped,
                                 "member list " + std::to_string(list.list.number) +
                                     ", older than list " + std::to_string(board_.members.number) +
                                     " in force"});
            }
            return;
        }
        // Takes effect at once, so the next list in this run is measured against it: with 4 in
        // force, 5 and then 7 are both taken, and a 6 after them is dropped.
        put_member_list_in_force(board_, file.bytes, std::move(list.list));
        taken(file);
    }

    void take_packet(const Candidate& file) {
        std::variant<ReadPacket, Refused> read = read_packet(file.bytes);
        if (const Refused* refused = std::get_if<Refused>(&read)) {
            set_aside(file, verdict_on_refusal(*refused));
            return;
        }
        const ReadPacket& packet = std::get<ReadPacket>(read);
        const Verification verification = verify_packet(packet, board_.members);
        // Anything short of accepted ends here, before the archive, the state or the notes on
        // streams are touched.
        if (verification.verdict != Verdict::accepted) {
            set_aside(file, verification);
            return;
        }
        const PacketHeader& header = packet.packet.header;
        const auto stream = board_.state.boards.find(header.origin);
        if (stream != board_.state.boards.end() &&
            header.incarnation < stream->second.incarnation) {
            set_aside(file, {Verdict::dropped, "a packet of " + header.origin +
                                                   "'s stream before it began anew as " +
                                                   incarnation_text(stream->second.incarnation)});
            // Noted although the packet is dropped: this is how tell_boards_behind learns that the
            // board still writes under an older stream.
            written_under_[header.origin].insert(header.incarnation);
            return;
        }
        const std::string name = stored_packet_name(header, file.bytes);
        // A packet may lie in the folder from an earlier run or only in this run's batch, which is
        // not committed yet. Both are asked, so two copies in one inbound are stored once.
        const bool stored_before = store_.holds(name) || board_.folder.exists("packets/" + name);
        if (!stored_before) {
            store_.write(name, file.bytes);
        }
        written_under_[header.origin].insert(header.incarnation);
        const Applied applied = apply_packet(board_.state, packet.packet);
        // Holds for duplicates too: their content is already in the archive, so the copy found can
        // go.
        taken(file);
        // Stored before and new to the state: a run that ended between the two.
        if (!stored_before || applied.new_events != 0) {
            queue_for_relay(board_, name);
        }
        // Events the state already had count as a duplicate. The board is then not marked as
        // heard, so an old packet arriving again does not make it look newly active.
        if (applied.new_events == 0) {
            ++report_.duplicates;
            return;
        }
        board_.heard.heard(header.origin, board_.now);
        report_.applied.push_back(header.origin + " " + std::to_string(header.range.first) + "-" +
                                  std::to_string(header.range.last) + ": " +
                                  std::to_string(applied.new_events) + " new event" +
                                  (applied.new_events == 1 ? "" : "s"));
    }

    LeagueBoard& board_;
    ImportReport& report_;
    // Filled by gather() and worked through by run(), so all the folders must be gathered first.
    std::vector<Candidate> candidates_;
    std::vector<std::filesystem::path> taken_;
    // Collects the packets to be archived. They count as stored only once store() commits them.
    FileBatch store_;
    // The streams each board's packets of this run were written under.
    std::map<std::string, std::set<Incarnation>> written_under_;
};

}  // namespace

int ImportReport::status() const {
    // A file error outranks quarantine: with one of each the status is 2. Files dropped or kept
    // aside leave it at 0.
    if (!file_errors.empty()) {
        return 2;
    }
    return quarantined.empty() ? 0 : 1;
}

ImportReport import_packets(const GameDirectory& game, const LocalTime& now) {
    const LeagueLock lock(game);
    LeagueBoard board = open_league_board(game, now);
    board.folder.make();
    ImportReport report;
    ImportRun run(board, report);
    run.gather(board.config.inbound, false);
    // The second inbound is optional and is dereferenced only under this setting, so the setting
    // must not be on without a folder.
    if (board.config.accept_nonsecure) {
        run.gather(*board.config.nonsecure_inbound, false);
    }
    // Files kept aside earlier are tried again in each run, after any new member list, which may
    // be what they were waiting for.
    run.gather(board.folder.path("later"), true);
    run.run();
    run.store();
    // Placed between store() and the save: it reads the archive just committed, and the sends it
    // records must still get into the saved book.
    run.tell_boards_behind();
    save_league_board(board);
    // Last of the steps on files. If the run ends before this, the files are found again next time
    // and count as duplicates.
    run.remove_taken();
    // Copied after the run so that notes the board gained on the way are included. They go in
    // front of the run's own.
    report.notes.insert(report.notes.begin(), board.notes.begin(), board.notes.end());
    for (const Member& member : board.members.members) {
        const auto stream = board.state.boards.find(member.tag);
        if (member.active && stream != board.state.boards.end()) {
            // Worked out after all packets were applied, so a gap that this run closed is not
            // reported. Retired boards and those without a stream are passed over.
            std::vector<SeqRange> holes =
                stream->second.held.holes(highest_known(board.state, member.tag, board.config.hub));
            if (!holes.empty()) {
                report.holes.emplace_back(member.tag, std::move(holes));
            }
        }
    }
    return report;
}

}  // namespace sandmyre::league
