// Which boot of the machine this is. Files that were only in the page cache may be torn by a
// power cut; whatever a program wrote without flushing it is trusted in the boot it was written
// in and in no other.
#pragma once

#include <string>

#include "platform/file_system.h"

namespace sandmyre {

// Where the kernel tells it.
inline constexpr const char* machine_boot_id_file = "/proc/sys/kernel/random/boot_id";

// The kernel's id of this boot (a UUID), read through the file seam.
std::string machine_boot_id(FileSystem& file_system);

}  // namespace sandmyre
