// The telnet layer's reading of received bytes, its negotiation and its escaping of sent bytes.
#include "platform/telnet.h"

#include <utility>

namespace sandmyre {

namespace {

// Runs a state machine over the client's bytes, one at a time, and doubles the 255s in what is
// sent to him. receive() keeps its place in members between calls, so one object serves one
// connection, fed in order of arrival. It hands command bytes to read_command() and completed
// option requests to negotiate(), which appends any answer to the replies. opening_request() marks
// its options as asked in the table negotiate() reads, so the client's agreement is taken as an
// answer and gets no reply.
constexpr char carriage_return = '\r';

bool door_accepts(std::uint8_t option) {
    return option == telnet::echo || option == telnet::suppress_go_ahead ||
           option == telnet::binary;
}

bool client_accepted(std::uint8_t option) {
    return option == telnet::suppress_go_ahead || option == telnet::binary;
}

std::string command(std::uint8_t verb, std::uint8_t option) {
    return {static_cast<char>(telnet::iac), static_cast<char>(verb), static_cast<char>(option)};
}

}  // namespace

std::string TelnetProtocol::opening_request() {
    std::string request;
    for (const std::uint8_t option : {telnet::echo, telnet::suppress_go_ahead}) {
        // An option already asked or on is left out; one the client turned down is off again, so a
        // later call asks for it once more.
        if (door_options_[option] == OptionState::off) {
            door_options_[option] = OptionState::asked;
            request += command(telnet::will, option);
        }
    }
    return request;
}

TelnetReceived TelnetProtocol::receive(std::string_view bytes) {
    TelnetReceived received;
    for (const char character : bytes) {
        const auto byte = static_cast<std::uint8_t>(character);
        // The exchange clears the flag whatever the byte is, so only the byte straight after a CR
        // is dropped: CR LF LF gives CR LF, even when the CR ended the previous piece.
        if (std::exchange(after_carriage_return_, false) && (byte == '\0' || byte == '\n')) {
            continue;
        }
        switch (reading_) {
            case Reading::data:
                if (byte == telnet::iac) {
                    reading_ = Reading::command;
                } else {
                    received.data += character;
                    after_carriage_return_ = character == carriage_return;
                }
                break;
            case Reading::command:
                if (byte == telnet::iac) {
                    received.data += character;
                    reading_ = Reading::data;
                } else {
                    read_command(byte);
                }
                break;
            case Reading::option:
                negotiate(verb_, byte, received.replies);
                reading_ = Reading::data;
                break;
            case Reading::subnegotiation:
                // Only an IAC leads out of this state, so a lone 240 in the payload does not end
                // it.
                if (byte == telnet::iac) {
                    reading_ = Reading::subnegotiation_command;
                }
                break;
            case Reading::subnegotiation_command:
                if (byte == telnet::iac) {
                    reading_ = Reading::subnegotiation;  // a 255 inside the sub-negotiation
                } else {
                    // SE ends it; any other command ends a sub-negotiation the client never
                    // closed, and is read as it stands.
                    read_command(byte);
                }
                break;
        }
    }
    return received;
}

void TelnetProtocol::read_command(std::uint8_t byte) {
    // The four verbs are the consecutive values 251 to 254, so one range test covers them.
    if (byte >= telnet::will && byte <= telnet::dont) {
        verb_ = byte;
        reading_ = Reading::option;
    } else if (byte == telnet::sb) {
        reading_ = Reading::subnegotiation;
    } else {
        reading_ = Reading::data;  // SE, NOP, GA, AYT and the rest: nothing for the door
    }
}

void TelnetProtocol::negotiate(std::uint8_t verb, std::uint8_t option, std::string& replies) {
    const bool about_door = verb == telnet::do_option || verb == telnet::dont;
    const bool enable = verb == telnet::do_option || verb == telnet::will;
    // Each side has its own table: echo can be on for the door while it is refused for the client.
    OptionState& state = about_door ? door_options_[option] : client_options_[option];
    const std::uint8_t agree = about_door ? telnet::will : telnet::do_option;
    const std::uint8_t refuse = about_door ? telnet::wont : telnet::dont;
    const bool acceptable = about_door ? door_accepts(option) : client_accepted(option);
    if (enable && state == OptionState::asked) {
        state = OptionState::on;  // the answer to the door's own request
    } else if (enable && state == OptionState::off && acceptable) {
        state = OptionState::on;
        replies += command(agree, option);
    } else if (enable && state == OptionState::off) {
        // No branch here matches a refused option, so it stays refused: DO 5 sent twice gets WONT
        // 5 once.
        state = OptionState::refused;
        replies += command(refuse, option);
    } else if (!enable && state == OptionState::on) {
        state = OptionState::off;
        replies += command(refuse, option);
    } else if (!enable && state == OptionState::asked) {
        state = OptionState::off;  // the client turned the door's request down
    }
}

std::string telnet_escaped(std::string_view bytes) {
    std::string escaped;
    escaped.reserve(bytes.size());
    for (const char character : bytes) {
        escaped += character;
        // Without the cast, a signed char holding 255 would compare as -1 and never match.
        if (static_cast<std::uint8_t>(character) == telnet::iac) {
            escaped += character;
        }
    }
    return escaped;
}

}  // namespace sandmyre
