// The game directory with its case-insensitive names, and whole-file reading, appending and
// atomic replacing on top of POSIX calls, so that every failure carries its errno into a DoorError.
#include "platform/files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <system_error>
#include <utility>

#include "platform/door_error.h"

namespace sandmyre {

namespace {

char lower_ascii(char character) {
    return character >= 'A' && character <= 'Z' ? static_cast<char>(character - 'A' + 'a')
                                                : character;
}

bool same_without_case(std::string_view left, std::string_view right) {
    return left.size() == right.size() &&
           std::equal(left.begin(), left.end(), right.begin(),
                      [](char a, char b) { return lower_ascii(a) == lower_ascii(b); });
}

// Owns a descriptor so that every early exit by exception closes it.
class FileDescriptor {
  public:
    explicit FileDescriptor(int descriptor) : descriptor_(descriptor) {}
    ~FileDescriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return descriptor_; }
    // Closes now and reports the error, which a write-back file system may only give here.
    void close_checked(const std::string& name) {
        int descriptor = std::exchange(descriptor_, -1);
        if (::close(descriptor) != 0 && errno != EINTR) {
            throw_errno_error(errno, name);
        }
    }

  private:
    int descriptor_;
};

void write_all(int descriptor, std::string_view bytes, const std::string& name) {
    while (!bytes.empty()) {
        ssize_t written = ::write(descriptor, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_errno_error(errno, name);
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

int open_checked(const std::filesystem::path& path, int flags, mode_t mode = 0) {
    int descriptor;
    do {
        descriptor = ::open(path.c_str(), flags | O_CLOEXEC, mode);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        throw_errno_error(errno, path.string());
    }
    return descriptor;
}

// The temporary file of replace_file: beside the target so that rename stays in one file system,
// named after the process so that two nodes rewriting the same file never share one.
std::filesystem::path temporary_path_for(const std::filesystem::path& path) {
    std::filesystem::path temporary = path;
    temporary.replace_filename("." + path.filename().string() + "." + std::to_string(::getpid()) +
                               ".tmp");
    return temporary;
}

int create_temporary(const std::filesystem::path& temporary, const std::string& name) {
    constexpr int flags = O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC;
    int descriptor = ::open(temporary.c_str(), flags, 0666);
    if (descriptor < 0 && errno == EEXIST) {
        // Left by an earlier process that had our number and died before renaming it.
        ::unlink(temporary.c_str());
        descriptor = ::open(temporary.c_str(), flags, 0666);
    }
    if (descriptor < 0) {
        throw_errno_error(errno, name);
    }
    return descriptor;
}

void sync_directory(const std::filesystem::path& directory) {
    FileDescriptor descriptor(open_checked(directory, O_RDONLY | O_DIRECTORY));
    // Some file systems cannot sync a directory; the rename is then as durable as they allow.
    if (::fsync(descriptor.get()) != 0 && errno != EINVAL && errno != EROFS) {
        throw_errno_error(errno, directory.string());
    }
}

}  // namespace

GameDirectory::GameDirectory(std::filesystem::path root) : root_(std::move(root)) {}

std::filesystem::path GameDirectory::locate(std::string_view name) const {
    std::filesystem::path wanted = root_ / std::filesystem::path(name);
    std::error_code error;
    if (std::filesystem::exists(std::filesystem::symlink_status(wanted, error)) ||
        !wanted.has_filename()) {
        return wanted;
    }
    const std::string leaf = wanted.filename().string();
    std::filesystem::path directory = wanted.parent_path();
    std::filesystem::directory_iterator entries(directory.empty() ? "." : directory, error);
    if (error) {
        return wanted;
    }
    // Several spellings of one name can exist side by side; the smallest in byte order wins, so
    // that every run picks the same one.
    std::string best;
    for (auto it = entries; it != std::filesystem::directory_iterator(); it.increment(error)) {
        if (error) {
            break;
        }
        std::string candidate = it->path().filename().string();
        if (same_without_case(candidate, leaf) && (best.empty() || candidate < best)) {
            best = std::move(candidate);
        }
    }
    return best.empty() ? wanted : directory / best;
}

bool GameDirectory::exists(std::string_view name) const {
    std::error_code error;
    return std::filesystem::exists(locate(name), error);
}

std::string read_file(const std::filesystem::path& path, std::size_t size_limit) {
    FileDescriptor descriptor(open_checked(path, O_RDONLY));
    std::string contents;
    std::array<char, 65536> chunk;
    for (;;) {
        ssize_t got = ::read(descriptor.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw_errno_error(errno, path.string());
        }
        if (got == 0) {
            return contents;
        }
        if (static_cast<std::size_t>(got) > size_limit - contents.size()) {
            throw DoorError(error_number::out_of_string_space, path.string(),
                            "larger than " + std::to_string(size_limit) + " bytes");
        }
        contents.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

void append_to_file(const std::filesystem::path& path, std::string_view bytes) {
    FileDescriptor descriptor(open_checked(path, O_WRONLY | O_APPEND | O_CREAT, 0666));
    write_all(descriptor.get(), bytes, path.string());
    descriptor.close_checked(path.string());
}

void replace_file(const std::filesystem::path& path, std::string_view bytes) {
    const std::filesystem::path temporary = temporary_path_for(path);
    FileDescriptor descriptor(create_temporary(temporary, path.string()));
    try {
        struct stat old_file;
        if (::stat(path.c_str(), &old_file) == 0) {
            // The new file keeps the old one's permissions; failing to is not worth losing it.
            (void)::fchmod(descriptor.get(), old_file.st_mode & 07777);
        }
        write_all(descriptor.get(), bytes, path.string());
        if (::fsync(descriptor.get()) != 0) {
            throw_errno_error(errno, path.string());
        }
        descriptor.close_checked(path.string());
        if (::rename(temporary.c_str(), path.c_str()) != 0) {
            throw_errno_error(errno, path.string());
        }
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    sync_directory(path.has_parent_path() ? path.parent_path() : std::filesystem::path("."));
}

std::vector<TextLine> text_lines(std::string_view text) {
    text = text.substr(0, text.find(end_of_text));
    std::vector<TextLine> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t line_end = text.find_first_of("\r\n", start);
        if (line_end == std::string_view::npos) {
            lines.push_back({text.substr(start), text.size()});
            break;
        }
        std::size_t next = line_end + 1;
        if (text[line_end] == '\r' && next < text.size() && text[next] == '\n') {
            ++next;
        }
        lines.push_back({text.substr(start, line_end - start), next});
        start = next;
    }
    return lines;
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    for (const TextLine& line : text_lines(text)) {
        lines.emplace_back(line.text);
    }
    return lines;
}

}  // namespace sandmyre
