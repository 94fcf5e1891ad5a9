// Whether the bench was compiled as a release (NDEBUG), like the door it measures: figures of a
// build with assertions on are not the door's.
#pragma once

#include <string_view>

namespace sandmyre::bench {

#ifdef NDEBUG
inline constexpr bool release_build = true;
#else
inline constexpr bool release_build = false;
#endif

inline constexpr std::string_view release_build_note =
    release_build ? "a release build (NDEBUG)"
                  : "NOT a release build: assertions are on; make bench builds one";

}  // namespace sandmyre::bench
