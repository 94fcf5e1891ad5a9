// The poll waiter ends its wait for input, for room to write, at a hang-up and with nothing to
// wait for, and says what it found on each descriptor; a wait that did not end would hang the
// test until its timeout.
#include "platform/waiter.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace sandmyre {
namespace {

using namespace std::chrono_literals;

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
    // Fills the pipe until its write end takes nothing more.
    void fill() {
        ASSERT_EQ(::fcntl(ends_[1], F_SETFL, O_NONBLOCK), 0);
        const std::string chunk(4096, 'x');
        while (::write(ends_[1], chunk.data(), chunk.size()) > 0) {
        }
    }
    std::array<int, 2> ends_{-1, -1};
    PollWaiter waiter;
};

TEST_F(PipeEnds, ReturnsWhenADescriptorHasInputAndSkipsMinusOne) {
    ASSERT_EQ(::write(ends_[1], "x", 1), 1);
    const std::array<int, 2> descriptors = {-1, ends_[0]};
    waiter.wait(descriptors, -1, std::nullopt);
    char byte = 0;
    EXPECT_EQ(::read(ends_[0], &byte, 1), 1);
}

TEST_F(PipeEnds, SaysWhatItFoundOnEachDescriptorInTheOrderGiven) {
    int other[2];
    ASSERT_EQ(::pipe(other), 0);
    ASSERT_EQ(::write(other[1], "x", 1), 1);
    const std::array<int, 3> descriptors = {ends_[0], -1, other[0]};
    const Readiness ready = waiter.wait(descriptors, ends_[1], std::nullopt);
    EXPECT_TRUE(ready.known);
    EXPECT_EQ(ready.readable[0], 0) << "nothing arrived there";
    EXPECT_EQ(ready.readable[1], 0) << "not watched";
    EXPECT_NE(ready.readable[2] & POLLIN, 0);
    EXPECT_NE(ready.writable & POLLOUT, 0);
    ::close(other[1]);
    char byte = 0;
    ASSERT_EQ(::read(other[0], &byte, 1), 1);
    EXPECT_NE(waiter.wait(std::array<int, 1>{other[0]}, -1, std::nullopt).readable[0] & POLLHUP, 0);
    ::close(other[0]);
}

TEST_F(PipeEnds, ReturnsWhenTheOtherEndHangsUp) {
    ::close(ends_[1]);
    ends_[1] = -1;
    const std::array<int, 1> descriptors = {ends_[0]};
    waiter.wait(descriptors, -1, std::nullopt);
    char byte = 0;
    EXPECT_EQ(::read(ends_[0], &byte, 1), 0);
}

TEST_F(PipeEnds, ReturnsWhenTheWritableEndHasRoomAndWaitsWhileItIsFull) {
    const std::array<int, 1> idle = {ends_[0]};
    waiter.wait({}, ends_[1], std::nullopt);  // an empty pipe has room at once
    fill();
    const auto before = std::chrono::steady_clock::now();
    waiter.wait({}, ends_[1], 50ms);
    EXPECT_GE(std::chrono::steady_clock::now() - before, 50ms);
    // Room again once the reader takes some: the wait ends without its timeout.
    std::array<char, 65536> drained;
    ASSERT_GT(::read(ends_[0], drained.data(), drained.size()), 0);
    waiter.wait(idle, ends_[1], std::nullopt);
}

TEST_F(PipeEnds, ReturnsWithNothingToWaitFor) {
    const std::array<int, 2> none = {-1, -1};
    waiter.wait(none, -1, std::nullopt);
    waiter.wait(none, -1, 1ms);
    waiter.wait({}, -1, -5ms);
    const std::array<int, 1> idle = {ends_[0]};
    waiter.wait(idle, -1, 1ms);
    char byte = 0;
    ASSERT_EQ(::write(ends_[1], "y", 1), 1);
    EXPECT_EQ(::read(ends_[0], &byte, 1), 1);
    EXPECT_EQ(byte, 'y');
}

}  // namespace
}  // namespace sandmyre
