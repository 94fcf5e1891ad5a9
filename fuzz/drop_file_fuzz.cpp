// A drop file the BBS wrote badly, in every format: never a crash, whatever its bytes; its type
// told by its shape; a port file's value.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/drop_file_type.h"
#include "door/drop_files.h"
#include "platform/door_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // A file of no known shape, or a number that does not read, is refused with an error;
    // anything else escaping is a fault.
    for (const std::string_view type : {"WILDCAT", "QBBS", "SPITFIRE", "GAP", "PCB"}) {
        try {
            read_drop_file_text(type, bytes, "node.drop");
        } catch (const DoorError&) {
        }
    }
    try {
        drop_file_type("node.drop", bytes);
    } catch (const DoorError&) {
    }
    port_file_value(bytes);
    return 0;
}
