// The one table from errno to the game's error numbers: a disk's input/output error points at
// the disk, not at the caller's line (57), and a file-size limit is a full disk.
#include "platform/door_error.h"

#include <gtest/gtest.h>

#include <cerrno>

namespace sandmyre {
namespace {

TEST(ErrorNumberForErrno, NamesTheFailureTheSysopMustLookAt) {
    const struct {
        int errno_value;
        int number;
    } cases[] = {
        {ENOENT, error_number::file_not_found},    {ENOTDIR, error_number::path_not_found},
        {EACCES, error_number::permission_denied}, {EROFS, error_number::permission_denied},
        {ENOSPC, error_number::disk_full},         {EFBIG, error_number::disk_full},
        {EMFILE, error_number::too_many_files},    {ENAMETOOLONG, error_number::bad_file_name},
        {EIO, error_number::disk_media_error},     {EBUSY, error_number::path_file_access_error},
    };
    for (const auto& [errno_value, number] : cases) {
        EXPECT_EQ(error_number_for_errno(errno_value), number) << errno_value;
    }
    EXPECT_NE(error_number_for_errno(EIO), error_number::device_io_error);
}

}  // namespace
}  // namespace sandmyre
