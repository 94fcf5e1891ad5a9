// Packets for the league's unit tests: one of every kind of event, and keys made once per test
// program, so that a table of cases signs with the same keys.
#pragma once

#include <string>

#include "league/member_list.h"
#include "league/packet.h"
#include "league/signature.h"

namespace sandmyre::testing {

// Builds league events, packets and a member list with fixed contents, for tests to send, sign or
// compare. The three key functions generate a key on the first call and then return the same
// object, so the public keys in sample_members() belong to the signing keys a test gets from them.
// Each event builder sets the kind and the fields that go with it; packet_of() wraps a list of
// events in a header derived from that list, and every_kind_of_event() passes one event from each
// builder through it.
inline const league::SigningKey& alpha_key() {
    static const league::SigningKey key = league::SigningKey::generate();
    return key;
}

inline const league::SigningKey& bravo_key() {
    static const league::SigningKey key = league::SigningKey::generate();
    return key;
}

inline const league::SigningKey& coordinator_signing_key() {
    static const league::SigningKey key = league::SigningKey::generate();
    return key;
}

// The digit is repeated sixteen times: incarnation(2, 'c') is generation 2 with
// "cccccccccccccccc". Equal arguments give equal values, so a test can name the same incarnation
// in two places without sharing an object.
inline league::Incarnation incarnation(std::uint64_t generation, char digit = 'a') {
    return {generation, std::string(16, digit)};
}

inline league::LeagueEvent score(std::uint64_t seq, std::string alias, double wealth,
                                 bool alive = true, int army = 1) {
    league::LeagueEvent event;
    event.seq = seq;
    event.kind = league::EventKind::score;
    // The order here differs from the parameters: the army comes before the alive flag, while
    // callers pass alive first.
    event.score = {std::move(alias), wealth, army, alive};
    return event;
}

inline league::LeagueEvent news(std::uint64_t seq, std::string text) {
    league::LeagueEvent event;
    event.seq = seq;
    event.kind = league::EventKind::news;
    event.news = std::move(text);
    return event;
}

inline league::LeagueEvent snapshot(std::uint64_t seq, std::vector<league::SoldierScore> soldiers) {
    league::LeagueEvent event;
    event.seq = seq;
    event.kind = league::EventKind::snapshot;
    event.soldiers = std::move(soldiers);
    return event;
}

inline league::LeagueEvent heartbeat(std::uint64_t seq, std::vector<league::Holding> holdings,
                                     std::uint64_t member_list = 1) {
    league::LeagueEvent event;
    event.seq = seq;
    event.kind = league::EventKind::heartbeat;
    event.member_list = member_list;
    event.holdings = std::move(holdings);
    return event;
}

// A packet of `origin` of these events, numbered as they are.
inline league::Packet packet_of(std::string origin, league::Incarnation stream,
                                std::vector<league::LeagueEvent> events, std::uint64_t season = 1) {
    league::Packet packet;
    packet.header.league = "SANDNET";
    packet.header.season = season;
    // Compares origin before the next lines move it away. BRAVO gets 102 and any other origin 101,
    // the addresses sample_members() lists for the two.
    packet.header.address = {21, 1, origin == "BRAVO" ? 102 : 101, 0};
    packet.header.origin = std::move(origin);
    packet.header.incarnation = std::move(stream);
    // Needs at least one event, and must run before events is moved below. Only the ends are read:
    // events 41 to 45 give the range 41 to 45, and a gap between them would not show.
    packet.header.range = {events.front().seq, events.back().seq};
    packet.header.day = 7;
    packet.header.date = "12-07-2026";
    packet.events = std::move(events);
    return packet;
}

// ALPHA's packet with one event of each kind.
inline league::Packet every_kind_of_event() {
    // The second score holds the awkward values: a byte above 0x7F, a percent sign, a trailing
    // blank, no wealth, a dead soldier and an army of 0. ALPHA's own holding stops at 44, one
    // before the heartbeat that carries it.
    return packet_of("ALPHA", incarnation(2, 'c'),
                     {score(41, "DUSTY THE KID", 12345.5), score(42, "\x80LOW%BLANK ", 0, false, 0),
                      news(43, "12-07-2026 DUSTY fought BOB !! DUSTY WON THE BATTLE"),
                      snapshot(44, {{"DUSTY THE KID", 12345.5, 1, true}, {"BOB", -20, 5, true}}),
                      heartbeat(45, {{"ALPHA", incarnation(2, 'c'), 44, {}},
                                     {"BRAVO", incarnation(1, 'b'), 90, {{3, 5}, {9, 9}}}})});
}

inline league::MemberList sample_members() {
    league::MemberList list;
    list.league = "SANDNET";
    list.season = 1;
    list.number = 3;
    list.coordinator = coordinator_signing_key().public_key();
    list.members = {{"ALPHA", {21, 1, 101, 0}, true, alpha_key().public_key(), "Alpha Base"},
                    {"BRAVO", {21, 1, 102, 0}, true, bravo_key().public_key(), "Bravo Camp"}};
    return list;
}

}  // namespace sandmyre::testing
