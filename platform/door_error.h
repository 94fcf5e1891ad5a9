// Run-time errors of the game: a failing file or device operation is thrown as a DoorError that
// carries the number of the game's error table, so that one trap can report, log and end the call.
// The table itself, each number with its name and message, is here too.
#pragma once

#include <array>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>

namespace sandmyre {

// Numbers of the error table that the programs produce; each has its row in error_table below.
namespace error_number {
inline constexpr int illegal_function_call = 5;
inline constexpr int overflow = 6;
inline constexpr int out_of_memory = 7;
inline constexpr int out_of_string_space = 14;
// Not in the game's table: any failure that is neither a file's nor a device's (a bug).
inline constexpr int internal_error = 51;
// A descriptor a host hands over that is not open, or not what it was said to be.
inline constexpr int bad_file_name_or_number = 52;
inline constexpr int file_not_found = 53;
// The caller's line only; a file's input/output error is a disk's.
inline constexpr int device_io_error = 57;
inline constexpr int bad_record_length = 59;
inline constexpr int disk_full = 61;
inline constexpr int input_past_end = 62;
inline constexpr int bad_record_number = 63;
inline constexpr int bad_file_name = 64;
inline constexpr int too_many_files = 67;
inline constexpr int permission_denied = 70;
inline constexpr int disk_media_error = 72;
inline constexpr int path_file_access_error = 75;
inline constexpr int path_not_found = 76;
}  // namespace error_number

// A row of the game's error table: the number, its name for the sysop's standard error, and the
// message the caller is shown, which only four errors have.
struct ErrorTableRow {
    int number;
    std::string_view name;
    std::string_view caller_message;
};

// By number. The errors the programs never produce keep their rows, so that any number an error
// carries has its name.
inline constexpr std::array<ErrorTableRow, 29> error_table = {{
    {error_number::illegal_function_call, "Illegal function call", ""},
    {error_number::overflow, "Overflow", ""},
    {error_number::out_of_memory, "Out of memory", ""},
    {9, "Subscript out of range", ""},
    {11, "Division by zero", ""},
    {error_number::out_of_string_space, "Out of string space", ""},
    {24, "Device timeout", ""},
    {25, "Device fault", ""},
    {27, "Out of paper", ""},
    {error_number::internal_error, "Internal error", ""},
    {error_number::bad_file_name_or_number, "Bad file name or number", ""},
    {error_number::file_not_found, "File not found", "File not found"},
    {54, "Bad file mode", ""},
    {55, "File already open", ""},
    {error_number::device_io_error, "Comm Port I/O Error", "Comm Port I/O Error"},
    {58, "File already exists", ""},
    {error_number::bad_record_length, "Bad record length", ""},
    {error_number::disk_full, "Disk full", ""},
    {error_number::input_past_end, "Input past end of file", ""},
    {error_number::bad_record_number, "Bad record number", ""},
    {error_number::bad_file_name, "Bad file name specified", "Bad file name specified"},
    {error_number::too_many_files, "Too many files", ""},
    {68, "Device unavailable", ""},
    {69, "Communication-buffer overflow", ""},
    {error_number::permission_denied, "Permission denied", "Permission denied"},
    {71, "Disk not ready", ""},
    {error_number::disk_media_error, "Disk-media error", ""},
    {error_number::path_file_access_error, "Path or file access error", ""},
    {error_number::path_not_found, "Path not found", ""},
}};

static_assert(
    [] {
        for (std::size_t i = 1; i < error_table.size(); ++i) {
            if (error_table[i - 1].number >= error_table[i].number) {
                return false;
            }
        }
        return true;
    }(),
    "error_table stands by number, each once");

// The row of an error number; none for a number outside the table.
const ErrorTableRow* error_table_row(int number);

class DoorError : public std::runtime_error {
  public:
    // `file` names the file or device involved; `reason` says what went wrong, in words.
    DoorError(int number, std::string file, std::string reason);

    int number() const { return number_; }
    const std::string& file() const { return file_; }
    const std::string& reason() const { return reason_; }

  private:
    int number_;
    std::string file_;
    std::string reason_;
};

// The one place where an errno value becomes a number of the error table.
int error_number_for_errno(int errno_value);

// Throws the DoorError for a failed system call on `file`.
[[noreturn]] void throw_errno_error(int errno_value, const std::string& file);

}  // namespace sandmyre
