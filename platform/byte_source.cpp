// The two sources of bytes.
#include "platform/byte_source.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace sandmyre {

// Gives two ways to read bytes at an offset, from an open file or from memory, and a loop that
// works with either. Both return 0 when they have nothing to give, which copy_bytes takes as the
// end.
std::size_t FileBytes::read_at(std::span<char> bytes, std::uint64_t offset) {
    if (!file_) {
        return 0;
    }
    return file_->read_at(std::span(reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()),
                          static_cast<off_t>(offset));
}

std::size_t MemoryBytes::read_at(std::span<char> bytes, std::uint64_t offset) {
    // Tested first so that the subtraction below cannot wrap around. With 10 bytes held, offset 7
    // and room for 8, the count is 3.
    if (offset >= bytes_.size()) {
        return 0;
    }
    const std::size_t count =
        std::min(bytes.size(), bytes_.size() - static_cast<std::size_t>(offset));
    std::memcpy(bytes.data(), bytes_.data() + offset, count);
    return count;
}

void copy_bytes(ByteSource& source, std::uint64_t start, std::uint64_t end,
                const std::function<void(std::string_view piece)>& take) {
    if (start >= end) {
        return;
    }
    std::string piece(
        static_cast<std::size_t>(std::min<std::uint64_t>(end - start, read_piece_size)), '\0');
    while (start < end) {
        const std::size_t wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(end - start, piece.size()));
        const std::size_t got = source.read_at(std::span(piece.data(), wanted), start);
        if (got == 0) {
            return;
        }
        take(std::string_view(piece.data(), got));
        // Advances by what was actually read, so a short read is followed by another from where it
        // stopped.
        start += got;
    }
}

}  // namespace sandmyre
