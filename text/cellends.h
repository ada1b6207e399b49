#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>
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
    CellEnds() = default;
    CellEnds(const CellEnds&) = default;
    CellEnds& operator=(const CellEnds&) = default;
    // What is moved from is left empty, its size too.
    CellEnds(CellEnds&& other) noexcept { *this = std::move(other); }
    CellEnds& operator=(CellEnds&& other) noexcept
    {
        m_base = std::move(other.m_base);
        m_at = std::move(other.m_at);
        m_width = std::move(other.m_width);
        m_bytes = std::move(other.m_bytes);
        m_size = other.m_size;
        other.clear();
        return *this;
    }

    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear();
    // Room for cells whose texts together take textBytes: their ends are
    // reckoned as wide as the mean cell asks.
    void reserve(size_t cells, size_t textBytes = 0);
    uint32_t operator[](size_t cell) const
    {
        const size_t run = cell / kRun;
        return m_base[run] + distance(run, cell % kRun);
    }
    // end is at least the last end.
    void push_back(uint32_t end)
    {
        const size_t index = m_size % kRun;
        if (index == 0)
            startRun();
        const size_t run = m_base.size() - 1;
        const uint32_t d = end - m_base[run];
        if (d > Largest(m_width[run]))
            widen(run, WidthFor(d));
        ++m_size;
        setDistance(run, index, d);
    }
    // Adds delta to the end of every cell from `from` on; each end stays at
    // least the one before it.
    void shift(size_t from, int64_t delta);
    // count cells, each ending at end, before cell `at` (at most size()).
    void insert(size_t at, size_t count, uint32_t end);
    // The memory held.
    size_t bytes() const;

private:
    static constexpr size_t kRun = 64;
    static constexpr uint32_t Largest(uint8_t width)
    {
        return width == 1 ? 0xFFu : width == 2 ? 0xFFFFu : 0xFFFFFFFFu;
    }
    static constexpr uint8_t WidthFor(uint32_t distance)
    {
        return distance <= 0xFFu ? 1 : distance <= 0xFFFFu ? 2 : 4;
    }
    uint32_t distance(size_t run, size_t index) const
    {
        const uint8_t* p = m_bytes.data() + size_t(m_at[run]) * kRun;
        switch (m_width[run]) {
        case 1:
            return p[index];
        case 2: {
            uint16_t d;
            std::memcpy(&d, p + 2 * index, sizeof d);
            return d;
        }
        default: {
            uint32_t d;
            std::memcpy(&d, p + 4 * index, sizeof d);
            return d;
        }
        }
    }
    void setDistance(size_t run, size_t index, uint32_t distance)
    {
        uint8_t* p = m_bytes.data() + size_t(m_at[run]) * kRun;
        switch (m_width[run]) {
        case 1:
            p[index] = static_cast<uint8_t>(distance);
            break;
        case 2: {
            const auto d = static_cast<uint16_t>(distance);
            std::memcpy(p + 2 * index, &d, sizeof d);
            break;
        }
        default:
            std::memcpy(p + 4 * index, &distance, sizeof distance);
        }
    }
    // A run of one-byte distances after the last.
    void startRun();
    // Makes the run's distances `width` bytes each.
    void widen(size_t run, uint8_t width);

    // Every run has room for kRun distances, the last one too.
    std::vector<uint32_t> m_base; // per run: where its first cell begins
    std::vector<uint32_t> m_at;   // per run: where its distances start, in kRun bytes
    std::vector<uint8_t> m_width; // per run: 1, 2 or 4
    std::vector<uint8_t> m_bytes;
    size_t m_size = 0;
};

} // namespace kelvo
