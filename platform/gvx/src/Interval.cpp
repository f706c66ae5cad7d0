/*
 * Represents a parameter range whose type decides which ends exist. The constructors put infinity
 * in place of a missing end, and the queries go by the type, not by the stored values.
 */
#include <gvx/Interval.h>

#include <limits>

namespace GVX {

namespace {
constexpr double kInf = std::numeric_limits<double>::infinity();
}

Interval::Interval() : m_type(kIntervalUnbounded), m_start(-kInf), m_end(kInf) {}

Interval::Interval(IntervalTypeEnum type, double start, double end) : m_type(type), m_start(start), m_end(end) {
    if (type == kIntervalStartOnly) m_end = kInf;
    if (type == kIntervalEndOnly) m_start = -kInf;
    if (type == kIntervalUnbounded) {
        m_start = -kInf;
        m_end = kInf;
    }
}

// The value is passed as both ends and the type discards what it lacks: start only with 5 runs
// from 5 to infinity.
Interval::Interval(IntervalTypeEnum type, double end) : Interval(type, end, end) {}

Interval::Interval(IntervalTypeEnum type) : Interval(type, 0.0, 0.0) {}

bool Interval::HasStart() const { return m_type != kIntervalEndOnly && m_type != kIntervalUnbounded; }

bool Interval::HasEnd() const { return m_type != kIntervalStartOnly && m_type != kIntervalUnbounded; }

double Interval::Length() const { return HasStart() && HasEnd() ? m_end - m_start : kInf; }

}  // namespace GVX
