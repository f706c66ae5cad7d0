// The derived and swept surface import adapters: forwarding, the kernel defaults on 5,
// the child rules with their defaults and the blend's separate entries.
#include <gvxkrv/KRVConversionDataUtility.h>
#include <gvxkrv/KRVConversionDerivedSurfaceData.h>
#include <gvxkrv/KRVUtil.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// The child entries of every kind here (each kind uses the ones it needs).
class KRVConversionDerivedSurfaceImpl : public detail::AdapterMemory {
public:
    // One slot serves several roles because each adapter has its own block and uses it for a
    // single role: the profile in an extrusion, the spine in a blend.
    CurveDataInterface* m_curve = nullptr;        // profile, first curve, spine
    CurveDataInterface* m_secondCurve = nullptr;  // second ruled curve
    SurfaceDataInterface* m_surface = nullptr;    // base surface
    // Kept apart from m_surface because the caller expects the evaluated interface, and a plain
    // surface pointer would need a cast on every cached answer.
    EvaluatedSurfaceDataInterface* m_evaluator = nullptr;
    // Index 0 is the first curve and 1 the second. Both are written together, and one non-null
    // half is enough to mark the pair as known.
    CurveDataInterface* m_springs[2] = {nullptr, nullptr};
    SurfaceDataInterface* m_supports[2] = {nullptr, nullptr};
};

namespace {

using errCode = EntityDataInterface::errCode;

// Runs the kernel default on not_provided alone. Other failures go to the caller unchanged, so a
// real framework error is not covered up by a default value.
template <class Fallback>
errCode OrDefault(DataReturnCodeEnum status, Fallback const& fallback) {
    errCode const mapped = ToErrCode(status);
    return mapped == EntityDataInterface::not_provided ? fallback() : mapped;
}

// Children go through the general factory, so the framework data decides which adapter results.
// They are also counted in the body's statistics, which curve children are not.
auto SurfaceChildMaker(EntityDataInterface const* owner) {
    return [owner](ISurfaceData* answer) { return KRVConversionDataUtility::CreateSurfaceDI(answer, owner); };
}

// A pair with a kernel default on 5 (no child made then).
template <class Child, class Answer, class Ask, class Make, class Fallback>
errCode PairWithDefault(Child* (&cache)[2], Child*& first, Child*& second, Ask const& ask, Make const& make,
                        Fallback const& fallback) {
    // One half is enough for a hit, because a pair may validly have one side. If the framework
    // gave a first curve and a null second, the next call returns that same curve and null without
    // asking again.
    if (cache[0] || cache[1]) {
        first = cache[0];
        second = cache[1];
        return EntityDataInterface::success;
    }
    // Nulled before asking, so the caller never sees old pointers when the framework fails or the
    // default writes nothing.
    first = second = nullptr;
    Answer* a = nullptr;
    Answer* b = nullptr;
    errCode status = ToErrCode(ask(a, b));
    // On this path whatever the framework left in a and b is ignored, and the default alone fills
    // the outputs.
    if (status == EntityDataInterface::not_provided) {
        status = fallback(first, second);
    } else {
        // MakeChild returns the status it was given unless an answer yields no adapter, in which
        // case it returns failure. Comparing with status therefore shows which half went wrong.
        errCode const s1 = detail::MakeChild(status, a, first, make);
        errCode const s2 = detail::MakeChild(status, b, second, make);
        // Say the framework answers 0 with two curves and the second has no adapter: s1 is 0, s2
        // is 1, and the pair returns 1. Nothing is cached then, although first already points to
        // its adapter.
        if (s1 != status) status = s1;
        else if (s2 != status) status = s2;
    }
    // Also reached by a successful default, so its result is kept as well. A success with two null
    // halves leaves the cache empty, and the next call asks again.
    if (status == EntityDataInterface::success) {
        cache[0] = first;
        cache[1] = second;
    }
    return status;
}

}  // namespace

// Writes constructor and destructor for one kind. The destructor frees the block with its pointers
// but does not delete the child adapters they point to.
#define GVXKRV_DERIVED_LIFE(Name, I)                                                          \
    Name::Name(I* data, EntityDataInterface const* owner)                                     \
        : KRVConversionSurfaceData(data, owner), m_impl(new KRVConversionDerivedSurfaceImpl) {} \
    Name::~Name() { delete m_impl; }
// Params and Args are passed with their parentheses, which keeps their commas inside one macro
// argument and lets Args serve directly as the call's argument list. The generated method is
// const.
#define GVXKRV_FORWARD(Name, Op, Params, Args) \
    EntityDataInterface::errCode Name::Op Params const { return ToErrCode(m_data->Op Args); }
