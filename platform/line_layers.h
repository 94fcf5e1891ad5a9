// Layers over a caller's line, each a line itself, so that the door stacks what a host's line
// needs and never knows which it has:
//
//   TelnetLayer    a live telnet connection: negotiation answered, commands removed, 255 doubled
//   EnterKeyLayer  a line whose client may send LF or CR LF for Enter: both become CR
//   Utf8Layer      a caller whose terminal speaks UTF-8 rather than the PC's character set
//
// Received bytes go up through the layers (telnet, then Enter, then UTF-8 for the door's key
// decoder); sent bytes go down (UTF-8, then telnet's escaping). A layer takes in everything the
// line below has when the door asks whether a character is waiting, bytes the layer keeps for
// itself included, so that the door's level-triggered poll never finds the line readable for
// nothing. A byte of the door's that a layer sends as several is taken whole or not at all: when
// the line below takes only part of them, the layer holds the rest and sends it first next time.
// Bytes a layer has nothing to change in go down as they are, in one piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/caller_utf8.h"
#include "platform/serial_line.h"
#include "platform/telnet.h"

namespace sandmyre {

class LineLayer : public SerialLine {
  public:
    explicit LineLayer(std::unique_ptr<SerialLine> below);

    // Takes in what has arrived and drops it (what the layer keeps for itself is still acted on).
    void flush_input() override;
    bool character_waiting() override;
    std::uint8_t read_character() override;
    bool carrier_lost() override { return below_->carrier_lost(); }
    std::size_t send(std::string_view bytes) override;
    void close() override { below_->close(); }
    int input_descriptor() const override { return below_->input_descriptor(); }
    int output_descriptor() const override { return below_->output_descriptor(); }
    void note_wait(short input_events) override { below_->note_wait(input_events); }

  protected:
    // What the bytes received from the line below give the door, in order.
    virtual std::string decode(std::string_view received) = 0;
    // The bytes on the line below for one byte of the door's.
    virtual std::string encode(char byte) { return std::string(1, byte); }
    // True when encode would give every one of these bytes as it is: they pass untouched.
    virtual bool passes_untouched(std::string_view bytes) const {
        static_cast<void>(bytes);
        return true;
    }
    // Bytes of the layer's own for the far end, sent before anything of the door's that follows.
    void send_own(std::string_view bytes);

  private:
    // Sends what is held; true when nothing is left held.
    bool send_held();

    std::unique_ptr<SerialLine> below_;
    std::string received_;
    std::size_t next_ = 0;
    std::string held_;  // bytes for the line below that it has not taken yet
};

// The telnet protocol (telnet.h) over a socket. The door's opening request, WILL ECHO and WILL
// SUPPRESS-GO-AHEAD, goes out as soon as the layer is made.
class TelnetLayer final : public LineLayer {
  public:
    explicit TelnetLayer(std::unique_ptr<SerialLine> below);

  private:
    std::string decode(std::string_view received) override;
    std::string encode(char byte) override;
    bool passes_untouched(std::string_view bytes) const override;

    TelnetProtocol protocol_;
};

// LF alone is Enter (CR), and the LF of CR LF goes; nothing else changes.
class EnterKeyLayer final : public LineLayer {
  public:
    using LineLayer::LineLayer;

  private:
    std::string decode(std::string_view received) override;

    bool after_carriage_return_ = false;
};

// CP437 out as UTF-8, UTF-8 in as CP437 (caller_utf8.h).
class Utf8Layer final : public LineLayer {
  public:
    using LineLayer::LineLayer;

  private:
    std::string decode(std::string_view received) override { return decoder_.feed(received); }
    std::string encode(char byte) override { return utf8_for_caller(std::string_view(&byte, 1)); }
    bool passes_untouched(std::string_view bytes) const override {
        return same_for_utf8_caller(bytes);
    }

    Utf8CallerDecoder decoder_;
};

}  // namespace sandmyre
