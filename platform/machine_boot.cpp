// The boot id, as Linux gives it.
#include "platform/machine_boot.h"

#include <fcntl.h>

#include "platform/open_file.h"

namespace sandmyre {

namespace {

constexpr std::size_t boot_id_size_limit = 64;

}  // namespace

std::string machine_boot_id(FileSystem& file_system) {
    OpenFile file = OpenFile::open(file_system, machine_boot_id_file, O_RDONLY);
    std::string id = file.read_all(boot_id_size_limit);
    while (!id.empty() && (id.back() == '\n' || id.back() == ' ')) {
        id.pop_back();
    }
    return id;
}

}  // namespace sandmyre
