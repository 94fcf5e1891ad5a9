// What every caller's line on the machine's descriptors shares, whatever carries it (a tty device,
// the host's standard input and output, an inherited socket): reads of what has arrived without
// waiting, writes of what the descriptor takes now, and a hang-up seen by a read, a write or
// poll(). The descriptors must be non-blocking; the kinds of line make them so and give them back
// as they found them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/serial_line.h"

namespace sandmyre {

class DescriptorLine : public SerialLine {
  public:
    DescriptorLine(int input_descriptor, int output_descriptor);
    DescriptorLine(const DescriptorLine&) = delete;
    DescriptorLine& operator=(const DescriptorLine&) = delete;

    void flush_input() override;
    bool character_waiting() override;
    std::uint8_t read_character() override;
    // What arrived before a hang-up is still read: a descriptor that has hung up with bytes left
    // to read has not lost its carrier until they are read.
    bool carrier_lost() override;
    std::size_t send(std::string_view bytes) override;
    // Gives the descriptors back (release_descriptors); the line does nothing afterwards.
    void close() override;
    int input_descriptor() const override { return input_; }
    int output_descriptor() const override { return output_; }
    void note_wait(short input_events) override;

  protected:
    // Each kind of line gives its descriptors back in its own way; called once, by close(). A
    // kind of line calls close() in its own destructor, since the base's may not call it.
    virtual void release_descriptors() = 0;
    // True when something beside a hang-up says the caller has gone (a modem's CD).
    virtual bool carrier_detect_lost() { return false; }
    // The last send left bytes the descriptor would not take.
    bool output_refused() const { return output_refused_; }

  private:
    void receive_available();

    int input_;
    int output_;
    bool hung_up_ = false;
    bool output_refused_ = false;
    std::string received_;
    std::size_t next_ = 0;
    // What the door's last wait found on the input, for the next look at the carrier only.
    std::optional<short> waited_events_;
    // A read found nothing or emptied the input, or the input was flushed: nothing is read again
    // until a wait finds something (note_wait) or the carrier's poll does.
    bool drained_ = false;
};

// Sets O_NONBLOCK on a descriptor and gives back its file flags as they were, for the line to put
// back; -1 with errno set when they cannot be read or changed (EBADF: it is not open).
int make_non_blocking(int descriptor);

}  // namespace sandmyre
