// A text field of a fixed width, as a record on disk holds it: always exactly Width bytes, the
// value left-aligned and padded with blanks, a longer value cut to the width.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "records/text.h"

namespace sandmyre {

template <std::size_t Width>
class FixedText {
  public:
    FixedText() { bytes_.fill(' '); }
    FixedText(std::string_view value) { assign(value); }  // NOLINT: converts like the field does
    FixedText& operator=(std::string_view value) {
        assign(value);
        return *this;
    }

    static constexpr std::size_t width = Width;

    // The field as stored, padding included.
    std::string_view padded() const { return {bytes_.data(), Width}; }
    // The value without its trailing blanks.
    std::string_view trimmed() const { return without_trailing_blanks(padded()); }
    bool blank() const { return trimmed().empty(); }

    friend bool operator==(const FixedText&, const FixedText&) = default;

  private:
    void assign(std::string_view value) {
        bytes_.fill(' ');
        value.copy(bytes_.data(), Width);
    }
    std::array<char, Width> bytes_;
};

}  // namespace sandmyre
