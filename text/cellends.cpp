#include "cellends.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace kelvo {

namespace {

uint8_t WidthFor(uint32_t distance)
{
    return distance <= 0xFF ? 1 : distance <= 0xFFFF ? 2 : 4;
}

} // namespace

void CellEnds::clear()
{
    m_base.clear();
    m_at.clear();
    m_width.clear();
    m_bytes.clear();
    m_size = 0;
}

void CellEnds::reserve(size_t cells)
{
    const size_t runs = (cells + kRun - 1) / kRun;
    m_base.reserve(runs);
    m_at.reserve(runs);
    m_width.reserve(runs);
    m_bytes.reserve(cells);
}

uint32_t CellEnds::distance(size_t run, size_t index) const
{
    const uint8_t* p = m_bytes.data() + m_at[run] + index * m_width[run];
    switch (m_width[run]) {
    case 1:
        return *p;
    case 2: {
        uint16_t d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    default: {
        uint32_t d;
        std::memcpy(&d, p, sizeof d);
        return d;
    }
    }
}

void CellEnds::setDistance(size_t run, size_t index, uint32_t distance)
{
    uint8_t* p = m_bytes.data() + m_at[run] + index * m_width[run];
    switch (m_width[run]) {
    case 1:
        *p = static_cast<uint8_t>(distance);
        break;
    case 2: {
        const uint16_t d = static_cast<uint16_t>(distance);
        std::memcpy(p, &d, sizeof d);
        break;
    }
    default:
        std::memcpy(p, &distance, sizeof distance);
    }
}

void CellEnds::widen(size_t run, uint8_t width)
{
    const size_t count = std::min(kRun, m_size - run * kRun);
    std::array<uint32_t, kRun> d{};
    for (size_t i = 0; i < count; ++i)
        d[i] = distance(run, i);
    const size_t grow = count * (width - m_width[run]);
    const auto end = m_bytes.begin() + static_cast<long>(m_at[run] + count * m_width[run]);
    m_bytes.insert(end, grow, 0);
    for (size_t r = run + 1; r < m_at.size(); ++r)
        m_at[r] += grow;
    m_width[run] = width;
    for (size_t i = 0; i < count; ++i)
        setDistance(run, i, d[i]);
}

void CellEnds::push_back(uint32_t end)
{
    const size_t index = m_size % kRun;
    if (index == 0) {
        m_base.push_back(m_size == 0 ? 0 : (*this)[m_size - 1]);
        m_at.push_back(m_bytes.size());
        m_width.push_back(1);
    }
    const size_t run = m_base.size() - 1;
    const uint32_t d = end - m_base[run];
    if (WidthFor(d) > m_width[run])
        widen(run, WidthFor(d));
    m_bytes.resize(m_bytes.size() + m_width[run]); // the last run ends the bytes
    ++m_size;
    setDistance(run, index, d);
}

void CellEnds::shift(size_t from, int64_t delta)
{
    if (from >= m_size || delta == 0)
        return;
    const size_t run = from / kRun;
    const size_t count = std::min(kRun, m_size - run * kRun);
    // Distances rise within a run: the last is the largest.
    const auto last = static_cast<uint32_t>(distance(run, count - 1) + delta);
    if (WidthFor(last) > m_width[run])
        widen(run, WidthFor(last));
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
    CellEnds out;
    out.reserve(m_size + count);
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
    return m_base.capacity() * sizeof(uint32_t) + m_at.capacity() * sizeof(size_t) +
           m_width.capacity() + m_bytes.capacity();
}

} // namespace kelvo
