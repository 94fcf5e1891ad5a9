// An FTN address, zone:net/node.point, as the boards' mailers know them: the league names each
// board's node by it, and the BinkleyTerm-style outbound names its flow files after it.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace sandmyre::league {

struct FtnAddress {
    int zone = 0;   // 1 to 32767
    int net = 0;    // 0 to 32767
    int node = 0;   // 0 to 32767
    int point = 0;  // 0 to 32767; 0 is the node itself

    friend bool operator==(const FtnAddress&, const FtnAddress&) = default;
};

// "Z:N/F" or "Z:N/F.P"; nothing for anything else (a domain "@name" included).
std::optional<FtnAddress> ftn_address_of(std::string_view text);
// "Z:N/F", with ".P" for a point.
std::string ftn_address_text(const FtnAddress& address);

}  // namespace sandmyre::league
