// The layers over a caller's line, each over a scripted line below it: what they take in and
// answer, what they hand the door, what they send and hold when the line below takes only part,
// how a flood is taken in bounded pieces, and the three stacked as the door stacks them.
#include "platform/line_layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace sandmyre {
namespace {

// The line below: what the far end has sent, and what reached it. It takes `room` bytes at most
// until the test gives it more, and everything when `room` is empty.
class ScriptedLine : public SerialLine {
  public:
    void flush_input() override { next = arrived.size(); }
    bool character_waiting() override { return next < arrived.size(); }
    std::uint8_t read_character() override { return static_cast<std::uint8_t>(arrived.at(next++)); }
    bool carrier_lost() override { return hung_up; }
    std::size_t send(std::string_view bytes) override {
        const std::size_t taken = room ? std::min(*room, bytes.size()) : bytes.size();
        if (room) {
            *room -= taken;
        }
        received.append(bytes.substr(0, taken));
        sent_from.push_back(bytes.data());
        return taken;
    }
    void close() override { closed = true; }
    int input_descriptor() const override { return 7; }
    int output_descriptor() const override { return 8; }

    std::string arrived;
    std::size_t next = 0;
    std::string received;
    std::vector<const char*> sent_from;  // where each send's bytes lay
    std::optional<std::size_t> room;
    bool hung_up = false;
    bool closed = false;
};

// A layer of kind `Layer` over a scripted line the test keeps a hand on.
template <typename Layer>
struct Layered {
    Layered() {
        auto below = std::make_unique<ScriptedLine>();
        line = below.get();
        layer = std::make_unique<Layer>(std::move(below));
    }
    // What the door reads now.
    std::string read() {
        std::string keys;
        while (layer->character_waiting()) {
            keys += static_cast<char>(layer->read_character());
        }
        return keys;
    }
    ScriptedLine* line;
    std::unique_ptr<Layer> layer;
};

const std::string iac = "\xff", will = "\xff\xfb", wont = "\xff\xfc", do_ = "\xff\xfd",
                  sb = "\xff\xfa", se = "\xff\xf0", nop = "\xff\xf1";
const std::string echo = "\x01", sga = "\x03", terminal_type = "\x18";
const std::string opening_request = will + echo + will + sga;

TEST(TelnetLayer, AsksForEchoAndSuppressGoAheadAsSoonAsItIsMade) {
    Layered<TelnetLayer> telnet;
    EXPECT_EQ(telnet.line->received, opening_request);
}

TEST(TelnetLayer, TakesInNegotiationAloneAnswersItAndLeavesNothingWaiting) {
    Layered<TelnetLayer> telnet;
    telnet.line->arrived = do_ + terminal_type + will + sga;
    EXPECT_FALSE(telnet.layer->character_waiting());
    EXPECT_EQ(telnet.line->next, telnet.line->arrived.size());
    EXPECT_EQ(telnet.line->received, opening_request + wont + terminal_type + do_ + sga);
}

TEST(TelnetLayer, HandsTheDoorTheCallersBytesOnly) {
    Layered<TelnetLayer> telnet;
    telnet.line->arrived = "a" + iac + iac + "b" + sb + terminal_type +
                           std::string("\x00xterm", 6) + iac + iac + se + nop + "c\r" +
                           std::string(1, '\0') + "d\r\n";
    EXPECT_EQ(telnet.read(),
              "a\xff"
              "bc\rd\r");
}

TEST(TelnetLayer, SendsA255Doubled) {
    Layered<TelnetLayer> telnet;
    EXPECT_EQ(telnet.layer->send("A\xff"
                                 "B"),
              3u);
    EXPECT_EQ(telnet.line->received, opening_request +
                                         "A\xff\xff"
                                         "B");
}

TEST(TelnetLayer, FlushingDropsTheTypingButStillAnswersTheClient) {
    Layered<TelnetLayer> telnet;
    telnet.line->arrived = "type-ahead" + do_ + terminal_type;
    telnet.layer->flush_input();
    EXPECT_FALSE(telnet.layer->character_waiting());
    EXPECT_EQ(telnet.line->received, opening_request + wont + terminal_type);
    telnet.line->arrived += "new";
    EXPECT_EQ(telnet.read(), "new");
}

TEST(TelnetLayer, AFloodIsTakenInBoundedPiecesAndEachOptionAnsweredOnce) {
    Layered<TelnetLayer> telnet;
    const std::string piece = nop + do_ + terminal_type + sb + "junk" + se + "x";
    std::string flood;
    while (flood.size() < std::size_t{100} * 1024) {
        flood += piece;
    }
    telnet.line->arrived = flood;
    std::size_t keys = 0;
    int takings = 0;
    // One key at a time: each ask takes in at most one bounded piece from the line below.
    for (;;) {
        const std::size_t before = telnet.line->next;
        const bool waiting = telnet.layer->character_waiting();
        EXPECT_LE(telnet.line->next - before, 64u * 1024u);
        takings += telnet.line->next > before ? 1 : 0;
        if (!waiting) {
            break;
        }
        telnet.layer->read_character();
        ++keys;
    }
    EXPECT_EQ(telnet.line->next, flood.size());
    EXPECT_GE(takings, 2);
    EXPECT_EQ(keys, static_cast<std::size_t>(std::count(flood.begin(), flood.end(), 'x')));
    EXPECT_EQ(telnet.line->received, opening_request + wont + terminal_type);
}

// A byte the layer sends as several goes whole or not at all.
struct HeldCase {
    const char* name;
    std::size_t room;           // what the line below takes of the first send
    std::string sent;           // by the door
    std::size_t taken;          // what the layer says it took
    std::string first_on_line;  // what the line got of it
    std::string line_in_the_end;
};

class HeldBytes : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldBytes, AreSentFirstWhenTheLineTakesOutputAgain) {
    const HeldCase& held = GetParam();
    Layered<Utf8Layer> utf8;
    utf8.line->room = held.room;
    EXPECT_EQ(utf8.layer->send(held.sent), held.taken);
    EXPECT_EQ(utf8.line->received, held.first_on_line);
    // While the line takes nothing, nothing more is taken and nothing is lost.
    EXPECT_EQ(utf8.layer->send("Z"), 0u);
    utf8.line->room.reset();
    EXPECT_EQ(utf8.layer->send(held.sent.substr(held.taken) + "!"),
              held.sent.size() - held.taken + 1);
    EXPECT_EQ(utf8.line->received, held.line_in_the_end);
}

