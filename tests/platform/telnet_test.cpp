// The telnet layer over a table of byte streams (each also split at every byte), its negotiation
// with a client that repeats itself, its bounds, and the escaping of what the door sends.
#include "platform/telnet.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sandmyre {
namespace {

// Telnet bytes spelled out: IAC, the verbs and the options a client sends.
const std::string iac = "\xff", will = "\xff\xfb", wont = "\xff\xfc", do_ = "\xff\xfd",
                  dont = "\xff\xfe", sb = "\xff\xfa", se = "\xff\xf0";
// The count constructor is needed here: a string built from the literal "\0" would stop at the NUL
// and come out empty, and each row using it would lose its option byte.
const std::string echo = "\x01", sga = "\x03", binary = std::string(1, '\0'),
                  terminal_type = "\x18", window_size = "\x1f";

// Feeds the pieces in order to one protocol object and joins what comes out, so a command or CR
// cut between two pieces depends on the state kept from one receive() to the next.
TelnetReceived received_in_pieces(TelnetProtocol& protocol,
                                  const std::vector<std::string>& pieces) {
    TelnetReceived all;
    for (const std::string& piece : pieces) {
        const TelnetReceived received = protocol.receive(piece);
        all.data += received.data;
        all.replies += received.replies;
    }
    return all;
}

// One stream with the whole data and the whole replies it must give, whether it arrives in one
// read or several. The name is printed when a check fails.
struct StreamCase {
    const char* name;
    std::string stream;
    std::string data;
    std::string replies;
};

// Built from the strings above, which must stay defined earlier in this file so that they are
// initialised first. Since sb and se already begin with IAC, a row adds only the option and
// payload between them. In the first row "hello\r\n" gives "hello\r": the LF after a CR is
// dropped, as a NUL is, while a CR followed by anything else stays with what follows.
const StreamCase streams[] = {
    {"plain text and CR LF", "hello\r\n", "hello\r", ""},
    {"CR NUL is CR", "a\r" + binary + "b", "a\rb", ""},
    {"a CR on its own stays, with what follows", "\rx\r\r\n", "\rx\r\r", ""},
    {"LF on its own stays", "a\nb", "a\nb", ""},
    {"IAC IAC is 255", "a" + iac + iac + "b",
     "a\xff"
     "b",
     ""},
    {"the door echoes, suppresses go-ahead and sends binary when asked",
     do_ + echo + do_ + sga + do_ + binary, "", will + echo + will + sga + will + binary},
    {"the client may suppress go-ahead and send binary", will + sga + will + binary, "",
     do_ + sga + do_ + binary},
    {"the client's own echo is refused", will + echo, "", dont + echo},
    {"other options are refused", do_ + terminal_type + will + window_size, "",
     wont + terminal_type + dont + window_size},
    {"a request repeated is answered once", do_ + echo + do_ + echo + will + sga + will + sga, "",
     will + echo + do_ + sga},
    {"a refusal is said once", do_ + terminal_type + "x" + do_ + terminal_type, "x",
     wont + terminal_type},
    {"an option turned off again is confirmed", do_ + echo + dont + echo + dont + echo, "",
     will + echo + wont + echo},
    {"turning off what was never on needs no answer", dont + echo + wont + window_size, "", ""},
    {"a sub-negotiation is removed whole", "a" + sb + terminal_type + binary + "xterm" + se + "b",
     "ab", ""},
    {"IAC IAC inside a sub-negotiation does not end it",
     sb + terminal_type + "x" + iac + iac + "y" + se + "z", "z", ""},
    {"a command ends a sub-negotiation never closed", sb + window_size + "junk" + do_ + echo + "z",
     "z", will + echo},
    {"other commands are dropped",
     "a" + iac + "\xf1" + "b" + iac + "\xf9" + "c" + iac + "\xf6" + se + iac + "x" + "d", "abcd",
     ""},
};

TEST(TelnetProtocol, SplitsEachStreamIntoDataAndReplies) {
    for (const StreamCase& test : streams) {
        // The protocol remembers what it has negotiated, so a row needs an object of its own; a
        // shared one would leave out replies already given for an earlier row.
        TelnetProtocol protocol;
        const TelnetReceived received = protocol.receive(test.stream);
        EXPECT_EQ(received.data, test.data) << test.name;
        EXPECT_EQ(received.replies, test.replies) << test.name;
    }
}

TEST(TelnetProtocol, GivesTheSameWhereverAReadSplitsTheStream) {
    for (const StreamCase& test : streams) {
        // Both pieces hold at least one byte. With "a\r\0b" the cuts fall at 1, 2 and 3, and the
        // one at 3 puts the NUL and its CR in different reads.
        for (std::size_t cut = 1; cut < test.stream.size(); ++cut) {
            TelnetProtocol protocol;
            const TelnetReceived received =
                received_in_pieces(protocol, {test.stream.substr(0, cut), test.stream.substr(cut)});
            EXPECT_EQ(received.data, test.data) << test.name << ", cut at " << cut;
            EXPECT_EQ(received.replies, test.replies) << test.name << ", cut at " << cut;
        }
        std::vector<std::string> bytes;
        for (const char byte : test.stream) {
            // Builds a string of one character by count, which keeps a NUL byte as data.
            bytes.emplace_back(1, byte);
        }
        TelnetProtocol protocol;
        EXPECT_EQ(received_in_pieces(protocol, bytes).data, test.data) << test.name;
    }
}

// Making the offers also records them. That is why a second call returns nothing, and why a DO
// that follows counts as agreement where a fresh protocol would have answered it with WILL.
TEST(TelnetProtocol, OpensWithWillEchoAndWillSuppressGoAheadOnce) {
    TelnetProtocol protocol;
    EXPECT_EQ(protocol.opening_request(), will + echo + will + sga);
    EXPECT_EQ(protocol.opening_request(), "");
    // The client's agreement answers the request and is not answered in turn, however often
    // it comes.
    EXPECT_EQ(protocol.receive(do_ + echo + do_ + sga + do_ + echo).replies, "");
}

// DONT after an offer still open is a plain refusal and gets no reply, unlike the table row where
// DONT turns off an echo already agreed and is confirmed with WONT.
TEST(TelnetProtocol, AClientThatTurnsTheOpeningDownIsNotAskedAgain) {
    TelnetProtocol protocol;
    protocol.opening_request();
    EXPECT_EQ(protocol.receive(dont + echo + dont + sga).replies, "");
    // Asked later by the client, the door agrees.
    EXPECT_EQ(protocol.receive(do_ + echo).replies, will + echo);
}

// The client's own DO ECHO settles the echo before the opening, so the opening has only the
// go-ahead option left to ask for.
TEST(TelnetProtocol, OpeningAsksOnlyWhatTheClientHasNotSettled) {
    TelnetProtocol protocol;
    EXPECT_EQ(protocol.receive(do_ + echo).replies, will + echo);
    EXPECT_EQ(protocol.opening_request(), will + sga);
}

TEST(TelnetProtocol, StaysBoundedWhateverArrives) {
    TelnetProtocol protocol;
    // Four commands of three bytes make 12 bytes, and the loop stops at the first multiple of 12
    // that reaches 102400, which is 102408 bytes.
    const std::string piece = do_ + terminal_type + will + window_size + do_ + echo + dont + echo;
    std::string commands;
    while (commands.size() < std::size_t{100} * 1024) {
        commands += piece;
    }
    const TelnetReceived negotiated = protocol.receive(commands);
    EXPECT_EQ(negotiated.data, "");
    // Each option changed with each request, so each DO and DONT of the echo is answered, once.
    EXPECT_EQ(negotiated.replies.substr(0, 12),
              wont + terminal_type + dont + window_size + will + echo + wont + echo);
    // A three-byte request earns at most one three-byte reply, so replies can't outgrow what the
    // client sent. Later pieces earn less than the first, as the two refusals aren't said again.
    EXPECT_LE(negotiated.replies.size(), commands.size());

    // An endless sub-negotiation holds nothing back; the data after it comes through.
    EXPECT_EQ(protocol.receive(sb + terminal_type).data, "");
    // Each chunk ends in a doubled 255, which must be taken as payload and not as the start of the
    // command that closes the sub-negotiation.
    for (int chunk = 0; chunk < 100; ++chunk) {
        EXPECT_EQ(protocol.receive(std::string(1024, 'x').append(iac).append(iac)).data, "");
    }
    // The closing command and the data share one read, so the protocol has to switch back to
    // passing data in the middle of it.
    EXPECT_EQ(protocol.receive(se + "after").data, "after");
}

TEST(TelnetEscaping, DoublesEvery255AndReadsBackAsItWas) {
    EXPECT_EQ(telnet_escaped("a\xff"
                             "b\xff\xff"),
              "a\xff\xff"
              "b\xff\xff\xff\xff");
    // Other bytes above 127, such as CP437 line-drawing characters, go through unchanged, and so
    // does CR LF.
    EXPECT_EQ(telnet_escaped("\xc9\xcd\xbb\r\n"), "\xc9\xcd\xbb\r\n");
    std::string every_byte;
    for (int byte = 0; byte < 256; ++byte) {
        // CR is left out because the receiving side treats it together with the byte after it; the
        // other 255 values must come back one for one.
        if (byte != '\r') {
            every_byte += static_cast<char>(byte);
        }
    }
    TelnetProtocol protocol;
    const TelnetReceived received = protocol.receive(telnet_escaped(every_byte));
    EXPECT_EQ(received.data, every_byte);
    EXPECT_EQ(received.replies, "");
}

}  // namespace
}  // namespace sandmyre
