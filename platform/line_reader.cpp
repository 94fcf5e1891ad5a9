// LineReader: finding the line ends in what is held, and reading on when there is none; and the
// lines of a text in memory, read the same way.
#include "platform/line_reader.h"

#include <algorithm>

namespace sandmyre {

namespace {

// The first byte at or after `from` that ends a line or the text; npos when none.
std::size_t find_line_end(const std::string& held, std::size_t from) {
    const auto ends = [](char byte) { return byte == '\n' || byte == '\r' || byte == end_of_text; };
    const auto found =
        std::find_if(held.begin() + static_cast<std::ptrdiff_t>(from), held.end(), ends);
    return found == held.end() ? std::string::npos : static_cast<std::size_t>(found - held.begin());
}

}  // namespace

LineReader::LineReader(ByteSource& source, std::uint64_t from, std::size_t longest_kept)
    : source_(source), longest_kept_(longest_kept), held_from_(from) {}

bool LineReader::fill() {
    held_.erase(0, begin_);
    held_from_ += begin_;
    begin_ = 0;
    const std::size_t old_size = held_.size();
    held_.resize(old_size + read_piece_size);
    const std::size_t got =
        source_.read_at(std::span(held_.data() + old_size, read_piece_size), held_from_ + old_size);
    held_.resize(old_size + got);
    return got > 0;
}

std::optional<SourceLine> LineReader::next() {
    if (ended_) {
        return std::nullopt;
    }
    SourceLine line;
    line.start = position();
    kept_.clear();
    std::size_t found = find_line_end(held_, begin_);
    while (found == std::string::npos) {
        pass_over_what_is_too_long(line);
        const std::size_t searched = held_.size() - begin_;
        if (!fill()) {
            return last_line(line);
        }
        found = find_line_end(held_, begin_ + searched);
    }
    return line_ending_at(line, found);
}

void LineReader::pass_over_what_is_too_long(SourceLine& line) {
    if (!line.cut && held_.size() - begin_ > longest_kept_) {
        kept_.assign(held_, begin_, longest_kept_);
        line.cut = true;
    }
    // A cut line's rest is passed over as it is read.
    if (line.cut) {
        begin_ = held_.size();
    }
}

std::optional<SourceLine> LineReader::line_ending_at(SourceLine& line, std::size_t found) {
    const std::size_t length = found - begin_;
    if (!line.cut) {
        kept_.assign(held_, begin_, std::min(length, longest_kept_));
        line.cut = length > longest_kept_;
    }
    std::size_t after = found + 1;
    if (held_[found] == end_of_text) {
        ended_ = true;
        if (line.start == held_from_ + found) {
            return std::nullopt;
        }
        after = found;
    } else if (held_[found] == '\r') {
        // CR LF may be cut in two by the end of a piece.
        if (after == held_.size()) {
            after -= begin_;
            fill();
        }
        if (after < held_.size() && held_[after] == '\n') {
            ++after;
        }
    }
    begin_ = after;
    line.end = position();
    line.text = kept_;
    return line;
}

std::optional<SourceLine> LineReader::last_line(SourceLine& line) {
    ended_ = true;
    if (!line.cut && begin_ == held_.size()) {
        return std::nullopt;
    }
    if (!line.cut) {
        kept_.assign(held_, begin_, std::string::npos);
    }
    begin_ = held_.size();
    line.end = position();
    line.text = kept_;
    return line;
}

std::vector<TextLine> text_lines(std::string_view text) {
    MemoryBytes bytes(text);
    LineReader reader(bytes, 0, any_line_length);
    std::vector<TextLine> lines;
    while (const std::optional<SourceLine> line = reader.next()) {
        lines.push_back({text.substr(line->start, line->text.size()), line->end});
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
