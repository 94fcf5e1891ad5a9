// Any text read as a number, and the number written back: what number_text writes reads back to
// a value that writes the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "records/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const double value = read_number(std::string_view(reinterpret_cast<const char*>(data), size));
    const std::string text = number_text(value);
    if (number_text(read_number(text)) != text) {
        std::abort();
    }
    to_count(value);
    round_half_even(value);
    return 0;
}
