// A drop file the BBS wrote badly, in every format: never a crash, whatever its bytes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "door/drop_files.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const std::string_view type : {"WILDCAT", "QBBS", "SPITFIRE", "GAP", "PCB"}) {
        read_drop_file_text(type, bytes);
    }
    port_file_value(bytes);
    return 0;
}
