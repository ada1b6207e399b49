/*
 * Appends, shifts and inserts cell ends held as a base per run plus narrow distances from it. Runs
 * lie back to back in m_bytes, so widening one moves the bytes and the m_at of each later run.
 * Widths grow in place but never shrink there; a rebuild, as an insert in the middle does, picks
 * them anew.
 */
#include "cellends.h"

#include <algorithm>
#include <array>

namespace kelvo {

void CellEnds::clear()
{
    m_base.clear();
    m_at.clear();
    m_width.clear();
    m_bytes.clear();
    m_size = 0;
}

void CellEnds::reserve(size_t cells, size_t textBytes)
{
    const size_t runs = (cells + kRun - 1) / kRun;
    m_base.reserve(runs);
    m_at.reserve(runs);
    m_width.reserve(runs);
    const size_t run = cells == 0 ? 0 : textBytes / cells * kRun;
    m_bytes.reserve(runs * kRun *
                    WidthFor(static_cast<uint32_t>(std::min<size_t>(run, UINT32_MAX))));
}

void CellEnds::startRun()
{
    // m_size still excludes the new cell, so this is the end of the cell before it.
    m_base.push_back(m_size == 0 ? 0 : (*this)[m_size - 1]);
    m_at.push_back(static_cast<uint32_t>(m_bytes.size() / kRun));
    m_width.push_back(1);
    m_bytes.resize(m_bytes.size() + kRun);
}

void CellEnds::widen(size_t run, uint8_t width)
{
    const size_t count = std::min(kRun, m_size - run * kRun);
    // Read all distances at the old width first: the wider layout written below overlaps the old
    // bytes.
    std::array<uint32_t, kRun> d{};
    for (size_t i = 0; i < count; ++i)
        d[i] = distance(run, i);
    const uint32_t grow = width - m_width[run]; // in kRun bytes
    const auto end = m_bytes.begin() + static_cast<long>((size_t(m_at[run]) + m_width[run]) * kRun);
    m_bytes.insert(end, grow * kRun, 0);
    for (size_t r = run + 1; r < m_at.size(); ++r)
        m_at[r] += grow;
    m_width[run] = width;
    for (size_t i = 0; i < count; ++i)
        setDistance(run, i, d[i]);
}

void CellEnds::shift(size_t from, int64_t delta)
{
    if (from >= m_size || delta == 0)
        return;
    const size_t run = from / kRun;
    const size_t count = std::min(kRun, m_size - run * kRun);
    // Distances rise within a run: the last is the largest.
    const auto last = static_cast<uint32_t>(distance(run, count - 1) + delta);
    if (last > Largest(m_width[run]))
        widen(run, WidthFor(last));
    // Later runs keep their distances and move by their base alone: from 70 with delta 3, cells 70
    // to 127 change one by one, then the bases of run 2 and on.
    for (size_t i = from % kRun; i < count; ++i)
        setDistance(run, i, static_cast<uint32_t>(distance(run, i) + delta));
    for (size_t r = run + 1; r < m_base.size(); ++r)
        m_base[r] = static_cast<uint32_t>(m_base[r] + delta);
}

void CellEnds::insert(size_t at, size_t count, uint32_t end)
{
    at = std::min(at, m_size);
    if (at == m_size) {
        for (size_t i = 0; i < count; ++i)
            push_back(end);
        return;
    }
    // Ends after the inserted cells are copied unchanged, so end must lie between its neighbours.
    CellEnds out;
    out.reserve(m_size + count, (*this)[m_size - 1]);
    for (size_t i = 0; i < at; ++i)
        out.push_back((*this)[i]);
    for (size_t i = 0; i < count; ++i)
        out.push_back(end);
    for (size_t i = at; i < m_size; ++i)
        out.push_back((*this)[i]);
    *this = std::move(out);
}

size_t CellEnds::bytes() const
{
    return m_base.capacity() * sizeof(uint32_t) + m_at.capacity() * sizeof(uint32_t) +
           m_width.capacity() + m_bytes.capacity();
}

} // namespace kelvo
