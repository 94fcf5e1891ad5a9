// Whatever bytes the sysop's terminal or the caller sends become keys, never a crash or an
// endless loop.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/keyboard.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace sandmyre;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (const KeySource source : {KeySource::sysop_terminal, KeySource::caller_line}) {
        KeyDecoder decoder(source);
        for (std::size_t at = 0; at < bytes.size(); at += 7) {
            decoder.feed(bytes.substr(at, 7));
            while (decoder.next_key()) {
            }
            decoder.take_sysop_key();
        }
    }
    return 0;
}
