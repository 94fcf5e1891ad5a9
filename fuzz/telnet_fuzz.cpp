// Whatever a telnet client sends: never a crash; the same data and answers however the reads cut
// the stream; never more data or answers than bytes received; and what the door escapes reads
// back as it was sent.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/telnet.h"

namespace {

void require(bool holds) {
    if (!holds) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    TelnetProtocol whole;
    whole.opening_request();
    const TelnetReceived at_once = whole.receive(bytes);
    require(at_once.data.size() + at_once.replies.size() <= bytes.size());

    // Pieces of 1 to 7 bytes, the lengths taken from the bytes themselves.
    TelnetProtocol pieces;
    pieces.opening_request();
    TelnetReceived in_pieces;
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t length = 1 + static_cast<std::size_t>(data[at]) % 7;
        const TelnetReceived received = pieces.receive(bytes.substr(at, length));
        in_pieces.data += received.data;
        in_pieces.replies += received.replies;
        at += length;
    }
    require(in_pieces.data == at_once.data && in_pieces.replies == at_once.replies);

    std::string without_cr;
    for (const char byte : bytes) {
        if (byte != '\r') {
            without_cr += byte;
        }
    }
    TelnetProtocol reader;
    require(reader.receive(telnet_escaped(without_cr)).data == without_cr);
    return 0;
}
