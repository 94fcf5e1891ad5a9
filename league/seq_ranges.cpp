// The range set's operations.
#include "league/seq_ranges.h"

#include <algorithm>
#include <utility>

namespace sandmyre::league {

// Keeps a set of numbers as a sorted list of inclusive ranges that neither overlap nor touch.
// Every change goes through add, which rebuilds the list in one pass, and the queries rely on the
// order and the gaps it leaves. The constructor adds its ranges one by one, so they may come
// unsorted or overlapping.
SeqRanges::SeqRanges(const std::vector<SeqRange>& ranges) {
    for (const SeqRange& range : ranges) {
        add(range);
    }
}

std::uint64_t SeqRanges::add(SeqRange range) {
    std::uint64_t added = 0;
    // Counted before the merge, while the old set still shows what is new. Adding [4, 7] to [1, 3]
    // and [8, 9] returns 4 and leaves the single range [1, 9].
    for (const SeqRange& missing : missing_from(range)) {
        added += missing.last - missing.first + 1;
    }
    std::vector<SeqRange> merged;
    merged.reserve(ranges_.size() + 1);
    bool placed = false;
    for (const SeqRange& existing : ranges_) {
        // Touching ranges merge: [1, 3] and [4, 5] are [1, 5].
        const bool apart_below = existing.last < range.first && range.first - existing.last > 1;
        // The comparison comes first because the numbers are unsigned: subtracting the wrong way
        // round would wrap to a huge gap.
        const bool apart_above = range.last < existing.first && existing.first - range.last > 1;
        if (apart_below) {
            merged.push_back(existing);
        } else if (apart_above) {
            // The new range goes in once, just before the first range that lies above it, which
            // keeps the order.
            if (!placed) {
                merged.push_back(range);
                placed = true;
            }
            merged.push_back(existing);
        } else {
            range.first = std::min(range.first, existing.first);
            range.last = std::max(range.last, existing.last);
        }
    }
    if (!placed) {
        merged.push_back(range);
    }
    ranges_ = std::move(merged);
    return added;
}

bool SeqRanges::contains(std::uint64_t seq) const {
    return covers({seq, seq});
}

// One held range must contain all of it; touching ranges are merged, so a covered range is never
// split over two.
bool SeqRanges::covers(SeqRange range) const {
    return std::any_of(ranges_.begin(), ranges_.end(), [&](const SeqRange& held) {
        return held.first <= range.first && range.last <= held.last;
    });
}

std::uint64_t SeqRanges::highest() const {
    return ranges_.empty() ? 0 : ranges_.back().last;
}

// [1, 5] and [8, 9] give 5; a set that starts at 2 gives 0.
std::uint64_t SeqRanges::contiguous() const {
    return !ranges_.empty() && ranges_.front().first == 1 ? ranges_.front().last : 0;
}

std::vector<SeqRange> SeqRanges::holes(std::uint64_t upto) const {
    if (upto == 0) {
        return {};
    }
    return missing_from({1, upto});
}

std::vector<SeqRange> SeqRanges::missing_from(SeqRange range) const {
    std::vector<SeqRange> missing;
    std::uint64_t next = range.first;
    for (const SeqRange& held : ranges_) {
        if (held.last < next) {
            continue;
        }
        if (held.first > range.last) {
            break;
        }
        if (held.first > next) {
            missing.push_back({next, held.first - 1});
        }
        // Returning here also keeps the step below from overflowing, since held.last is then less
        // than range.last.
        if (held.last >= range.last) {
            return missing;
        }
        next = held.last + 1;
    }
    if (next <= range.last) {
        missing.push_back({next, range.last});
    }
    return missing;
}

}  // namespace sandmyre::league
