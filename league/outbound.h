// Handing files to the mailer. The tool never opens a socket: it leaves each file where the
// board's mailer sends it from, and the mailer carries it.
//
//   binkley    The file is moved to league/attached/TAG/ and a line "^PATH" is added to the flow
//              file of the node in the BinkleyTerm-style outbound: NNNNnnnn.flo (.clo crash,
//              .hlo hold; net and node in four hex digits each) in OUTBOUND for the outbound's
//              own zone, in OUTBOUND.zzz for another, in NNNNnnnn.pnt/0000pppp.flo for a point.
//              The flow file is changed only while NNNNnnnn.bsy, made exclusively, is ours:
//              the mailer rewrites it as it sends. '^' has the mailer delete the file once sent.
//   filebox    The file is written into OUTBOUND/Z.N.F.P/, the node's file box.
//   directory  The file is written into OUTBOUND/TAG/, for another mailer or a test to carry.
//
// Until then a file waits in league/outbox/TAG/, so that a busy outbound loses nothing.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "league/ftn_address.h"
#include "league/league_config.h"
#include "league/league_folder.h"

namespace sandmyre::league {

struct Destination {
    std::string tag;
    FtnAddress address;
};

// Names of the files this program sends: packets and member lists.
inline constexpr std::string_view packet_file_suffix = ".lgp";
inline constexpr std::string_view members_file_suffix = ".lgm";
bool is_league_file_name(std::string_view name);

class Outbound {
  public:
    Outbound(const LeagueFolder& folder, const LeagueConfig& config);

    // Puts a copy of the bytes in the queue for the destination, under `name`.
    void queue(const Destination& destination, std::string_view name, std::string_view bytes) const;
    // Hands everything queued for the destination to the mailer. False when a binkley outbound
    // stayed busy for the configured wait: the files stay queued for the next run.
    bool attach(const Destination& destination) const;
    // The names still waiting for the destination: queued, or handed over and not yet sent.
    std::vector<std::string> waiting(const Destination& destination) const;

    // Where a binkley outbound keeps the flow file and busy flag of a node (without extension).
    std::filesystem::path flow_base(const FtnAddress& address) const;
    std::filesystem::path box(const Destination& destination) const;

  private:
    bool attach_to_flow_file(const Destination& destination) const;
    void attach_to_box(const Destination& destination) const;

    const LeagueFolder& folder_;
    const LeagueConfig& config_;
};

}  // namespace sandmyre::league
