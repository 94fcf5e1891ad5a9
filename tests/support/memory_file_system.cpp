// The in-memory file seam.
#include "tests/support/memory_file_system.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <limits>
#include <sstream>
#include <utility>

#include "platform/machine_boot.h"

namespace sandmyre::testing {

namespace {

// Keeps one table from plain path strings to shared nodes and another from descriptors to openings
// that point at those nodes. Calls on paths go through the first and calls on descriptors through
// the second; a failing call sets errno and returns -1 through this helper, as a system call does.
// Since an opening shares its node, a file that is unlinked or renamed over stays usable through
// the descriptors already open on it. Changes of content stamp the node from one running clock,
// and restore uses those stamps to tell which nodes it must copy back.
template <typename Result>
Result failed(int error) {
    errno = error;
    return static_cast<Result>(-1);
}

// Blocks of 4096 bytes in statvfs, so 1,048,576 of them make 4 GiB; the same number serves there
// as the count of files.
constexpr std::uint64_t plenty = std::uint64_t{1} << 20;

}  // namespace

// Two spellings of a path must give one key, or a file would be missed or stored twice. For
// example, "/game/../x/" normalises to "/x/", which has no filename, and parent_path then makes it
// "/x".
std::string MemoryFileSystem::key_of(const std::filesystem::path& path) {
    // The quick test may send a path that is already plain the slow way, such as one with a name
    // that begins with a dot; that costs time but gives the same key.
    const std::string& text = path.native();
    // Nearly every path is plain already, and normalising one costs more than the lookup.
    if (text.find("/.") == std::string::npos && text.find("//") == std::string::npos &&
        (text.size() <= 1 || text.back() != '/')) {
        return text;
    }
    std::filesystem::path key = path.lexically_normal();
    if (key.has_relative_path() && !key.has_filename()) {
        key = key.parent_path();  // a trailing separator
    }
    return key.native();
}

// Expects a key from key_of. "/a/b" gives "/a", "/a" gives "/", and both "/" and a bare name give
// the empty string, which ends the loop in make_directories.
std::string MemoryFileSystem::parent_of(const std::string& key) {
    const std::size_t last = key.rfind('/');
    if (last == std::string::npos || key == "/") {
        return {};
    }
    return last == 0 ? "/" : key.substr(0, last);
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::node_at(const std::string& key) const {
    const auto found = nodes_.find(key);
    return found == nodes_.end() ? nullptr : found->second;
}

std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::node_at(
    const std::filesystem::path& path) const {
    return node_at(key_of(path));
}

// The node is not in the table yet; the caller stores it under a key. It takes a fresh inode
// number and a fresh clock stamp, so a replaced file differs from its predecessor in both.
std::shared_ptr<MemoryFileSystem::Node> MemoryFileSystem::new_node(bool directory) {
    auto node = std::make_shared<Node>();
    node->directory = directory;
    node->mode = directory ? 0755 : 0644;
    node->inode = next_inode_++;
    changed(*node);
    return node;
}

// The pointer goes stale once the descriptor is closed or restore clears the openings, so callers
// use it only within one call.
MemoryFileSystem::Opening* MemoryFileSystem::opening(int descriptor) {
    const auto found = openings_.find(descriptor);
    return found == openings_.end() ? nullptr : &found->second;
}

// The clock only rises between restores, so two changes never share a stamp, however close
// together they come.
void MemoryFileSystem::changed(Node& node) {
    node.changes = ++clock_;
}

void MemoryFileSystem::fill_status(const Node& node, struct stat& status) {
    status = {};
    status.st_dev = 1;
    status.st_ino = node.inode;
    status.st_mode = (node.directory ? S_IFDIR : S_IFREG) | node.mode;
    status.st_nlink = 1;
    status.st_size = static_cast<off_t>(node.bytes.size());
    status.st_blksize = 4096;
    // The stamp is given as whole seconds, so even a caller that compares times by the second sees
    // each change.
    status.st_mtim.tv_sec = node.changes;
    status.st_ctim.tv_sec = node.changes;
}

MemoryFileSystem::MemoryFileSystem() {
    // A UUID, as the kernel writes it.
    put_file(machine_boot_id_file, "00000000-0000-4000-8000-00000000000a\n");
}

// Walks from the deepest directory up to the root and fills in what is missing; directories
// already there keep their nodes.
void MemoryFileSystem::make_directories(const std::string& key) {
    for (std::string at = key; !at.empty(); at = parent_of(at)) {
        if (!nodes_.contains(at)) {
            nodes_[at] = new_node(true);
        }
    }
}

// An existing file gets a new node instead of new bytes, so descriptors open on the old one go on
// reading the old contents.
void MemoryFileSystem::put_file(const std::filesystem::path& path, std::string bytes) {
    const std::string key = key_of(path);
    make_directories(parent_of(key));
    const std::shared_ptr<Node> node = new_node(false);
    node->bytes = std::move(bytes);
    nodes_[key] = node;
}

void MemoryFileSystem::import_directory(const std::filesystem::path& directory) {
    // Made before the loop so that a directory without regular files still exists in memory.
    make_directories(key_of(directory));
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
        if (!entry.is_regular_file()) {
            continue;
        }
        std::ifstream file(entry.path(), std::ios::binary);
        std::ostringstream contents;
        contents << file.rdbuf();
        put_file(entry.path(), contents.str());
    }
}

void MemoryFileSystem::remember() {
    remembered_.clear();
    for (const auto& [key, node] : nodes_) {
        // Keeps both the shared node and a full copy of its state: the first lets restore put the
        // same object back, the second undoes changes made to it.
        remembered_[key] = {node, *node};
    }
    // Every remembered stamp is at or below this clock value, which is what lets restore recognise
    // a later change.
    remembered_clock_ = clock_;
    remembered_inode_ = next_inode_;
}

// Each node as remembered, in its place, and nothing else: a file no call changed keeps its
// bytes where they are, for copying every file back cost as much as a short call.
void MemoryFileSystem::restore() {
    // Descriptors from before the restore become invalid. The descriptor counter is not wound
    // back, so an old number cannot match a new opening.
    openings_.clear();
    nodes_.clear();
    for (const auto& [key, remembered] : remembered_) {
        Node& node = *remembered.node;
        // A change after remember stamps a node above the remembered clock, so unequal stamps mean
        // changed contents. The mode is compared separately because fchmod does not advance the
        // clock.
        if (node.changes != remembered.state.changes || node.mode != remembered.state.mode) {
            node = remembered.state;
        }
        // Taking a lock leaves no stamp either, so locks are cleared on every node, copied back or
        // not.
        node.file_locks.clear();
        node.range_locks.clear();
        nodes_[key] = remembered.node;
    }
    clock_ = remembered_clock_;
    next_inode_ = remembered_inode_;
}

// A directory gives an empty string too, so an empty result does not tell an empty file from a
// missing one.
std::string MemoryFileSystem::contents(const std::filesystem::path& path) const {
    const std::shared_ptr<Node> node = node_at(path);
    return node && !node->directory ? node->bytes : std::string();
}

int MemoryFileSystem::open(const std::filesystem::path& path, int flags, mode_t mode) {
    // A file without a name is more than a call needs: the replacements fall back to a named one.
    if ((flags & O_TMPFILE) == O_TMPFILE) {
        return failed<int>(EOPNOTSUPP);
    }
    const int access = flags & O_ACCMODE;
    std::shared_ptr<Node> node = node_at(path);
    if (node && (flags & O_CREAT) != 0 && (flags & O_EXCL) != 0) {
        return failed<int>(EEXIST);
    }
    if (!node) {
        // A missing file is created only inside an existing directory; unlike put_file, open makes
        // no parents.
        const std::shared_ptr<Node> parent = node_at(parent_of(key_of(path)));
        if ((flags & O_CREAT) == 0 || !parent) {
            return failed<int>(ENOENT);
        }
        if (!parent->directory) {
            return failed<int>(ENOTDIR);
        }
        node = new_node(false);
        node->mode = mode & 0777;
        nodes_[key_of(path)] = node;
    }
    if (node->directory && access != O_RDONLY) {
        return failed<int>(EISDIR);
    }
    if (!node->directory && (flags & O_DIRECTORY) != 0) {
        return failed<int>(ENOTDIR);
    }
    // A file that is already empty keeps its stamp, so restore has nothing to copy back for it.
    if ((flags & O_TRUNC) != 0 && access != O_RDONLY && !node->bytes.empty()) {
        node->bytes.clear();
        changed(*node);
    }
    // Numbers are never reused, so a call on a closed descriptor fails with EBADF instead of
    // reaching another file.
    const int descriptor = next_descriptor_++;
    openings_[descriptor] = {node, 0, (flags & O_APPEND) != 0, access != O_RDONLY,
                             access != O_WRONLY};
    return descriptor;
}

ssize_t MemoryFileSystem::read(int descriptor, void* buffer, std::size_t size) {
    Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<ssize_t>(EBADF);
    }
    // pread checks the access mode and the node's kind; on failure or at the end of the file the
    // offset stays where it was.
    const ssize_t got = pread(descriptor, buffer, size, open->offset);
    if (got > 0) {
        open->offset += got;
    }
    return got;
}

