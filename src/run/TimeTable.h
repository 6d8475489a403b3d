#pragma once

#include <cstddef>
#include <limits>
#include <span>

namespace game {

// No bound on that side of a row.
inline constexpr float kUnbounded = std::numeric_limits<float>::infinity();

// One row of a table over the level time: lower < t < upper, both sides strict.
template <class V> struct TimeRow {
    float lower;
    float upper;
    V value;
};

// Every difficulty rule of a run (speed schedules, spawn schedules, the coin pool, the
// tutorial script) is a table of this kind. The rows are disjoint open intervals; only
// the first may be told to include its upper bound (t <= 10). A level time that falls
// exactly on a strict bound matches no row, and callers then keep whatever the table
// would have written, for that frame.
template <class V> class TimeTable {
  public:
    enum class FirstRow { Strict, Inclusive };

    constexpr TimeTable(std::span<const TimeRow<V>> rows, FirstRow first)
        : rows_(rows), firstInclusive_(first == FirstRow::Inclusive) {}

    // The value of the row that holds t, or nullptr when none does.
    constexpr const V* Find(float t) const {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const TimeRow<V>& row = rows_[i];
            if (!(t > row.lower)) continue;
            const bool inside = (i == 0 && firstInclusive_) ? t <= row.upper : t < row.upper;
            if (inside) return &row.value;
        }
        return nullptr;
    }

    constexpr std::span<const TimeRow<V>> rows() const { return rows_; }
    constexpr bool firstRowInclusive() const { return firstInclusive_; }

  private:
    std::span<const TimeRow<V>> rows_;
    bool firstInclusive_;
};

} // namespace game