// Const is a parameter because some overrides are not const and pass it empty. The qualified
// Base::Op avoids calling the override again, and the lambda may capture by reference since
// OrDefault runs it before returning.
#define GVXKRV_FORWARD_DEFAULT(Name, Base, Op, Params, Args, Const)                                 \
    EntityDataInterface::errCode Name::Op Params Const {                                          \
        return OrDefault(m_data->Op Args, [&] { return Base::Op Args; });                         \
    }
// All kinds using this keep their base surface in m_surface. No default exists here, so
// not_provided is returned to the caller.
#define GVXKRV_SURFACE_CHILD(Name, Op, Getter)                                                       \
    EntityDataInterface::errCode Name::Op(SurfaceDataInterface*& surface) const {                   \
        auto* data = m_data;                                                                         \
        return detail::SingleChild<SurfaceDataInterface, ISurfaceData>(                             \
            m_impl->m_surface, surface, [data](ISurfaceData*& s) { return data->Getter(s); },       \
            SurfaceChildMaker(this), detail::NoFallback{});                                          \
    }

// ---- power basis ---------------------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionPowerBasisSurfaceData, IPowerBasisSurfaceData)
GVXKRV_FORWARD(KRVConversionPowerBasisSurfaceData, NumberOfKnots_U, (int& count), (count))
GVXKRV_FORWARD(KRVConversionPowerBasisSurfaceData, NumberOfKnots_V, (int& count), (count))
GVXKRV_FORWARD(KRVConversionPowerBasisSurfaceData, Knot_U, (int i, double& value), (i, value))
GVXKRV_FORWARD(KRVConversionPowerBasisSurfaceData, Knot_V, (int i, double& value), (i, value))
GVXKRV_FORWARD(KRVConversionPowerBasisSurfaceData, Patch_Degree, (int i, int j, int& u_degree, int& v_degree),
               (i, j, u_degree, v_degree))
GVXKRV_FORWARD(KRVConversionPowerBasisSurfaceData, Coefficient,
               (int i, int j, int k, int l, double& x, double& y, double& z), (i, j, k, l, x, y, z))

// ---- ruled ---------------------------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionRuledSurfaceData, IRuledSurfaceData)
GVXKRV_FORWARD_DEFAULT(KRVConversionRuledSurfaceData, RuledSurfDataInterface, RuledSurfToPoint,
                       (int& to_point, double& x, double& y, double& z), (to_point, x, y, z), const)
GVXKRV_FORWARD_DEFAULT(KRVConversionRuledSurfaceData, RuledSurfDataInterface, RuledDirectionExtension,
                       (double& before, double& after), (before, after), const)

EntityDataInterface::errCode KRVConversionRuledSurfaceData::FirstCurve(CurveDataInterface*& curve) const {
    auto* data = m_data;
    // NoFallback removes the default branch at compile time, so a status of not_provided comes
    // back as it is and nothing is cached.
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->FirstCurve(c); },
        detail::CurveChildMaker(this), detail::NoFallback{});
}

EntityDataInterface::errCode KRVConversionRuledSurfaceData::SecondCurve(CurveDataInterface*& curve) const {
    auto* data = m_data;
    // Needs a slot of its own. With m_curve shared, whichever curve was asked for first would be
    // returned for both.
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_secondCurve, curve, [data](ICurveData*& c) { return data->SecondCurve(c); },
        detail::CurveChildMaker(this), detail::NoFallback{});
}

// The framework answers without a status, so there is nothing to map and the character is passed
// on as it is.
char KRVConversionRuledSurfaceData::IsFirstCurveReversed() const { return m_data->IsFirstCurveReversed(); }

// ---- extrusion -----------------------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionExtrudeSurfaceData, IExtrudedSurfaceData)
GVXKRV_FORWARD(KRVConversionExtrudeSurfaceData, ExtrusionVector, (double& x, double& y, double& z), (x, y, z))
GVXKRV_FORWARD(KRVConversionExtrudeSurfaceData, ExtrusionRange, (double& start, double& end), (start, end))
GVXKRV_FORWARD_DEFAULT(KRVConversionExtrudeSurfaceData, ExtrudeSurfDataInterface, EndOfExtrusion,
                       (double& x, double& y, double& z), (x, y, z), const)

EntityDataInterface::errCode KRVConversionExtrudeSurfaceData::Curve(CurveDataInterface*& curve) const {
    auto* data = m_data;
    // The profile is made once and owned by this surface adapter, so later calls return the same
    // curve without asking the framework.
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->Curve(c); }, detail::CurveChildMaker(this),
        detail::NoFallback{});
}