ssize_t MemoryFileSystem::pread(int descriptor, void* buffer, std::size_t size, off_t offset) {
    const Opening* open = opening(descriptor);
    if (open == nullptr || !open->reads) {
        return failed<ssize_t>(EBADF);
    }
    if (open->node->directory) {
        return failed<ssize_t>(EISDIR);
    }
    const std::string& bytes = open->node->bytes;
    // Clamping the start keeps the subtraction below from wrapping. In a file of 10 bytes, a read
    // of 4 at offset 8 gives 2 bytes, and one at offset 12 starts at 10 and gives 0, the end of
    // the file.
    const auto start = std::min(static_cast<std::size_t>(offset), bytes.size());
    const std::size_t count = std::min(size, bytes.size() - start);
    std::memcpy(buffer, bytes.data() + start, count);
    return static_cast<ssize_t>(count);
}

ssize_t MemoryFileSystem::write(int descriptor, const void* bytes, std::size_t size) {
    Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<ssize_t>(EBADF);
    }
    // The end is looked up again at each write, so an appending opening follows growth made
    // through other descriptors.
    if (open->append) {
        open->offset = static_cast<off_t>(open->node->bytes.size());
    }
    const ssize_t written = pwrite(descriptor, bytes, size, open->offset);
    if (written > 0) {
        open->offset += written;
    }
    return written;
}

