// Whatever the sysop types at sandtool's prompts: console_input ends at the end of the input, asks
// again once for every line it refuses, and a reply it takes is one value of the kind asked for.
#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

#include "tool/tool_console.h"

namespace {

using sandmyre::ConsoleReply;
using sandmyre::InputKind;

constexpr InputKind kinds[] = {InputKind::text, InputKind::whole_number, InputKind::floating_point};

bool is_one_value_of(const ConsoleReply& reply, InputKind kind) {
    switch (kind) {
        case InputKind::text:
            return reply.number == 0;
        case InputKind::whole_number:
            return reply.number == std::trunc(reply.number) && reply.number >= INT16_MIN &&
                   reply.number <= INT16_MAX;
        case InputKind::floating_point:
            return std::fabs(reply.number) <= FLT_MAX;
    }
    return false;
}

std::size_t count_of(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string_view::npos;
         at = text.find(part, at + part.size())) {
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    if (size == 0) {
        return 0;
    }
    // The first byte chooses the kind of the first prompt; the kinds then take turns.
    const std::size_t first_kind = data[0];
    const std::string typed(reinterpret_cast<const char*>(data) + 1, size - 1);
    std::istringstream input(typed);
    std::ostringstream output;
    ToolConsole console(input, output);
    std::size_t replies = 0;
    try {
        for (;;) {
            const InputKind kind = kinds[(first_kind + replies) % std::size(kinds)];
            if (!is_one_value_of(console.console_input("==>", kind, replies % 2 == 0), kind)) {
                std::abort();
            }
            ++replies;
        }
    } catch (const InputEnded&) {
    }
    const std::size_t lines =
        count_of(typed, "\n") + (typed.empty() || typed.back() == '\n' ? 0 : 1);
    if (count_of(output.str(), "Redo from start\n") != lines - replies) {
        std::abort();
    }
    return 0;
}
