#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelvo {

// Where each cell of a grid ends in the grid's text: a rising sequence of
// offsets under 4 GiB. Kept in runs of 64 cells, each run as one offset and
// the 64 distances from it in the fewest bytes that hold them (one while the
// run's cells fit in 255 bytes, else two, else four): a cell of a pasted
// block of short numbers costs about a byte beside its text, not four.
class CellEnds
{
public:
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear();
    // Room for cells that take one byte each.
    void reserve(size_t cells);
    uint32_t operator[](size_t cell) const
    {
        const size_t run = cell / kRun;
        return m_base[run] + distance(run, cell % kRun);
    }
    // end is at least the last end.
    void push_back(uint32_t end);
    // Adds delta to the end of every cell from `from` on; each end stays at
    // least the one before it.
    void shift(size_t from, int64_t delta);
    // count cells, each ending at end, before cell `at` (at most size()).
    void insert(size_t at, size_t count, uint32_t end);
    // The memory held.
    size_t bytes() const;

private:
    static constexpr size_t kRun = 64;
    uint32_t distance(size_t run, size_t index) const;
    void setDistance(size_t run, size_t index, uint32_t distance);
    // Makes the run's distances `width` bytes each.
    void widen(size_t run, uint8_t width);

    std::vector<uint32_t> m_base; // per run: where its first cell begins
    std::vector<size_t> m_at;     // per run: where its distances start in m_bytes
    std::vector<uint8_t> m_width; // per run: 1, 2 or 4
    std::vector<uint8_t> m_bytes;
    size_t m_size = 0;
};

} // namespace kelvo