ssize_t MemoryFileSystem::pwrite(int descriptor, const void* bytes, std::size_t size,
                                 off_t offset) {
    const Opening* open = opening(descriptor);
    if (open == nullptr || !open->writes) {
        return failed<ssize_t>(EBADF);
    }
    std::string& data = open->node->bytes;
    const auto start = static_cast<std::size_t>(offset);
    // Writing past the end fills the gap with zero bytes: 2 bytes at offset 6 of a 4-byte file
    // make it 8 long, with bytes 4 and 5 zero. A write inside the file never shortens it.
    if (data.size() < start + size) {
        data.resize(start + size);
    }
    std::memcpy(data.data() + start, bytes, size);
    changed(*open->node);
    return static_cast<ssize_t>(size);
}

// Memory has nothing to flush, so only the descriptor is checked.
int MemoryFileSystem::fsync(int descriptor) {
    return opening(descriptor) == nullptr ? failed<int>(EBADF) : 0;
}

int MemoryFileSystem::ftruncate(int descriptor, off_t length) {
    const Opening* open = opening(descriptor);
    if (open == nullptr || !open->writes) {
        return failed<int>(EBADF);
    }
    // Growing the file adds zero bytes; offsets of openings are not moved.
    open->node->bytes.resize(static_cast<std::size_t>(length));
    changed(*open->node);
    return 0;
}

