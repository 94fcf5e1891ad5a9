// A DOOR32.SYS the host wrote badly: read or refused with a DoorError, never a crash; what is
// read holds a comm type the door knows and a name with nothing a terminal would act on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "door/door32_sys.h"
#include "door/drop_file_text.h"
#include "platform/door_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    try {
        const Door32Info info = read_door32_sys("DOOR32.SYS", bytes);
        if (info.comm_type < door32_comm_type::local || info.comm_type > door32_comm_type::telnet) {
            std::abort();
        }
        for (const char byte : without_control_characters(info.caller_name)) {
            if (static_cast<unsigned char>(byte) < 32 || byte == 127) {
                std::abort();
            }
        }
    } catch (const DoorError&) {
    }
    return 0;
}