// ---- blend ---------------------------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionBlendSurfaceData, IBlendSurfaceData)
GVXKRV_FORWARD_DEFAULT(KRVConversionBlendSurfaceData, BlendSurfaceDataInterface, ConstantRadius, (double& radius),
                       (radius), const)

EntityDataInterface::errCode KRVConversionBlendSurfaceData::Evaluator(EvaluatedSurfaceDataInterface*& surface,
                                                                      bool& flag) const {
    auto* data = m_data;
    KRVConversionBlendSurfaceData const* self = this;
    // If the factory's adapter is not an evaluated surface, the cast gives null and MakeChild
    // reports failure. That can happen when the data also implements a kind listed earlier, such
    // as the cone. The slot then stays empty.
    return detail::SingleChild<EvaluatedSurfaceDataInterface, IEvaluatedSurfaceData>(
        m_impl->m_evaluator, surface, [data, &flag](IEvaluatedSurfaceData*& e) { return data->Evaluator(e, flag); },
        [self](IEvaluatedSurfaceData* answer) {
            // An adapter of another kind stays with the resource chain; the caller gets none.
            return dynamic_cast<EvaluatedSurfaceDataInterface*>(
                KRVConversionDataUtility::CreateSurfaceDI(static_cast<ISurfaceData*>(answer), self));
        },
        [self, &flag](EvaluatedSurfaceDataInterface*& out) {
            // Reached only when the framework answers not_provided. The flag is captured by
            // reference, so the default writes into the caller's variable just as the framework
            // call does.
            return self->BlendSurfaceDataInterface::Evaluator(out, flag);
        });
}

EntityDataInterface::errCode KRVConversionBlendSurfaceData::SpineCurve(CurveDataInterface*& curve) const {
    auto* data = m_data;
    KRVConversionBlendSurfaceData const* self = this;
    // Unlike the ruled and extruded curves, a missing spine is put to the interface's default.
    // What that default delivers with success is kept in m_curve like a framework answer.
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_curve, curve, [data](ICurveData*& c) { return data->SpineCurve(c); },
        detail::CurveChildMaker(this),
        [self](CurveDataInterface*& out) { return self->BlendSurfaceDataInterface::SpineCurve(out); });
}

EntityDataInterface::errCode KRVConversionBlendSurfaceData::SpringCurves(CurveDataInterface*& first,
                                                                         CurveDataInterface*& second) const {
    auto* data = m_data;
    KRVConversionBlendSurfaceData const* self = this;
    // Both curves come from one framework call and share one status, so they are cached as a pair
    // and not through two single children.
    return PairWithDefault<CurveDataInterface, ICurveData>(
        m_impl->m_springs, first, second, [data](ICurveData*& a, ICurveData*& b) { return data->SpringCurves(a, b); },
        detail::CurveChildMaker(this), [self](CurveDataInterface*& a, CurveDataInterface*& b) {
            return self->BlendSurfaceDataInterface::SpringCurves(a, b);
        });
}

EntityDataInterface::errCode KRVConversionBlendSurfaceData::SupportingSurfaces(SurfaceDataInterface*& first,
                                                                               SurfaceDataInterface*& second) const {
    auto* data = m_data;
    KRVConversionBlendSurfaceData const* self = this;
    // Works like the spring curves, but each support is made by the surface factory, so it can be
    // of any supported kind and enters the body's statistics when made.
    return PairWithDefault<SurfaceDataInterface, ISurfaceData>(
        m_impl->m_supports, first, second,
        [data](ISurfaceData*& a, ISurfaceData*& b) { return data->SupportingSurfaces(a, b); }, SurfaceChildMaker(this),
        [self](SurfaceDataInterface*& a, SurfaceDataInterface*& b) {
            return self->BlendSurfaceDataInterface::SupportingSurfaces(a, b);
        });
}

// ---- subsetted, transformed ----------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionSubsettedSurfaceData, ISubsettedSurfData)
GVXKRV_SURFACE_CHILD(KRVConversionSubsettedSurfaceData, Surface, Surface)
GVXKRV_FORWARD(KRVConversionSubsettedSurfaceData, IsUReversed, (bool& reversed), (reversed))
GVXKRV_FORWARD(KRVConversionSubsettedSurfaceData, IsVReversed, (bool& reversed), (reversed))

GVXKRV_DERIVED_LIFE(KRVConversionTransformedSurfaceData, ITransformedSurfaceData)
GVXKRV_SURFACE_CHILD(KRVConversionTransformedSurfaceData, Surface, Surface)

