// The telnet protocol on a caller's socket, as a layer of its own that touches no descriptor: the
// bytes received are split into the caller's data and the answers owed to his client; the bytes
// sent have their 255s doubled.
//
// Received: IAC IAC is the data byte 255; IAC WILL, WONT, DO or DONT and an option is
// negotiation; IAC SB ... IAC SE is a sub-negotiation, dropped whole whatever its length; every
// other command is dropped. CR NUL and CR LF are CR.
//
// Negotiation: the door echoes, suppresses go-ahead and sends binary when asked; the client may
// suppress go-ahead and send binary; everything else is refused, the client's own echo included
// (it would send the door's output back as typing). An answer goes out only when an option
// changes (RFC 1143), and a refusal once per option, so no request is ever answered in a loop.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace sandmyre {

namespace telnet {
inline constexpr std::uint8_t iac = 255, dont = 254, do_option = 253, wont = 252, will = 251,
                              sb = 250, se = 240;
inline constexpr std::uint8_t binary = 0, echo = 1, suppress_go_ahead = 3;
}  // namespace telnet

struct TelnetReceived {
    std::string data;     // the caller's own bytes
    std::string replies;  // to be sent back to his client
};

class TelnetProtocol {
  public:
    // The door's first words: WILL ECHO and WILL SUPPRESS-GO-AHEAD, so that the client stops
    // echoing locally and sends each key at once. Asks only what is not settled yet.
    std::string opening_request();

    // Takes bytes as they arrive, in pieces of any size; a command cut between two pieces is
    // completed by the next.
    TelnetReceived receive(std::string_view bytes);

  private:
    enum class Reading { data, command, option, subnegotiation, subnegotiation_command };
    // One side of an option: the door's (DO and DONT ask for it) or the client's (WILL, WONT).
    enum class OptionState : std::uint8_t { off, on, asked, refused };

    void read_command(std::uint8_t byte);
    void negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies);

    Reading reading_ = Reading::data;
    bool after_carriage_return_ = false;  // a NUL or LF next belongs to the CR
    std::uint8_t verb_ = 0;
    std::array<OptionState, 256> door_options_{};
    std::array<OptionState, 256> client_options_{};
};

// The bytes for the caller's client: every 255 doubled, so that it is data and not a command.
std::string telnet_escaped(std::string_view bytes);

}  // namespace sandmyre
