#pragma once

#include <gvx/Export.h>

namespace GVX {

// A parameter interval. A missing end reads as -infinity (start) or +infinity
// (end); type 0 keeps both ends as given.
class GVX_API Interval {
public:
    enum IntervalTypeEnum : int {
        kIntervalOther = 0,
        kIntervalFinite = 1,      // both ends
        kIntervalStartOnly = 2,   // bounded below
        kIntervalEndOnly = 3,     // bounded above
        kIntervalUnbounded = 4
    };

    // Unbounded.
    Interval();
    // Types 0 and 1 keep both ends; type 2 keeps the start, 3 the end, 4 none.
    Interval(IntervalTypeEnum type, double start, double end);
    // The one end the type has: the start for type 2, the end for type 3; for
    // types 0 and 1 both ends are `end`, for type 4 it is ignored.
    Interval(IntervalTypeEnum type, double end);
    // Types 2 and 3 with their end at 0, types 0 and 1 as [0, 0].
    explicit Interval(IntervalTypeEnum type);

    IntervalTypeEnum Type() const { return m_type; }
    double StartPt() const { return m_start; }
    double EndPt() const { return m_end; }
    bool HasStart() const;
    bool HasEnd() const;
    // EndPt() - StartPt() when both ends exist, else +infinity.
    double Length() const;

    friend bool operator==(Interval const& a, Interval const& b) {
        return a.m_type == b.m_type && a.m_start == b.m_start && a.m_end == b.m_end;
    }
    friend bool operator!=(Interval const& a, Interval const& b) { return !(a == b); }

private:
    IntervalTypeEnum m_type;
    double m_start;
    double m_end;
};

// The u and v ranges of a surface.
class GVX_API ParameterBox {
public:
    ParameterBox() = default;
    ParameterBox(Interval const& u, Interval const& v) : m_u(u), m_v(v) {}

    Interval const& URange() const { return m_u; }
    Interval const& VRange() const { return m_v; }
    void SetURange(Interval const& u) { m_u = u; }
    void SetVRange(Interval const& v) { m_v = v; }

    friend bool operator==(ParameterBox const& a, ParameterBox const& b) { return a.m_u == b.m_u && a.m_v == b.m_v; }
    friend bool operator!=(ParameterBox const& a, ParameterBox const& b) { return !(a == b); }

private:
    Interval m_u;
    Interval m_v;
};

}  // namespace GVX
