// The signed frame read and written.
#include "league/signed_document.h"

#include <algorithm>
#include <charconv>

#include "league/league_text.h"
#include "records/text.h"

namespace sandmyre::league {

namespace {

// Splits a signed text file into its first line, its lines of fields and its signature, and writes
// the first line and the signature of such files. Reading goes from the outside in: magic, size,
// kind and version, then line by line until the signature line ends it, and the first fault found
// decides the refusal. It checks the form of the signature but does not verify it; a caller does
// that with signed_bytes and a key. Apart from the kind, the text views in the result point into
// the caller's bytes, which must outlive it.
constexpr std::string_view signature_start = "signature ed25519 ";

// The whole text must be used up as a number of at most four characters. "0" and "12" pass; "",
// "01", "1x" and "12345" do not.
std::optional<int> version_part(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || text.size() > 4 || error != std::errc() ||
        end != text.data() + text.size() || (text.size() > 1 && text.front() == '0')) {
        return std::nullopt;
    }
    return value;
}

std::optional<FormatVersion> version_of(std::string_view text) {
    const std::size_t point = text.find('.');
    // Splits at the first point, so "1.2.3" leaves "2.3" as the minor part, which version_part
    // refuses.
    if (point == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<int> major = version_part(text.substr(0, point));
    const std::optional<int> minor = version_part(text.substr(point + 1));
    if (!major || !minor) {
        return std::nullopt;
    }
    return FormatVersion{*major, *minor};
}

Refused malformed(std::string reason) {
    return {Refusal::malformed, std::move(reason)};
}

}  // namespace

std::string line_reason(std::size_t number, std::string_view reason) {
    return "line " + std::to_string(number) + ": " + std::string(reason);
}

bool begins_as_league_file(std::string_view bytes) {
    return bytes.starts_with(league_magic);
}

namespace {

// The first line's kind and version, once they are known; the document begun with them.
std::variant<SignedDocument, Refused> read_first_line(std::string_view head,
                                                      const std::vector<std::string_view>& kinds,
                                                      int known_major) {
    const std::size_t blank = head.find(' ');
    // Control characters are ruled out here, before the line is quoted in any reason below.
    const std::optional<FormatVersion> version =
        blank == std::string_view::npos || holds_control_codes(head)
            ? std::nullopt
            : version_of(head.substr(blank + 1));
    if (!version) {
        return malformed("the first line names no kind and version");
    }
    const auto known = std::find(kinds.begin(), kinds.end(), head.substr(0, blank));
    // Only the major version is compared: with a known_major of 1, 1.7 is read and 2.0 is kept for
    // later. An unknown kind counts as later whatever its version, since this test comes before
    // the one for versions below 1.
    if (known == kinds.end() || version->major > known_major) {
        return Refused{Refusal::later_version,
                       "a " + std::string(head) + " file, which a later version of sandtool reads"};
    }
    if (version->major < 1) {
        return malformed("version " + std::string(head.substr(blank + 1)) + " was never made");
    }
    SignedDocument document;
    // Views the caller's entry in kinds, not the file's bytes.
    document.kind = *known;
    document.version = *version;
    return document;
}

// The signature line, the last: what it signs is every byte before `start`.
std::variant<SignedDocument, Refused> read_signature(SignedDocument document,
                                                     std::string_view bytes, std::size_t number,
                                                     std::size_t start, std::size_t end) {
    // The caller has already matched signature_start, so cutting off its length leaves just the
    // digits.
    const std::optional<Signature> signature =
        signature_of_hex(bytes.substr(start, end - start).substr(signature_start.size()));
    if (!signature) {
        return malformed(line_reason(number, "the signature is not 128 hex digits"));
    }
    // end is the index of the closing line feed, so this asks that it be the file's last byte.
    if (end + 1 != bytes.size()) {
        return malformed(line_reason(number, "bytes follow the signature"));
    }
    document.signature = *signature;
    document.signed_bytes = bytes.substr(0, start);
    return document;
}

}  // namespace

std::variant<SignedDocument, Refused> read_signed_document(
    std::string_view bytes, const std::vector<std::string_view>& kinds, int known_major) {
    // Comes before every other check, so that a foreign file is called not_ours even when it is
    // huge or has no line feed.
    if (!begins_as_league_file(bytes)) {
        return Refused{Refusal::not_ours, "not a file of the league"};
    }
    if (bytes.size() > largest_document) {
        return malformed("larger than " + std::to_string(largest_document) + " bytes");
    }
    const std::size_t first_end = bytes.find('\n');
    if (first_end == std::string_view::npos || first_end > longest_line) {
        return malformed("the first line does not end");
    }
    // The magic matched and holds no line feed, so first_end is at least its length and the
    // subtraction cannot wrap.
    std::variant<SignedDocument, Refused> begun = read_first_line(
        bytes.substr(league_magic.size(), first_end - league_magic.size()), kinds, known_major);
    if (std::holds_alternative<Refused>(begun)) {
        return begun;
    }
    SignedDocument& document = std::get<SignedDocument>(begun);
    std::size_t number = 1;
    // Steps to the byte after the current line's feed. That feed exists, because a line without
    // one has already returned below.
    for (std::size_t start = first_end + 1;; start = bytes.find('\n', start) + 1) {
        ++number;
        const std::size_t end = bytes.find('\n', start);
        // Tested before the missing line feed: at the end of the bytes no feed is found either,
        // but the fault is then the absent signature.
        if (start >= bytes.size()) {
            return malformed("no signature line");
        }
        if (end == std::string_view::npos) {
            return malformed(line_reason(number, "does not end with a line feed"));
        }
        const std::string_view line = bytes.substr(start, end - start);
        if (line.size() > longest_line) {
            return malformed(
                line_reason(number, "longer than " + std::to_string(longest_line) + " bytes"));
        }
        if (holds_control_codes(line)) {
            return malformed(line_reason(number, "holds a control character"));
        }
        // The first line that starts this way ends the reading, so a kind's own lines must never
        // begin with it.
        if (line.starts_with(signature_start)) {
            return read_signature(std::move(document), bytes, number, start, end);
        }
        std::optional<std::vector<std::string_view>> fields = line_fields(line);
        if (!fields) {
            return malformed(line_reason(number, "empty, or blanks out of place"));
        }
        document.lines.push_back({number, std::move(*fields)});
    }
}

// For the kind PACKET and version 1.0 this gives "SANDMYRE LEAGUE PACKET 1.0" and a line feed.
std::string first_line(std::string_view kind, FormatVersion version) {
    return std::string(league_magic) + std::string(kind) + " " + std::to_string(version.major) +
           "." + std::to_string(version.minor) + "\n";
}

std::string signed_text(std::string body, const SigningKey& key) {
    // Signed before the signature line is added, so these are the same bytes that a reader gets
    // back as signed_bytes. The body must end with a line feed, or the signature would run on from
    // its last line.
    const Signature signature = key.sign(body);
    body += std::string(signature_start) + hex_text(signature) + "\n";
    return body;
}

}  // namespace sandmyre::league
