// The poll waiter ends its wait for input, a hang-up and an empty set of descriptors; a wait that
// did not end would hang the test until its timeout.
#include "platform/input_waiter.h"

#include <unistd.h>

#include <gtest/gtest.h>

#include <array>

namespace sandmyre {
namespace {

class PipeEnds : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_EQ(::pipe(ends_.data()), 0); }
    void TearDown() override {
        for (int end : ends_) {
            if (end >= 0) {
                ::close(end);
            }
        }
    }
    std::array<int, 2> ends_{-1, -1};
    PollWaiter waiter;
};

TEST_F(PipeEnds, ReturnsWhenADescriptorHasInputAndSkipsMinusOne) {
    ASSERT_EQ(::write(ends_[1], "x", 1), 1);
    const std::array<int, 2> descriptors = {-1, ends_[0]};
    waiter.wait_for_input(descriptors, std::nullopt);
    char byte = 0;
    EXPECT_EQ(::read(ends_[0], &byte, 1), 1);
}

TEST_F(PipeEnds, ReturnsWhenTheOtherEndHangsUp) {
    ::close(ends_[1]);
    ends_[1] = -1;
    const std::array<int, 1> descriptors = {ends_[0]};
    waiter.wait_for_input(descriptors, std::nullopt);
    char byte = 0;
    EXPECT_EQ(::read(ends_[0], &byte, 1), 0);
}

TEST_F(PipeEnds, ReturnsWithNothingToWaitFor) {
    const std::array<int, 2> none = {-1, -1};
    waiter.wait_for_input(none, std::nullopt);
    waiter.wait_for_input(none, std::chrono::milliseconds(1));
    waiter.wait_for_input({}, std::chrono::milliseconds(-5));
    const std::array<int, 1> idle = {ends_[0]};
    waiter.wait_for_input(idle, std::chrono::milliseconds(1));
    char byte = 0;
    ASSERT_EQ(::write(ends_[1], "y", 1), 1);
    EXPECT_EQ(::read(ends_[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
}

}  // namespace
}  // namespace sandmyre
