// KRVConversionIntCurveData: intersection-curve children, the base-surface test and the
// wrapping of p-curves on sphere and torus faces.
#include <gvxkrv/KRVConversionIntCurveData.h>

#include <gvxkrv/AnalyticTransformedCrvData.h>
#include <gvxkrv/KRVConversionBodyData.h>
#include <gvxkrv/KRVConversionDataUtility.h>

#include <gvx/ISurfaceData.h>
#include <gvx/ITopologyData.h>

#include "import/KRVConversionChildCache.h"
#include "import/KRVConversionCurveChild.h"

namespace GVX {

// Turns the curves and surfaces of a framework intersection curve into child adapters and keeps
// them for later calls. Test goes from the curve's owner to its face, then through the body
// adapter to the face's surface, and tells whether that is a sphere or torus. ParameterSpaceCurves
// uses this result to decide whether PCurveChild puts an AnalyticTransformedCrvData between a
// p-curve and its adapter, while the public base-surface queries run the same test afresh. The
// single children go through detail::SingleChild with a cache field each.
class KRVConversionIntCurveDataImpl {
public:
    IIntCurveData* m_data;
    // Starting point for the body lookup and the second argument when children are created; also
    // needed to reach the interface's own surface getters.
    KRVConversionIntCurveData const* m_self;
    // The wrappers are created by PCurveChild on first need and belong to this block; the
    // adapter's destructor deletes them.
    AnalyticTransformedCrvData* m_firstWrapper = nullptr;
    AnalyticTransformedCrvData* m_secondWrapper = nullptr;
    CurveDataInterface* m_model = nullptr;
    // These two are filled together by ParameterSpaceCurves, and only after full success.
    CurveDataInterface* m_firstPCurve = nullptr;
    CurveDataInterface* m_secondPCurve = nullptr;
    SurfaceDataInterface* m_firstSurface = nullptr;
    SurfaceDataInterface* m_secondSurface = nullptr;

    struct BaseSurface {
        IFaceData const* face = nullptr;
        ISurfaceData* surface = nullptr;
        bool analytic = false;  // a sphere or torus
        // Set when the surface answered the revolve question with success; check it before relying
        // on swap.
        bool answered = false;
        // Opposite of the revolve answer: IsVRevolveDirection giving false makes this true.
        bool swap = false;
        bool rightHanded = true;
    };

    // Steps of the test; `reached` tells how far the lookups got (0 no face, 1 no body
    // adapter, 2 the surface looked up).
    BaseSurface Test(int& reached) const {
        BaseSurface result;
        reached = 0;
        result.face = KRVConversionDataUtility::GetFaceData(m_data->Owner());
        if (!result.face) return result;
        reached = 1;
        KRVConversionBodyData const* body = KRVConversionDataUtility::FindBody(m_self);
        if (!body) return result;
        reached = 2;
        result.surface = body->FaceSurfaceData(result.face);
        if (!result.surface) return result;
        // The flag starts as true, so swap stays false if the call writes nothing. A sphere is not
        // asked for handedness and keeps the default rightHanded of true.
        if (auto* sphere = dynamic_cast<ISphereData*>(result.surface)) {
            bool revolves = true;
            result.answered = sphere->IsVRevolveDirection(revolves) == kDataSuccess;
            result.swap = !revolves;
            result.analytic = true;
        } else if (auto* torus = dynamic_cast<ITorusData*>(result.surface)) {
            bool revolves = true;
            result.answered = torus->IsVRevolveDirection(revolves) == kDataSuccess;
            result.swap = !revolves;
            // Starts as true, so the torus counts as right-handed unless the call writes false.
            bool right = true;
            torus->IsRightHandCoordSystem(right);
            result.rightHanded = right;
            result.analytic = true;
        }
        return result;
    }

    // A p-curve as its child: wrapped when it lies on the tested face's surface.
    CurveDataInterface* PCurveChild(ICurveData* pcurve, std::uint32_t owningId, BaseSurface const& base,
                                    AnalyticTransformedCrvData*& wrapper) const {
        if (!pcurve) return nullptr;
        std::shared_ptr<KRVConvertWorkData> const none;
        // The analytic test must come first: it is set only after a successful cast, so
        // base.surface is known to be non-null when its id is read. Id 0 never matches. With a
        // torus of id 7 that answered, a p-curve with owning id 7 is wrapped, while one with id 9
        // or 0 gets a plain adapter.
        if (base.analytic && base.answered && owningId != 0 && owningId == base.surface->SurfaceId()) {
            // An existing wrapper is reused, so a repeated call after an uncached result does not
            // allocate a second one and lose the first.
            if (!wrapper) wrapper = new AnalyticTransformedCrvData(pcurve, base.face, base.swap, base.rightHanded);
            return KRVConversionDataUtility::CreateCurveDI(wrapper, m_self, none);
        }
        return KRVConversionDataUtility::CreateCurveDI(pcurve, m_self, none);
    }

