// The call object.
#include "door/call.h"

#include "platform/clock.h"

namespace sandmyre {

// The call keeps only a reference to the platform parts, so they must outlive it.
Call::Call(Platform& platform_parts, std::filesystem::path game_directory)
    : platform(platform_parts), files(std::move(game_directory), platform_parts.file_system) {}

std::string Call::today() {
    return date_text(platform.clock.local_time());
}

}  // namespace sandmyre
