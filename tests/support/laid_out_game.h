// The game the whole-call fuzz harness plays every input on, laid out once: DUSTY of JOE CALLER,
// BOB and CAL of other armies asleep in sector 1, where every soldier starts, with a road to
// sector 2, a depot and BOB's enterprise. It stands on the disk and, copied, in a file seam in
// memory, which is put back as laid out before each call.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "tests/support/door_session.h"
#include "tests/support/memory_file_system.h"

namespace sandmyre::testing {

class LaidOutGame {
  public:
    // The caller of the drop file (JOE CALLER plays DUSTY, anyone else enlists) and his
    // graphics mode.
    LaidOutGame(std::string_view caller_name, std::string_view graphics_mode);

    // The files in memory as laid out, every file the last call there made gone.
    MemoryFileSystem& put_back();
    MemoryFileSystem& memory() { return memory_; }

    // The roster as the last call in memory left it.
    std::string roster() const;
    // The game directory, the same path on the disk and in memory.
    const std::filesystem::path& directory() const { return layout_.game.path(); }
    // Where the door configuration is: the call's command tail.
    std::string door_configuration() const { return layout_.game.file("DOOR.CFG").string(); }

  private:
    DoorSession layout_;
    MemoryFileSystem memory_;
};

}  // namespace sandmyre::testing
