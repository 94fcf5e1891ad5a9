// DoorError and the one table that turns an errno value into a number of the game's error table.
#include "platform/door_error.h"

#include <cerrno>
#include <system_error>
#include <utility>

namespace sandmyre {

// The base class is built first, so the text of what() is joined from both strings before they are
// moved into the members. An empty file leaves the reason alone, without a leading colon.
DoorError::DoorError(int number, std::string file, std::string reason)
    : std::runtime_error(file.empty() ? reason : file + ": " + reason),
      number_(number),
      file_(std::move(file)),
      reason_(std::move(reason)) {}

// The pointer leads into the constant table, so it stays valid for the whole run; 10, for example,
// has no row and gives null.
const ErrorTableRow* error_table_row(int number) {
    for (const ErrorTableRow& row : error_table) {
        if (row.number == number) {
            return &row;
        }
    }
    return nullptr;
}

int error_number_for_errno(int errno_value) {
    switch (errno_value) {
        case ENOENT:
            return error_number::file_not_found;
        case ENOTDIR:
            return error_number::path_not_found;
        case EACCES:
        case EPERM:
        case EROFS:
            return error_number::permission_denied;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return error_number::disk_full;
        case EMFILE:
        case ENFILE:
            return error_number::too_many_files;
        case ENAMETOOLONG:
            return error_number::bad_file_name;
        case EIO:
            return error_number::disk_media_error;
        // Whatever is not listed ends here, such as ELOOP from a chain of links, and becomes 75.
        default:
            return error_number::path_file_access_error;
    }
}

void throw_errno_error(int errno_value, const std::string& file) {
    // ENOENT, for example, gives number 53 with the system's own wording as the reason.
    throw DoorError(error_number_for_errno(errno_value), file,
                    std::generic_category().message(errno_value));
}

}  // namespace sandmyre
