// Files of the game: the game directory, where names are matched without regard to case, and the
// few ways the programs read and write whole files. Every failure throws a DoorError.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace sandmyre {

// The directory a game lives in. The programs spell file names as DOS did (USER.DAT, screen2.ans);
// here a name is found by its exact spelling first, then by a case-insensitive match in its
// directory, and a file that does not exist yet keeps the game's own spelling.
class GameDirectory {
  public:
    explicit GameDirectory(std::filesystem::path root);

    const std::filesystem::path& root() const { return root_; }

    // `name` may hold directories (a drop-file path from the door configuration); a relative name
    // is taken from the game directory. Only the last component is matched without regard to case.
    std::filesystem::path locate(std::string_view name) const;

    bool exists(std::string_view name) const;

  private:
    std::filesystem::path root_;
};

// Reads a whole file. A file larger than `size_limit` bytes is error 14 (out of string space).
std::string read_file(const std::filesystem::path& path, std::size_t size_limit);

// Appends bytes to a file, creating it when it does not exist.
void append_to_file(const std::filesystem::path& path, std::string_view bytes);

// Replaces a file as a whole: the new contents go to a file beside it, are flushed to the disk and
// renamed over the old one, so that a failure at any point leaves either the old file or the new.
// The new file keeps the old one's permissions.
void replace_file(const std::filesystem::path& path, std::string_view bytes);

// The Ctrl-Z that ends a text file, as it did on DOS.
inline constexpr char end_of_text = 26;

// A line of a text file, and where the next one starts.
struct TextLine {
    std::string_view text;  // without the line break
    std::size_t end = 0;    // offset just past the line break (or the text's end)
};

// The lines of a text file: ended by CR LF, LF or CR; a final line without its line break counts;
// end_of_text ends the text. The lines point into `text`.
std::vector<TextLine> text_lines(std::string_view text);

// The same lines as texts of their own.
std::vector<std::string> split_lines(std::string_view text);

}  // namespace sandmyre