    EntityDataInterface::errCode OwningSurface(SurfaceDataInterface*& cache, SurfaceDataInterface*& out,
                                               bool first) const {
        IIntCurveData* data = m_data;
        KRVConversionIntCurveData const* self = m_self;
        return detail::SingleChild<SurfaceDataInterface, ISurfaceData>(
            cache, out,
            [data, first](ISurfaceData*& s) { return first ? data->FirstOwningSurface(s) : data->SecondOwningSurface(s); },
            [self](ISurfaceData* s) { return KRVConversionDataUtility::CreateSurfaceDI(s, self); },
            [self, first](SurfaceDataInterface*& s) {
                // The qualified names select the interface's own version. An unqualified call
                // would dispatch back to the overrides below, which call OwningSurface again, and
                // recurse.
                return first ? self->IntCurveDataInterface::getFirstOwningSurface(s)
                             : self->IntCurveDataInterface::getSecondOwningSurface(s);
            });
    }
};

// The braces fill m_data and m_self in declaration order, and the remaining fields take their null
// defaults. New fields belong after these two.
KRVConversionIntCurveData::KRVConversionIntCurveData(IIntCurveData* data, EntityDataInterface const* owner)
    : KRVConversionCurveData(data, owner), m_impl(new KRVConversionIntCurveDataImpl{data, this}) {}

// The block has no destructor that frees the wrappers, so they must go first, while their pointers
// can still be read.
KRVConversionIntCurveData::~KRVConversionIntCurveData() {
    delete m_impl->m_firstWrapper;
    delete m_impl->m_secondWrapper;
    delete m_impl;
}

EntityDataInterface::errCode KRVConversionIntCurveData::ModelSpaceCurve(CurveDataInterface*& curve) const {
    IIntCurveData* data = m_impl->m_data;
    return detail::SingleChild<CurveDataInterface, ICurveData>(
        m_impl->m_model, curve, [data](ICurveData*& c) { return data->ModelSpaceCurve(c); },
        detail::CurveChildMaker(this), detail::NoFallback{});
}

EntityDataInterface::errCode KRVConversionIntCurveData::ParameterSpaceCurves(CurveDataInterface*& first,
                                                                             CurveDataInterface*& second) const {
    KRVConversionIntCurveDataImpl& impl = *m_impl;
    // One non-null entry is enough, since both are stored at once and either may rightly be null.
    // A pair of nulls does not count as cached, so the framework is asked again.
    if (impl.m_firstPCurve || impl.m_secondPCurve) {
        first = impl.m_firstPCurve;
        second = impl.m_secondPCurve;
        return success;
    }
    first = nullptr;
    second = nullptr;
    ICurveData* a = nullptr;
    ICurveData* b = nullptr;
    errCode status = ToErrCode(impl.m_data->ParameterSpaceCurves(a, b));
    int reached = 0;
    // One test serves both p-curves; the owning surface ids decide separately for each, so one may
    // be wrapped and the other not.
    KRVConversionIntCurveDataImpl::BaseSurface const base = impl.Test(reached);
    first = impl.PCurveChild(a, impl.m_data->FirstOwningSurfaceId(), base, impl.m_firstWrapper);
    second = impl.PCurveChild(b, impl.m_data->SecondOwningSurfaceId(), base, impl.m_secondWrapper);
    // A p-curve of a kind without adapter is no success.
    if ((a && !first) || (b && !second)) status = failure;
    // A failed result is not stored, so the next call tries again instead of reporting success
    // from the cache.
    if (status == success) {
        impl.m_firstPCurve = first;
        impl.m_secondPCurve = second;
    }
    return status;
}

// The id is returned without a status; PCurveChild treats 0 as matching no surface.
unsigned long KRVConversionIntCurveData::getFirstOwningSurfaceId() const { return m_impl->m_data->FirstOwningSurfaceId(); }

unsigned long KRVConversionIntCurveData::getSecondOwningSurfaceId() const {
    return m_impl->m_data->SecondOwningSurfaceId();
}

EntityDataInterface::errCode KRVConversionIntCurveData::getFirstOwningSurface(SurfaceDataInterface*& surface) const {
    return m_impl->OwningSurface(m_impl->m_firstSurface, surface, true);
}

EntityDataInterface::errCode KRVConversionIntCurveData::getSecondOwningSurface(SurfaceDataInterface*& surface) const {
    return m_impl->OwningSurface(m_impl->m_secondSurface, surface, false);
}

EntityDataInterface::errCode KRVConversionIntCurveData::ParameterSpaceCurvesReversed(bool& first, bool& second) const {
    return ToErrCode(m_impl->m_data->ParameterSpaceCurvesReversed(first, second));
}

// Returns true for a sphere or torus even when the revolve question got no answer, so callers need
// answered as well as the return value.
bool KRVConversionIntCurveData::IsBaseSurfaceAnalytical(ISurfaceData*& surface, bool& answered, bool& swap,
                                                        bool& rightHanded) const {
    swap = false;
    answered = false;
    rightHanded = true;
    int reached = 0;
    KRVConversionIntCurveDataImpl::BaseSurface const base = m_impl->Test(reached);
    // Without a face, surface keeps the caller's value, although the three flags have already been
    // reset. From the next step on it is overwritten, possibly with null.
    if (reached == 0) return false;
    surface = base.surface;  // null without a body adapter
    if (!base.analytic) return false;
    answered = base.answered;
    swap = base.swap;
    rightHanded = base.rightHanded;
    return true;
}

ISphereData* KRVConversionIntCurveData::IsBaseSurfaceSphere() const {
    int reached = 0;
    // A null surface casts to null, so no face, no body adapter and a surface of another kind all
    // give null.
    return dynamic_cast<ISphereData*>(m_impl->Test(reached).surface);
}

}  // namespace GVX
