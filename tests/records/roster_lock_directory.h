// A game directory with an empty roster whose locks are waited for 50 ms at most, for the tests of
// what calls hold in USER.LCK: a save that waited for a hold would fail after that patience.
#pragma once

#include <gtest/gtest.h>

#include <chrono>

#include "platform/files.h"
#include "tests/scratch_directory.h"

namespace sandmyre {

class RosterLockDirectory : public ::testing::Test {
  protected:
    RosterLockDirectory() {
        directory_.make("USER.DAT", "");
        files_.set_lock_patience(std::chrono::milliseconds(50));
    }

    testing::ScratchDirectory directory_;
    GameDirectory files_{directory_.path(), posix_file_system()};
};

}  // namespace sandmyre
