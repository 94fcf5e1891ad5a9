// Run-time errors of the game: a failing file or device operation is thrown as a DoorError that
// carries the number of the game's error table, so that one trap can report, log and end the call.
#pragma once

#include <stdexcept>
#include <string>

namespace sandmyre {

// Numbers of the error table that the platform layer produces.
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
