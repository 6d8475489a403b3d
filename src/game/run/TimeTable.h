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
        for (std::size_t i = 0; i < rows_.size(); ++i)
            if (Inside(i, t)) return &rows_[i].value;
        return nullptr;
    }

    // The same answer, walking from `row`, the row where the caller's last lookup ended,
    // and leaving it where this one ends. Level time only grows within a scene, so a
    // mover or spawner that keeps its row finds the answer at once, or one row on.
    constexpr const V* Find(float t, std::size_t& row) const {
        // Most frames land in the same row as the last, and off the first row's bound.
        if (row < rows_.size()) {
            const TimeRow<V>& last = rows_[row];
            if (t > last.lower && (t < last.upper || (Inclusive(row) && t <= last.upper)))
                return &last.value;
        }
        if (rows_.empty()) return nullptr;
        std::size_t i = row < rows_.size() ? row : 0;
        while (i + 1 < rows_.size() && Past(i, t))
            ++i;
        while (i > 0 && !(t > rows_[i].lower))
            --i;
        row = i;
        return Inside(i, t) ? &rows_[i].value : nullptr;
    }

    // Rows in time order, each starting where the one before ends or later: what the
    // walking lookup relies on.
    constexpr bool Ordered() const {
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            if (!(rows_[i].lower < rows_[i].upper)) return false;
            if (i > 0 && rows_[i].lower < rows_[i - 1].upper) return false;
        }
        return true;
    }

    constexpr std::span<const TimeRow<V>> rows() const { return rows_; }
    constexpr bool firstRowInclusive() const { return firstInclusive_; }

  private:
    constexpr bool Inclusive(std::size_t i) const { return i == 0 && firstInclusive_; }
    constexpr bool Inside(std::size_t i, float t) const {
        const TimeRow<V>& row = rows_[i];
        return t > row.lower && (Inclusive(i) ? t <= row.upper : t < row.upper);
    }
    // t lies beyond row i: in a later row or on a bound after it.
    constexpr bool Past(std::size_t i, float t) const {
        return Inclusive(i) ? t > rows_[i].upper : t >= rows_[i].upper;
    }

    std::span<const TimeRow<V>> rows_;
    bool firstInclusive_;
};

} // namespace game
