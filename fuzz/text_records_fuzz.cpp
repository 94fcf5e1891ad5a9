// A news or message file edited by hand: every line reads as a record, and records written by the
// game read back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "records/text_records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<TextFileRecord> records = read_text_records(bytes);
    const std::vector<TextFileRecord> again = read_text_records(text_records_file_text(records));
    if (again.size() != records.size()) {
        std::abort();
    }
    return 0;
}
