// The file seam in memory, for the harnesses that play whole calls: files and directories in a
// table, opened files with their offsets, and the locks of whole files and of byte ranges, each
// held by the opening that took it, as the kernel's are. No system call is made, so a call over it
// costs what the door itself does. A game is laid out in it once and put back as it was before
// each call (`restore`).
//
// It is the machine's seam for one process: what it does not need (owners, permissions beyond the
// mode bits kept, O_TMPFILE, the descriptors of other processes) it leaves out, answering as a
// file system without them would.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/file_system.h"

namespace sandmyre::testing {

class MemoryFileSystem : public FileSystem {
  public:
    // The root and the kernel's boot id, which every call reads.
    MemoryFileSystem();

    // A file of these bytes at `path`, its directories made as needed.
    void put_file(const std::filesystem::path& path, std::string bytes);
    // Copies the files of a directory on the disk (not its subdirectories) into memory, where
    // they stand at the same path.
    void import_directory(const std::filesystem::path& directory);
    // Remembers every file and directory as it stands now; `restore` puts them back so (the
    // clock of changes and the inode numbers too, so that every call meets the same files), and
    // removes the rest.
    void remember();
    void restore();
    // A file's bytes; none for a file that is not there.
    std::string contents(const std::filesystem::path& path) const;

    int open(const std::filesystem::path& path, int flags, mode_t mode) override;
    ssize_t read(int descriptor, void* buffer, std::size_t size) override;
    ssize_t pread(int descriptor, void* buffer, std::size_t size, off_t offset) override;
    ssize_t write(int descriptor, const void* bytes, std::size_t size) override;
    ssize_t pwrite(int descriptor, const void* bytes, std::size_t size, off_t offset) override;
    int fsync(int descriptor) override;
    int ftruncate(int descriptor, off_t length) override;
    int close(int descriptor) override;
    int fstat(int descriptor, struct stat& status) override;
    int stat(const std::filesystem::path& path, struct stat& status) override;
    int fchmod(int descriptor, mode_t mode) override;
    int fchown(int descriptor, uid_t owner, gid_t group) override;
    int rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int unlink(const std::filesystem::path& path) override;
    int make_directory(const std::filesystem::path& path, mode_t mode) override;
    int link_descriptor(int descriptor, const std::filesystem::path& path) override;
    int lock_file(int descriptor, LockKind kind, LockWait wait) override;
    int lock_range(int descriptor, off_t start, off_t length, LockKind kind,
                   LockWait wait) override;
    int list_directory(const std::filesystem::path& path, std::vector<std::string>& names) override;
    int read_link(const std::filesystem::path& path, std::string& target) override;
    int statvfs(const std::filesystem::path& path, struct statvfs& status) override;
    int getrlimit(int resource, struct rlimit& limit) override;

  private:
    struct RangeHold {
        int opening;
        off_t start;
        off_t end;  // past the last byte
        bool exclusive;
    };
    struct Node {
        bool directory = false;
        std::string bytes;
        mode_t mode = 0644;
        ino_t inode = 0;
        long changes = 0;                // stands for the change time
        std::map<int, bool> file_locks;  // opening, exclusive
        std::vector<RangeHold> range_locks;
    };
    struct Opening {
        std::shared_ptr<Node> node;
        off_t offset = 0;
        bool append = false;
        bool writes = false;
        bool reads = false;
    };

    // Files and directories are found by their paths made plain (lexically normal, no trailing
    // separator), as strings: comparing paths component by component was most of a lookup.
    static std::string key_of(const std::filesystem::path& path);
    static std::string parent_of(const std::string& key);
    std::shared_ptr<Node> node_at(const std::string& key) const;
    std::shared_ptr<Node> node_at(const std::filesystem::path& path) const;
    void make_directories(const std::string& key);
    std::shared_ptr<Node> new_node(bool directory);
    Opening* opening(int descriptor);
    void changed(Node& node);
    static void fill_status(const Node& node, struct stat& status);

    std::unordered_map<std::string, std::shared_ptr<Node>> nodes_;
    // A node, and what it held when remembered.
    struct Remembered {
        std::shared_ptr<Node> node;
        Node state;
    };
    std::unordered_map<std::string, Remembered> remembered_;
    long remembered_clock_ = 0;
    ino_t remembered_inode_ = 1;
    std::map<int, Opening> openings_;
    int next_descriptor_ = 1000;
    ino_t next_inode_ = 1;
    long clock_ = 0;
};

}  // namespace sandmyre::testing
