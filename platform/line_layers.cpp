// The line layers: what they share (taking in, holding what the line below has not taken), and
// the translations of each.
#include "platform/line_layers.h"

#include <utility>
#include <vector>

namespace sandmyre {

namespace {

// What a layer takes in at one ask. A caller who floods the line is read on at the next ask, so
// the door keeps serving its clock and its signals, and no layer ever holds more than this.
constexpr std::size_t take_in_limit = std::size_t{64} * 1024;

constexpr char carriage_return = '\r';
constexpr char line_feed = '\n';

}  // namespace

LineLayer::LineLayer(std::unique_ptr<SerialLine> below) : below_(std::move(below)) {}

void LineLayer::flush_input() {
    received_.clear();
    next_ = 0;
    character_waiting();
    received_.clear();
    next_ = 0;
}

bool LineLayer::character_waiting() {
    if (next_ < received_.size()) {
        return true;
    }
    std::string arrived;
    while (arrived.size() < take_in_limit && below_->character_waiting()) {
        arrived += static_cast<char>(below_->read_character());
    }
    received_ = arrived.empty() ? std::string() : decode(arrived);
    next_ = 0;
    send_held();  // answers the layer owes the far end
    return next_ < received_.size();
}

std::uint8_t LineLayer::read_character() {
    if (!character_waiting()) {
        return 0;
    }
    return static_cast<std::uint8_t>(received_[next_++]);
}

std::size_t LineLayer::send(std::string_view bytes) {
    if (!send_held()) {
        return 0;
    }
    if (passes_untouched(bytes)) {
        return below_->send(bytes);
    }
    std::string encoded;
    encoded.reserve(bytes.size());
    std::vector<std::size_t> ends;  // where the bytes for each of the door's bytes end
    ends.reserve(bytes.size());
    for (const char byte : bytes) {
        encoded += encode(byte);
        ends.push_back(encoded.size());
    }
    const std::size_t sent = below_->send(encoded);
    std::size_t taken = 0;
    while (taken < ends.size() && ends[taken] <= sent) {
        ++taken;
    }
    const std::size_t start = taken == 0 ? 0 : ends[taken - 1];
    if (taken < ends.size() && sent > start) {
        held_ = encoded.substr(sent, ends[taken] - sent);
        ++taken;
    }
    return taken;
}

void LineLayer::send_own(std::string_view bytes) {
    held_ += bytes;
    send_held();
}

bool LineLayer::send_held() {
    if (!held_.empty()) {
        held_.erase(0, below_->send(held_));
    }
    return held_.empty();
}

TelnetLayer::TelnetLayer(std::unique_ptr<SerialLine> below) : LineLayer(std::move(below)) {
    send_own(protocol_.opening_request());
}

std::string TelnetLayer::decode(std::string_view received) {
    TelnetReceived taken = protocol_.receive(received);
    send_own(taken.replies);
    return std::move(taken.data);
}

std::string TelnetLayer::encode(char byte) {
    return telnet_escaped(std::string_view(&byte, 1));
}

bool TelnetLayer::passes_untouched(std::string_view bytes) const {
    return bytes.find(static_cast<char>(telnet::iac)) == std::string_view::npos;
}

std::string EnterKeyLayer::decode(std::string_view received) {
    std::string keys;
    keys.reserve(received.size());
    for (const char byte : received) {
        if (std::exchange(after_carriage_return_, false) && byte == line_feed) {
            continue;
        }
        keys += byte == line_feed ? carriage_return : byte;
        after_carriage_return_ = byte == carriage_return;
    }
    return keys;
}

}  // namespace sandmyre
