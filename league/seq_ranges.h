// Sets of event numbers as ranges: what a board holds of another's stream, and the holes in it.
#pragma once

#include <cstdint>
#include <vector>

namespace sandmyre::league {

struct SeqRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;  // inclusive

    friend bool operator==(const SeqRange&, const SeqRange&) = default;
};

// Disjoint ranges in ascending order, none touching another.
class SeqRanges {
  public:
    SeqRanges() = default;
    explicit SeqRanges(const std::vector<SeqRange>& ranges);

    // How many numbers of [first, last] were not in the set before.
    std::uint64_t add(SeqRange range);
    bool contains(std::uint64_t seq) const;
    // True when every number of the range is in the set.
    bool covers(SeqRange range) const;
    bool empty() const { return ranges_.empty(); }
    // The highest number held; 0 when none is.
    std::uint64_t highest() const;
    // The end of the run that starts at 1: every number up to it is held.
    std::uint64_t contiguous() const;
    // The numbers from 1 to `upto` that are not held.
    std::vector<SeqRange> holes(std::uint64_t upto) const;
    // The numbers of `range` that are not held.
    std::vector<SeqRange> missing_from(SeqRange range) const;
    const std::vector<SeqRange>& ranges() const { return ranges_; }

    friend bool operator==(const SeqRanges&, const SeqRanges&) = default;

  private:
    std::vector<SeqRange> ranges_;
};

}  // namespace sandmyre::league
