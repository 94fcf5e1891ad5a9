// Any text read as a number, and the number written back: the text reads back to the value within
// the sixteen digits written, and the value read back writes the same text, so that a file
// rewritten from what it holds keeps its bytes.
#include <cmath>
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
    const double read_back = read_number(text);
    if (std::fabs(read_back - value) > std::fabs(value) * 1e-15 || number_text(read_back) != text) {
        std::abort();
    }
    to_count(value);
    round_half_even(value);
    return 0;
}
