// GVXCompositeCurve: owned components, their flags and continuity codes, leaf and end rules.
#include <gvxkrv/GVXCompositeCurve.h>

#include <algorithm>

#include "curves/CheckedIndex.h"

namespace GVX {

// Keeps a composite curve as an owned list of component pointers, with negate flags and continuity
// codes in two lists that run parallel to it. StartPoint and EndPoint go through EndOf and Leaf,
// which descend into nested composites until they reach a plain curve and then pick its start or
// end by the flag. Copying clones the components and destruction deletes them. The setters replace
// a whole list as given, so callers must pass one entry per component.
class GVXCompositeCurveImpl {
public:
    GVXCompositeCurveImpl() = default;
    GVXCompositeCurveImpl(GVXCompositeCurveImpl const& other)
        : closed(other.closed), periodic(other.periodic), negated(other.negated), continuity(other.continuity) {
        components.reserve(other.components.size());
        // A null component, or one whose Clone answers null, keeps its place as null so that later
        // indexes still match their flags and codes.
        for (GVXCurve* c : other.components) components.push_back(c ? c->Clone() : nullptr);
    }
    GVXCompositeCurveImpl& operator=(GVXCompositeCurveImpl const& other) {
        if (this == &other) return *this;
        // Cloning happens before this object changes, so an exception from it leaves the old
        // components in place. After the swap the local copy holds those old components and
        // deletes them on return.
        GVXCompositeCurveImpl copy(other);
        std::swap(components, copy.components);
        closed = other.closed;
        periodic = other.periodic;
        negated = other.negated;
        continuity = other.continuity;
        return *this;
    }
    ~GVXCompositeCurveImpl() {
        for (GVXCurve* c : components) delete c;
    }