INSTANTIATE_TEST_SUITE_P(
    Utf8, HeldBytes,
    ::testing::Values(HeldCase{"PartOfACharacter", 2, "\xc9\xcd", 1, "\xe2\x95",
                               "\xe2\x95\x94\xe2\x95\x90!"},
                      HeldCase{"AWholeCharacterAndPartOfTheNext", 4, "\xc9\xcd", 2,
                               "\xe2\x95\x94\xe2", "\xe2\x95\x94\xe2\x95\x90!"},
                      HeldCase{"NothingAtAll", 0, "\xc9", 0, "", "\xe2\x95\x94!"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(TelnetLayer, HoldsTheSecond255WhenTheLineTakesOnlyTheFirst) {
    Layered<TelnetLayer> telnet;
    telnet.line->received.clear();
    telnet.line->room = 2;
    EXPECT_EQ(telnet.layer->send("A\xff"
                                 "B"),
              2u);
    EXPECT_EQ(telnet.line->received, "A\xff");
    telnet.line->room.reset();
    EXPECT_EQ(telnet.layer->send("B"), 1u);
    EXPECT_EQ(telnet.line->received,
              "A\xff\xff"
              "B");
}

struct EnterCase {
    const char* name;
    std::vector<std::string> pieces;  // as they arrive
    std::string keys;
};

class EnterKey : public ::testing::TestWithParam<EnterCase> {};

TEST_P(EnterKey, IsCrWhateverTheClientSends) {
    Layered<EnterKeyLayer> enter;
    std::string keys;
    for (const std::string& piece : GetParam().pieces) {
        enter.line->arrived += piece;
        keys += enter.read();
    }
    EXPECT_EQ(keys, GetParam().keys);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, EnterKey,
    ::testing::Values(EnterCase{"CrAlone", {"q\r"}, "q\r"}, EnterCase{"LfAlone", {"q\n"}, "q\r"},
                      EnterCase{"CrLf", {"q\r\n"}, "q\r"},
                      EnterCase{"CrLfSplitBetweenReads", {"q\r", "\nn\n"}, "q\rn\r"},
                      EnterCase{"TwoLfsAreTwoEnters", {"\n\n"}, "\r\r"},
                      EnterCase{"CrCrLf", {"\r\r\n"}, "\r\r"}),
    [](const auto& test_case) { return std::string(test_case.param.name); });

TEST(Utf8Layer, TurnsTheCallersUtf8IntoCp437AcrossReads) {
    Layered<Utf8Layer> utf8;
    utf8.line->arrived = "Jos\xc3";
    EXPECT_EQ(utf8.read(), "Jos");
    utf8.line->arrived += "\xa9 \xe2\x95\x94\xf0\x9f\x98\x80!";
    EXPECT_EQ(utf8.read(), "\x82 \xc9!");
}

// The three layers as the door stacks them for a telnet caller with a UTF-8 terminal, over a
// scripted line; the telnet layer's opening request cleared from it.
struct DoorsStack {
    DoorsStack()
        : line(new ScriptedLine),
          stack(std::make_unique<EnterKeyLayer>(
              std::make_unique<TelnetLayer>(std::unique_ptr<ScriptedLine>(line)))) {
        line->received.clear();
        line->sent_from.clear();
    }
    ScriptedLine* line;
    Utf8Layer stack;
};

TEST(LineLayers, StackedAsTheDoorStacksThemTranslateBothWays) {
    DoorsStack layered;
    ScriptedLine& line = *layered.line;
    Utf8Layer& stack = layered.stack;
    // The PC's blank 255 is U+00A0 in UTF-8: no byte 255, so nothing to double.
    EXPECT_EQ(stack.send("\xff\xdb\r\n"), 4u);
    EXPECT_EQ(line.received, "\xc2\xa0\xe2\x96\x88\r\n");
    line.arrived = "caf\xc3\xa9" + iac + iac + "\r\n" + "y\r" + std::string(1, '\0');
    std::string keys;
    while (stack.character_waiting()) {
        keys += static_cast<char>(stack.read_character());
    }
    // 255 is no UTF-8 and goes.
    EXPECT_EQ(keys, "caf\x82\ry\r");
    EXPECT_EQ(stack.input_descriptor(), 7);
    EXPECT_EQ(stack.output_descriptor(), 8);
    EXPECT_FALSE(stack.carrier_lost());
    line.hung_up = true;
    EXPECT_TRUE(stack.carrier_lost());
    stack.close();
    EXPECT_TRUE(line.closed);
}

// Text with nothing in it for any layer to change (no byte beyond ASCII, no 255) goes down the
// stack as the door's own bytes, in one send, not copied byte by byte.
TEST(LineLayers, StackedPassWhatTheyHaveNothingToChangeInAsItIs) {
    DoorsStack layered;
    ScriptedLine& line = *layered.line;
    Utf8Layer& stack = layered.stack;
    const std::string prompt = "\x1b[1;37;40m Your Command (? for Help) => \r\n";
    EXPECT_EQ(stack.send(prompt), prompt.size());
    EXPECT_EQ(line.received, prompt);
    EXPECT_EQ(line.sent_from, std::vector<const char*>{prompt.data()});
    const std::string box = "\xc9\xcd\xbb";
    EXPECT_EQ(stack.send(box), box.size());
    EXPECT_EQ(line.received, prompt + "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97");
}

}  // namespace
}  // namespace sandmyre