EntityDataInterface::errCode KRVConversionTransformedSurfaceData::Transform(KRV::transf& transform) const {
    // The framework fills its own transform type, which has to be converted for the kernel.
    Transf framework;
    errCode const status = ToErrCode(m_data->Transform(framework));
    // Converts only after a success, so on any other status the caller's transform keeps its
    // previous value.
    if (status == EntityDataInterface::success) KRVUtil::ConvertGVXTransfToKRVTransf(framework, transform);
    return status;
}

// ---- evaluated -----------------------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionEvaluatedSurfaceData, IEvaluatedSurfaceData)
GVXKRV_FORWARD_DEFAULT(KRVConversionEvaluatedSurfaceData, EvaluatedSurfaceDataInterface, Degree, (int& u, int& v),
                       (u, v), const)

EntityDataInterface::errCode KRVConversionEvaluatedSurfaceData::GetDiscontinuityInfo(int order, int u_count,
                                                                                     int v_count, double* u_values,
                                                                                     double* v_values) {
    // Written out by hand because GVXKRV_FORWARD produces const methods and this one is not const.
    // The arrays are passed on without a size check, so the caller must make them fit the counts.
    return ToErrCode(m_data->GetDiscontinuityInfo(order, u_count, v_count, u_values, v_values));
}

// The overload without arrays takes the counts by reference, so here they are results, while in
// the overload above they are inputs.
EntityDataInterface::errCode KRVConversionEvaluatedSurfaceData::GetDiscontinuityInfo(int order, int& u_count,
                                                                                     int& v_count) {
    return ToErrCode(m_data->GetDiscontinuityInfo(order, u_count, v_count));
}

// A status of not_provided goes back to the caller here. The plane-to-cylinder Evaluate below
// differs, as it turns to its interface's default in that case.
GVXKRV_FORWARD(KRVConversionEvaluatedSurfaceData, Evaluate,
               (double u, double v, int derivatives, int quadrant, int& count, double* values),
               (u, v, derivatives, quadrant, count, values))

// ---- plane-to-cylinder deformed --------------------------------------------------------
GVXKRV_DERIVED_LIFE(KRVConversionPlaneToCylinderDeformedSurfaceData, IPlaneToCylinderDeformedSurfaceData)
GVXKRV_SURFACE_CHILD(KRVConversionPlaneToCylinderDeformedSurfaceData, Surface, Surface)
GVXKRV_FORWARD(KRVConversionPlaneToCylinderDeformedSurfaceData, PreMatrixElement, (int i, double& value), (i, value))
GVXKRV_FORWARD(KRVConversionPlaneToCylinderDeformedSurfaceData, PostMatrixElement, (int i, double& value), (i, value))
GVXKRV_FORWARD(KRVConversionPlaneToCylinderDeformedSurfaceData, InverseCylinderRadius, (double& value), (value))
GVXKRV_FORWARD(KRVConversionPlaneToCylinderDeformedSurfaceData, EvaluatorProvided, (bool& provided), (provided))
GVXKRV_FORWARD_DEFAULT(KRVConversionPlaneToCylinderDeformedSurfaceData, PlaneToCylinderDeformedSurfaceDataInterface,
                       StartPointOnProgenitor, (double& x, double& y, double& z), (x, y, z), const)
GVXKRV_FORWARD_DEFAULT(KRVConversionPlaneToCylinderDeformedSurfaceData, PlaneToCylinderDeformedSurfaceDataInterface,
                       EndPointOnProgenitor, (double& x, double& y, double& z), (x, y, z), const)
GVXKRV_FORWARD_DEFAULT(KRVConversionPlaneToCylinderDeformedSurfaceData, PlaneToCylinderDeformedSurfaceDataInterface,
                       GetDiscontinuityInfo, (int order, int u_count, int v_count, double* u_values, double* v_values),
                       (order, u_count, v_count, u_values, v_values), )
GVXKRV_FORWARD_DEFAULT(KRVConversionPlaneToCylinderDeformedSurfaceData, PlaneToCylinderDeformedSurfaceDataInterface,
                       GetDiscontinuityInfo, (int order, int& u_count, int& v_count), (order, u_count, v_count), )
GVXKRV_FORWARD_DEFAULT(KRVConversionPlaneToCylinderDeformedSurfaceData, PlaneToCylinderDeformedSurfaceDataInterface,
                       Evaluate, (double u, double v, int derivatives, int quadrant, int& count, double* values),
                       (u, v, derivatives, quadrant, count, values), const)

#undef GVXKRV_SURFACE_CHILD
#undef GVXKRV_FORWARD_DEFAULT
#undef GVXKRV_FORWARD
#undef GVXKRV_DERIVED_LIFE

}  // namespace GVX