    // Owned here and deleted by the destructor. Entries may be null, which the methods test for.
    std::vector<GVXCurve*> components;
    bool closed = false;
    bool periodic = false;
    // One entry per component: 0 runs it forwards, any other value backwards.
    std::vector<int> negated;
    std::vector<int> continuity;
};

namespace {

constexpr char const* kInvalidComposite = "Invalid GVXCompositeCurve.";

// The leaf behind component `index` and its flag: a nested composite answers its own
// leaf (its flag in the outer list is not consulted).
void Leaf(GVXCompositeCurveImpl const& impl, int index, bool atStart, GVXCurve*& curve, bool& negated) {
    GVXCurve* c = CheckedAt(impl.components, index);
    if (auto* nested = dynamic_cast<GVXCompositeCurve*>(c)) {
        // The same end is asked of the nested composite, which comes back to Leaf with its first
        // or last component, so any depth of nesting is resolved.
        if (atStart)
            nested->NonCompositeStartComponentAndNegateFlag(curve, negated);
        else
            nested->NonCompositeEndComponentAndNegateFlag(curve, negated);
        return;
    }
    // A null component also arrives here, because dynamic_cast of null gives null; EndOf tests the
    // result.
    curve = c;
    negated = CheckedAt(impl.negated, index) != 0;
}

// The composite's end point at its start (atStart) or end.
GVXPoint EndOf(GVXCompositeCurveImpl const& impl, bool atStart) {
    // An empty composite gives index -1 for its end, which goes to CheckedAt like any other index.
    int index = atStart ? 0 : static_cast<int>(impl.components.size()) - 1;
    if (!CheckedAt(impl.components, index)) FailWithGeneralException(kInvalidComposite);
    GVXCurve* leaf = nullptr;
    bool negated = false;
    Leaf(impl, index, atStart, leaf, negated);
    if (!leaf) FailWithGeneralException(kInvalidComposite);
    // A negated leaf swaps its ends. For the start of the composite with negated true, true !=
    // true is false and the leaf's end point is used; for the end, false != true picks its start
    // point.
    return atStart != negated ? leaf->StartPoint() : leaf->EndPoint();
}

}  // namespace

GVXCompositeCurve::GVXCompositeCurve() : m_impl(std::make_unique<GVXCompositeCurveImpl>()) {}

// Takes over the curves: the caller's vector keeps its pointers but must no longer delete them.
// Components begin unnegated and with continuity code 1 until the setters replace the lists.
GVXCompositeCurve::GVXCompositeCurve(std::vector<GVXCurve*>& components) : GVXCompositeCurve() {
    m_impl->components = components;
    m_impl->negated.assign(components.size(), 0);
    m_impl->continuity.assign(components.size(), 1);
}

GVXCompositeCurve::GVXCompositeCurve(GVXCompositeCurve const& other)
    : GVXCurve(other), m_impl(std::make_unique<GVXCompositeCurveImpl>(*other.m_impl)) {}

GVXCompositeCurve& GVXCompositeCurve::operator=(GVXCompositeCurve const& other) {
    if (this != &other) *m_impl = *other.m_impl;
    return *this;
}

GVXCompositeCurve::~GVXCompositeCurve() = default;

int GVXCompositeCurve::NumComponents() const { return static_cast<int>(m_impl->components.size()); }
GVXCurve* GVXCompositeCurve::ComponentCurveAt(int i) const { return CheckedAt(m_impl->components, i); }
void GVXCompositeCurve::ComponentCurves(std::vector<GVXCurve*>& out) const { out = m_impl->components; }
bool GVXCompositeCurve::ComponentNegated(int i) const {
    // Checks the index against the components first, so the component count sets the limit even if
    // the flag list has another length.
    CheckedAt(m_impl->components, i);
    return CheckedAt(m_impl->negated, i) != 0;
}
int GVXCompositeCurve::TransitionContinuity(int i) const {
    // The component count sets the limit here as well.
    CheckedAt(m_impl->components, i);
    return CheckedAt(m_impl->continuity, i);
}

// A null or invalid component leaves both ends at 0, which the data adapter reports as
// kDataUnboundedOrDegenerate.
void GVXCompositeCurve::ComponentRange(int i, double& t0, double& t1) const {
    GVXCurve* c = CheckedAt(m_impl->components, i);
    t0 = 0.0;
    t1 = 0.0;
    if (c && c->IsValid()) c->ParameterRange(t0, t1);
}

void GVXCompositeCurve::NonCompositeStartComponentAndNegateFlag(GVXCurve*& curve, bool& negated) const {
    Leaf(*m_impl, 0, true, curve, negated);
}

void GVXCompositeCurve::NonCompositeEndComponentAndNegateFlag(GVXCurve*& curve, bool& negated) const {
    Leaf(*m_impl, NumComponents() - 1, false, curve, negated);
}

void GVXCompositeCurve::SetClosed(bool closed) { m_impl->closed = closed; }
void GVXCompositeCurve::SetPeriodic(bool periodic) { m_impl->periodic = periodic; }
void GVXCompositeCurve::SetComponentsNegated(std::vector<int> const& flags) { m_impl->negated = flags; }
void GVXCompositeCurve::SetTransitionContinuity(std::vector<int> const& codes) { m_impl->continuity = codes; }

// An invalid composite has no clone, so callers must expect null.
GVXCurve* GVXCompositeCurve::Clone() const { return IsValid() ? new GVXCompositeCurve(*this) : nullptr; }

// The composite has no parameter range of its own; the equal ends make CommonRangeRule answer
// kDataUnboundedOrDegenerate. Ranges are read per component through ComponentRange.
void GVXCompositeCurve::ParameterRange(double& t0, double& t1) const {
    t0 = 0.0;
    t1 = 0.0;
}

bool GVXCompositeCurve::Closed() const { return m_impl->closed; }
bool GVXCompositeCurve::Periodic() const { return m_impl->periodic; }

// One valid component is enough, and an empty composite is invalid. Null or invalid components can
// therefore sit in a valid composite, and loops over the components must skip them.
bool GVXCompositeCurve::IsValid() const {
    return std::any_of(m_impl->components.begin(), m_impl->components.end(),
                       [](GVXCurve* c) { return c && c->IsValid(); });
}

GVXPoint GVXCompositeCurve::StartPoint() const { return EndOf(*m_impl, true); }
GVXPoint GVXCompositeCurve::EndPoint() const { return EndOf(*m_impl, false); }

// Changes the owned components in place; flags and codes do not depend on the placement and stay
// as they are.
void GVXCompositeCurve::ApplyTransform(Matrix3d const& m) {
    for (GVXCurve* c : m_impl->components)
        if (c && c->IsValid()) c->ApplyTransform(m);
}

}  // namespace GVX
