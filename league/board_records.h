// What this board remembers of its own dealings, by its own clock: when each board's newest events
// reached it (league/heard), and what it sent to whom (league/sent), with what it knew of the
// receiver then, so that a heartbeat is answered once the receiver has had time to report.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "league/our_clock.h"
#include "league/packet.h"

namespace sandmyre::league {

class HeardBook {
  public:
    static HeardBook read(std::string_view text);
    std::string text() const;

    void heard(const std::string& board, const Moment& moment);
    const Moment* last_heard(const std::string& board) const;

  private:
    std::map<std::string, Moment> heard_;
};

struct SentRecord {
    std::optional<Incarnation> their_incarnation;  // of the receiver's stream, when known
    std::uint64_t their_heartbeat = 0;             // the number of its newest heartbeat then
    std::int64_t queued_at = 0;                    // seconds, our clock
};

class SentBook {
  public:
    static SentBook read(std::string_view text);
    std::string text() const;

    const SentRecord* find(const std::string& destination, const std::string& name) const;
    void record(const std::string& destination, const std::string& name, SentRecord record);
    void forget(const std::string& destination, const std::string& name);

  private:
    std::map<std::pair<std::string, std::string>, SentRecord> records_;
};

}  // namespace sandmyre::league
