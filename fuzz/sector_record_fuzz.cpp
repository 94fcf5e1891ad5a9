// Any 313 bytes are a sector record that encodes back to the same bytes.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "records/desert.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    SectorBytes bytes{};
    std::copy_n(data, std::min(size, bytes.size()), bytes.begin());
    if (encode_sector(decode_sector(bytes)) != bytes) {
        std::abort();
    }
    return 0;
}