int MemoryFileSystem::close(int descriptor) {
    const auto found = openings_.find(descriptor);
    if (found == openings_.end()) {
        return failed<int>(EBADF);
    }
    // Its locks go with it, as an open file description's do.
    Node& node = *found->second.node;
    node.file_locks.erase(descriptor);
    std::erase_if(node.range_locks,
                  [&](const RangeHold& hold) { return hold.opening == descriptor; });
    openings_.erase(found);
    return 0;
}

int MemoryFileSystem::fstat(int descriptor, struct stat& status) {
    const Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<int>(EBADF);
    }
    fill_status(*open->node, status);
    return 0;
}

int MemoryFileSystem::stat(const std::filesystem::path& path, struct stat& status) {
    const std::shared_ptr<Node> node = node_at(path);
    if (!node) {
        return failed<int>(ENOENT);
    }
    fill_status(*node, status);
    return 0;
}

int MemoryFileSystem::fchmod(int descriptor, mode_t mode) {
    const Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<int>(EBADF);
    }
    // No stamp is made here, which is why restore also compares modes.
    open->node->mode = mode & 07777;
    return 0;
}

int MemoryFileSystem::fchown(int descriptor, uid_t /*owner*/, gid_t /*group*/) {
    return opening(descriptor) == nullptr ? failed<int>(EBADF) : 0;
}

int MemoryFileSystem::rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    const std::shared_ptr<Node> moved = node_at(from);
    if (!moved) {
        return failed<int>(ENOENT);
    }
    if (!node_at(parent_of(key_of(to)))) {
        return failed<int>(ENOENT);
    }
    if (moved->directory) {
        return failed<int>(EXDEV);  // no call renames a directory
    }
    const std::shared_ptr<Node> replaced = node_at(to);
    if (replaced && replaced->directory) {
        return failed<int>(EISDIR);
    }
    // The local pointer keeps the node alive between the erase and the insert. The node moves
    // whole, with its inode, stamp and locks, and a file already at the target is replaced in the
    // table only.
    nodes_.erase(key_of(from));
    nodes_[key_of(to)] = moved;
    return 0;
}

int MemoryFileSystem::unlink(const std::filesystem::path& path) {
    const std::shared_ptr<Node> node = node_at(path);
    if (!node) {
        return failed<int>(ENOENT);
    }
    if (node->directory) {
        return failed<int>(EISDIR);
    }
    // Only the name goes; openings still hold the node, so its bytes remain readable through them.
    nodes_.erase(key_of(path));
    return 0;
}

int MemoryFileSystem::make_directory(const std::filesystem::path& path, mode_t mode) {
    if (node_at(path)) {
        return failed<int>(EEXIST);
    }
    if (!node_at(parent_of(key_of(path)))) {
        return failed<int>(ENOENT);
    }
    const std::shared_ptr<Node> node = new_node(true);
    node->mode = mode & 0777;
    nodes_[key_of(path)] = node;
    return 0;
}

int MemoryFileSystem::link_descriptor(int descriptor, const std::filesystem::path& path) {
    const Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<int>(EBADF);
    }
    if (node_at(path)) {
        return failed<int>(EEXIST);
    }
    // The new name shares the opening's node, so later writes through the descriptor show under
    // that name.
    nodes_[key_of(path)] = open->node;
    return 0;
}

