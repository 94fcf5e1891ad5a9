// The frame of every file the boards send each other: a first line that names the league's kind
// of file and its version, lines of fields, and a last line that signs every byte before it.
//
//   SANDMYRE LEAGUE KIND MAJOR.MINOR         KIND is PACKET or MEMBERS
//   ...                                      the kind's lines
//   signature ed25519 HEX                    128 hexadecimal digits, then a line feed, the end
//
// Lines end with LF alone. No line holds a control character: every text is a token
// (league_text.h). A file is read whole before any of it is used, and refused with its reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "league/signature.h"

namespace sandmyre::league {

// What a file whose first line is ours begins with; mailers' inbounds hold all kinds of files.
inline constexpr std::string_view league_magic = "SANDMYRE LEAGUE ";

struct FormatVersion {
    int major = 1;
    int minor = 0;
};

// Every line of a file of ours, and the whole of it, stays below these.
inline constexpr std::size_t longest_line = std::size_t{16} * 1024;
inline constexpr std::size_t largest_document = std::size_t{4} * 1024 * 1024;

enum class Refusal {
    not_ours,       // the first line is not the league's: the file is left where it is
    later_version,  // a kind or a major version this program does not know: kept for a later one
    malformed,      // anything else: quarantined
};

struct Refused {
    Refusal refusal = Refusal::malformed;
    std::string reason;
};

struct DocumentLine {
    std::size_t number = 0;  // from 1, the first line included
    std::vector<std::string_view> fields;
};

struct SignedDocument {
    std::string_view kind;
    FormatVersion version;
    std::vector<DocumentLine> lines;  // between the first line and the signature
    std::string_view signed_bytes;    // every byte before the signature line
    Signature signature{};
};

// Reads the frame of a file whose kind is one of `kinds` with a major version of at most
// `known_major`; the views point into `bytes`.
std::variant<SignedDocument, Refused> read_signed_document(
    std::string_view bytes, const std::vector<std::string_view>& kinds, int known_major);

// True when the first line of `bytes` (which may be the start of a file only) is the league's.
bool begins_as_league_file(std::string_view bytes);

// The first line of a kind's file, with its line feed.
std::string first_line(std::string_view kind, FormatVersion version);
// `body` (the first line and the kind's lines, each ended by LF) signed.
std::string signed_text(std::string body, const SigningKey& key);

// A reason with the line it was found on.
std::string line_reason(std::size_t number, std::string_view reason);

}  // namespace sandmyre::league
