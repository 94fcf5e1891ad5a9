// rewrite_roster: the staged versions, their notes in the lock file, and the check.
#include "records/roster_file.h"

#include <fcntl.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/door_error.h"
#include "platform/file_lock.h"
#include "platform/file_replacement.h"
#include "platform/machine_boot.h"
#include "platform/open_file.h"
#include "records/roster.h"

namespace sandmyre {

namespace {

// A staged version's number: the monotonic clock's nanoseconds when it was staged, so that no
// two versions of one boot ever share a name, however long a save takes.
using Version = std::uint64_t;

// What USER.LCK notes: the versions staged and not yet in place, oldest first.
struct StagedVersions {
    std::vector<Version> waiting;
    std::optional<Version> being_written;  // its file may be torn
};

// No note is longer than a version for each of a few thousand nodes.
constexpr std::size_t longest_note = std::size_t{64} * 1024;

std::optional<Version> version_of(std::string_view text) {
    Version value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> words_of(std::string_view line) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while ((at = line.find_first_not_of(' ', at)) != std::string_view::npos) {
        const std::size_t end = std::min(line.find(' ', at), line.size());
        words.push_back(line.substr(at, end - at));
        at = end;
    }
    return words;
}

// The note's versions; nothing when it is not a note of this boot (or not whole).
std::optional<StagedVersions> read_note(std::string_view note, std::string_view boot) {
    const std::size_t line_end = note.find('\n');
    if (line_end == std::string_view::npos) {
        return std::nullopt;
    }
    const std::vector<std::string_view> words = words_of(note.substr(0, line_end));
    if (words.empty() || words.front() != boot) {
        return std::nullopt;
    }
    StagedVersions versions;
    for (std::size_t at = 1; at < words.size(); ++at) {
        const bool being_written = words[at].starts_with('+');
        const std::optional<Version> version =
            version_of(being_written ? words[at].substr(1) : words[at]);
        if (!version || (being_written && at + 1 != words.size())) {
            return std::nullopt;
        }
        if (being_written) {
            versions.being_written = *version;
        } else {
            versions.waiting.push_back(*version);
        }
    }
    return versions;
}

std::string written_note(const StagedVersions& versions, std::string_view boot) {
    if (versions.waiting.empty() && !versions.being_written) {
        return {};
    }
    std::string note(boot);
    for (const Version version : versions.waiting) {
        note += " " + std::to_string(version);
    }
    if (versions.being_written) {
        note += " +" + std::to_string(*versions.being_written);
    }
    return note + "\n";
}

std::string version_tag(Version version) {
    return "v" + std::to_string(version);
}

std::filesystem::path version_path(const std::filesystem::path& roster, Version version) {
    return temporary_name(roster, version_tag(version));
}

// A staged version and its number.
struct StagedRoster {
    FileReplacement file;
    Version version = 0;
};

// USER.LCK held, with the versions it notes. What a note of another boot (or a note that is not
// one) names is removed unread.
class RosterLock {
  public:
    RosterLock(const GameDirectory& files, const LockedFilePaths& paths, std::string boot)
        : file_system_(files.file_system()),
          roster_(paths.file),
          boot_(std::move(boot)),
          lock_(file_system_, paths.lock, LockKind::exclusive, files.lock_patience(),
                LockFileUse::lock_and_notes) {
        std::vector<std::uint8_t> bytes(longest_note);
        bytes.resize(lock_.file().read_at(bytes, 0));
        const std::string_view note(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (note.empty()) {
            return;
        }
        if (std::optional<StagedVersions> noted = read_note(note, boot_)) {
            versions_ = std::move(*noted);
        } else {
            remove_stale_temporaries(file_system_, roster_);
            note_versions();
        }
        // A save killed while it wrote its version left it torn.
        if (const std::optional<Version> torn = std::exchange(versions_.being_written, {})) {
            file_system_.unlink(version_path(roster_, *torn));
            note_versions();
        }
    }

    StagedVersions& versions() { return versions_; }

    // Writes the note; an empty file when no version waits.
    void note_versions() {
        const std::string note = written_note(versions_, boot_);
        OpenFile& file = lock_.file();
        file.write_at(std::span(reinterpret_cast<const std::uint8_t*>(note.data()), note.size()),
                      0);
        file.truncate(static_cast<off_t>(note.size()));
    }

    // The newest roster: the version staged last, while it is still there; one that is gone was
    // put in place by a save killed before it could note so, and holds every version before it.
    std::string newest_roster() {
        if (!versions_.waiting.empty()) {
            if (std::optional<OpenFile> staged = open_if_present(
                    file_system_, version_path(roster_, versions_.waiting.back()), O_RDONLY)) {
                return staged->read_all(roster_size_limit);
            }
            versions_.waiting.clear();
            note_versions();
        }
        return OpenFile::open(file_system_, roster_, O_RDONLY).read_all(roster_size_limit);
    }

    // The number for a new version: the clock's, and after every version noted.
    Version next_version() const {
        const auto now = std::chrono::steady_clock::now().time_since_epoch();
        const auto clock =
            static_cast<Version>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
        return versions_.waiting.empty() ? clock : std::max(clock, versions_.waiting.back() + 1);
    }

    // Takes a version out of the note, and every version before it, which it holds; removes
    // their files. False when it was not noted: a later version holding it was put in place.
    bool take_out_up_to(Version version) {
        std::vector<Version>& waiting = versions_.waiting;
        const auto found = std::find(waiting.begin(), waiting.end(), version);
        if (found == waiting.end()) {
            return false;
        }
        // Their files first: a save killed in between leaves a note whose newest version is gone,
        // which says what is true, that USER.DAT holds them.
        for (auto older = waiting.begin(); older != found; ++older) {
            file_system_.unlink(version_path(roster_, *older));
        }
        waiting.erase(waiting.begin(), found + 1);
        note_versions();
        return true;
    }

  private:
    FileSystem& file_system_;
    std::filesystem::path roster_;
    std::string boot_;
    FileLock lock_;
    StagedVersions versions_;
};

// Step 1: the writer decides on the newest roster, and its decision becomes a staged version.
std::optional<StagedRoster> stage_roster(const GameDirectory& files, const LockedFilePaths& paths,
                                         const std::string& boot, const RosterRewrite& rewrite) {
    RosterLock lock(files, paths, boot);
    const std::optional<std::string> next = rewrite(lock.newest_roster());
    if (!next) {
        return std::nullopt;
    }
    StagedVersions& versions = lock.versions();
    const Version version = lock.next_version();
    versions.being_written = version;
    lock.note_versions();
    StagedRoster staged{FileReplacement(files.file_system(), paths.file, version_tag(version)),
                        version};
    staged.file.write(*next);
    versions.being_written.reset();
    versions.waiting.push_back(version);
    lock.note_versions();
    return staged;
}

// A save that failed before its version was put in place takes it back, so that no later save
// is made from it; one that a later version was made from already stays in that one.
void take_back(RosterLock& lock, StagedRoster& staged) {
    std::vector<Version>& waiting = lock.versions().waiting;
    const auto found = std::find(waiting.begin(), waiting.end(), staged.version);
    if (found != waiting.end()) {
        waiting.erase(found);
        lock.note_versions();
    }
    // Its name goes only once no note leads to it.
    staged.file.discard();
}

// Step 3: in place, unless a later version that holds it is already.
void install_roster(const GameDirectory& files, const LockedFilePaths& paths,
                    const std::string& boot, StagedRoster& staged) {
    RosterLock lock(files, paths, boot);
    const std::vector<Version>& waiting = lock.versions().waiting;
    if (std::find(waiting.begin(), waiting.end(), staged.version) == waiting.end()) {
        return;
    }
    try {
        staged.file.install();
    } catch (const DoorError&) {
        take_back(lock, staged);
        throw;
    }
    lock.take_out_up_to(staged.version);
}

LockedFilePaths roster_paths(const GameDirectory& files) {
    return locked_file_paths(files, roster_file_name, roster_lock_file_name);
}

}  // namespace

void rewrite_roster(const GameDirectory& files, const RosterRewrite& rewrite) {
    const LockedFilePaths paths = roster_paths(files);
    const std::string boot = machine_boot_id(files.file_system());
    std::optional<StagedRoster> staged = stage_roster(files, paths, boot, rewrite);
    if (!staged) {
        return;
    }
    try {
        staged->file.sync();
    } catch (const DoorError&) {
        try {
            RosterLock lock(files, paths, boot);
            take_back(lock, *staged);
        } catch (const DoorError&) {
            // The failure that brought us here is the one to report; the next save cleans up.
        }
        throw;
    }
    install_roster(files, paths, boot, *staged);
    staged->file.flush_directory();
}

void inspect_roster(const GameDirectory& files,
                    const std::function<void(std::string_view now)>& inspect) {
    rewrite_roster(files, [&](std::string_view now) -> std::optional<std::string> {
        inspect(now);
        return std::nullopt;
    });
}

std::filesystem::path roster_lock_path(const GameDirectory& files) {
    return roster_paths(files).lock;
}

std::uint64_t claim_hash(std::string_view name) {
    std::uint64_t hash = 14695981039346656037U;
    for (const char character : name) {
        hash ^= static_cast<unsigned char>(character);
        hash *= 1099511628211U;
    }
    return hash;
}

void check_roster_rewritable(const GameDirectory& files) {
    FileSystem& file_system = files.file_system();
    check_replaceable(file_system, files.locate(roster_file_name));
    check_lock_file(file_system, roster_lock_path(files), LockFileUse::lock_and_notes);
}

}  // namespace sandmyre
