// The DoorError an action throws, for tests that expect one: the whole error, or its number.
#pragma once

#include <functional>
#include <optional>

#include "platform/door_error.h"

namespace sandmyre::testing {

inline std::optional<DoorError> door_error_of(const std::function<void()>& action) {
    try {
        action();
    } catch (const DoorError& error) {
        return error;
    }
    return std::nullopt;
}

// 0 when the action throws none.
inline int error_number_of(const std::function<void()>& action) {
    const std::optional<DoorError> error = door_error_of(action);
    return error ? error->number() : 0;
}

}  // namespace sandmyre::testing
