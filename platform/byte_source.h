// Bytes read from a position a piece at a time, so that a file of any size is read in the memory
// of a piece: a file through the seam, or bytes already in memory (a file that is not there yet,
// the tests, the fuzz harnesses).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string_view>
#include <utility>

#include "platform/open_file.h"

namespace sandmyre {

// The size of the pieces the readers read.
inline constexpr std::size_t read_piece_size = std::size_t{64} * 1024;

class ByteSource {
  public:
    virtual ~ByteSource() = default;
    // Fills the front of `bytes` from `offset` on; fewer only where the bytes end. The count.
    virtual std::size_t read_at(std::span<char> bytes, std::uint64_t offset) = 0;
};

// A file's bytes, through the file seam; none when there is no file (open_if_present).
class FileBytes final : public ByteSource {
  public:
    explicit FileBytes(std::optional<OpenFile> file) : file_(std::move(file)) {}
    std::size_t read_at(std::span<char> bytes, std::uint64_t offset) override;

  private:
    std::optional<OpenFile> file_;
};

class MemoryBytes final : public ByteSource {
  public:
    explicit MemoryBytes(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read_at(std::span<char> bytes, std::uint64_t offset) override;

  private:
    std::string_view bytes_;
};

// Hands bytes [start, end) of `source` to `take` a piece at a time; fewer when the source ends
// first.
void copy_bytes(ByteSource& source, std::uint64_t start, std::uint64_t end,
                const std::function<void(std::string_view piece)>& take);

}  // namespace sandmyre