int MemoryFileSystem::lock_file(int descriptor, LockKind kind, LockWait wait) {
    const Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<int>(EBADF);
    }
    std::map<int, bool>& locks = open->node->file_locks;
    if (kind == LockKind::unlock) {
        locks.erase(descriptor);
        return 0;
    }
    const bool exclusive = kind == LockKind::exclusive;
    // Shared locks go together, so a second shared request passes while an exclusive one meets a
    // conflict. The opening's own lock is not counted, which lets it change kind; a refused change
    // leaves the old lock in place.
    const bool conflict = std::any_of(locks.begin(), locks.end(), [&](const auto& held) {
        return held.first != descriptor && (exclusive || held.second);
    });
    if (conflict) {
        // Nobody else is there to let go: a wait would never end.
        return failed<int>(wait == LockWait::none ? EWOULDBLOCK : EDEADLK);
    }
    locks[descriptor] = exclusive;
    return 0;
}

int MemoryFileSystem::lock_range(int descriptor, off_t start, off_t length, LockKind kind,
                                 LockWait wait) {
    const Opening* open = opening(descriptor);
    if (open == nullptr) {
        return failed<int>(EBADF);
    }
    std::vector<RangeHold>& holds = open->node->range_locks;
    // Ranges are half open and a length of 0 reaches to the largest offset. Bytes 0 to 9 are held
    // as start 0, end 10, and do not overlap a range that starts at 10.
    const off_t end = length == 0 ? std::numeric_limits<off_t>::max() : start + length;
    const auto overlaps = [&](const RangeHold& hold) {
        return hold.start < end && start < hold.end;
    };
    const bool exclusive = kind == LockKind::exclusive;
    if (kind != LockKind::unlock &&
        std::any_of(holds.begin(), holds.end(), [&](const RangeHold& hold) {
            return hold.opening != descriptor && overlaps(hold) && (exclusive || hold.exclusive);
        })) {
        return failed<int>(wait == LockWait::none ? EAGAIN : EDEADLK);
    }
    // Reached only when no other opening conflicts, so a refused request leaves the holds
    // untouched. Removing the opening's own hold first means that relocking a range with another
    // kind converts it instead of leaving two entries.
    std::erase_if(
        holds, [&](const RangeHold& hold) { return hold.opening == descriptor && overlaps(hold); });
    if (kind != LockKind::unlock) {
        holds.push_back({descriptor, start, end, exclusive});
    }
    return 0;
}

int MemoryFileSystem::list_directory(const std::filesystem::path& path,
                                     std::vector<std::string>& names) {
    const std::shared_ptr<Node> node = node_at(path);
    if (!node) {
        return failed<int>(ENOENT);
    }
    if (!node->directory) {
        return failed<int>(ENOTDIR);
    }
    const std::string key = key_of(path);
    // The table is flat, so every key is tested by its parent: listing "/a" finds "/a/b" but not
    // "/a/b/c". Names are appended to what the vector already holds, in the unspecified order of
    // the hash table.
    for (const auto& [entry, held] : nodes_) {
        if (entry != key && parent_of(entry) == key) {
            names.push_back(std::filesystem::path(entry).filename().string());
        }
    }
    return 0;
}

int MemoryFileSystem::read_link(const std::filesystem::path& path, std::string& /*target*/) {
    // The table holds no symbolic links, so an existing path gets EINVAL, the error readlink gives
    // for something that is not a link.
    return failed<int>(node_at(path) ? EINVAL : ENOENT);
}

int MemoryFileSystem::statvfs(const std::filesystem::path& path, struct statvfs& status) {
    if (!node_at(path)) {
        return failed<int>(ENOENT);
    }
    status = {};
    status.f_bsize = 4096;
    status.f_frsize = 4096;
    status.f_blocks = status.f_bfree = status.f_bavail = plenty;
    status.f_files = status.f_ffree = status.f_favail = plenty;
    return 0;
}

int MemoryFileSystem::getrlimit(int resource, struct rlimit& limit) {
    if (resource != RLIMIT_NOFILE) {
        return failed<int>(EINVAL);
    }
    // The figure is only reported; open does not count its openings against it.
    limit.rlim_cur = limit.rlim_max = 1024;
    return 0;
}

}  // namespace sandmyre::testing
