// KRVCoEdgeData: edge and sense of a coedge, and its p-curve fitted up the tolerance ladder.
#include <gvxkrv/KRVCoEdgeData.h>

#include <gvxkrv/KRVCurveData.h>
#include <gvxkrv/KRVEdgeData.h>
#include <gvxkrv/KRVFaceData.h>
#include <gvxkrv/KRVSurfaceData.h>
#include <krv/bspline.h>
#include <krv/face_param.h>
#include <krv/krv.h>

#include <memory>

namespace GVX {

namespace {
// Each retry raises the tolerance by these factors; above the cap the kernel's default (-1) is used.
constexpr double kFirstRetryFactor = 1.3020833333333333;
constexpr double kSecondRetryFactor = 2.0;
constexpr double kToleranceCap = 0.001;
constexpr double kKernelDefault = -1.0;

double Raised(double t, double factor) {
    t *= factor;
    return t > kToleranceCap ? kKernelDefault : t;
}

// One fit with a fresh fitter over the face; `tolerance` null leaves the kernel's own.
outcome FreshAttempt(FACE* face, COEDGE* coedge, double const* tolerance, bs2_curve_def*& curve) {
    std::unique_ptr<ZKI_FACE_PARAM> fitter(new ZKI_FACE_PARAM(face));
    if (!fitter) return outcome(KRV::err::out_of_memory);
    if (tolerance) fitter->set_tolerance(*tolerance).set_checked();
    fitter->prepare_data().set_checked();
    return fitter->get_approx(coedge, curve);
}

// The u range of the presented surface, preset to (0, 1).
void SurfaceURange(ISurfaceData* surface, double& u0, double& u1) {
    u0 = 0.0;
    u1 = 1.0;
    if (auto const* spline = dynamic_cast<KRVSplineData const*>(surface)) {
        double v0 = 0.0, v1 = 0.0;
        spline->SplineParameterBounds(u0, u1, v0, v1);
        return;
    }
    ParameterBox box;
    if (surface->ParameterRange(box) == kDataSuccess) {
        u0 = box.URange().StartPt();
        u1 = box.URange().EndPt();
    }
}
}  // namespace

class KRVCoEdgeDataImpl {
public:
    COEDGE* coedge = nullptr;
    INurbsCurveData* pcurve = nullptr;  // a child of the adapter, released by the resource chain
};

KRVCoEdgeData::KRVCoEdgeData(COEDGE* coedge, IBaseData const* owner)
    : KRVEntityData<ICoEdgeData>(owner), m_impl(std::make_unique<KRVCoEdgeDataImpl>()) {
    m_impl->coedge = coedge;
}

KRVCoEdgeData::~KRVCoEdgeData() = default;

ENTITY* KRVCoEdgeData::GetEntity() const { return m_impl->coedge; }

DataReturnCodeEnum KRVCoEdgeData::Edge(IEdgeData*& edge) const {
    edge = nullptr;
    EDGE* e = m_impl->coedge ? KRV::COEDGE_const_xs(m_impl->coedge).edge() : nullptr;
    if (!e) return kDataFailure;
    edge = new KRVEdgeData(e, this);
    return kDataSuccess;
}

bool KRVCoEdgeData::Reversed() const { return KRV::COEDGE_const_xs(m_impl->coedge).reversed(); }

DataReturnCodeEnum KRVCoEdgeData::ParameterSpaceCurve_ex(INurbsCurveData*& pcurve) const {
    if (m_impl->pcurve) {
        pcurve = m_impl->pcurve;
        return kDataSuccess;
    }
    pcurve = nullptr;
    return GetParameterSpaceCurve(this, pcurve, nullptr);
}

DataReturnCodeEnum KRVCoEdgeData::FitParameterSpaceCurve() { return FitParameterSpaceCurve(nullptr); }

DataReturnCodeEnum KRVCoEdgeData::FitParameterSpaceCurve(double* tolerance) {
    INurbsCurveData* fitted = nullptr;
    return GetParameterSpaceCurve(this, fitted, tolerance);
}

DataReturnCodeEnum KRVCoEdgeData::GetParameterSpaceCurve(IBaseData const* owner, INurbsCurveData*& out,
                                                         double* tolerance) const {
    COEDGE* coedge = m_impl->coedge;
    LOOP* loop = coedge ? KRV::COEDGE_const_xs(coedge).loop() : nullptr;
    FACE* face = loop ? KRV::LOOP_const_xs(loop).face() : nullptr;
    if (!face) return kDataFailure;

    outcome result;
    bs2_curve_def* curve = nullptr;
    double t = kToleranceCap;
    // The face adapter sits two owner steps up: coedge, loop, face.
    IBaseData const* loopData = owner ? owner->Owner() : nullptr;
    KRVFaceData const* faceData = dynamic_cast<KRVFaceData const*>(loopData ? loopData->Owner() : nullptr);

    if (faceData) {
        ZKI_FACE_PARAM* shared = nullptr;
        faceData->FaceParam(shared, t);
        if (shared) {
            if (tolerance) {
                // A face without a fit tolerance of its own (-1) takes the caller's as given.
                if (t > 0.0)
                    t = t < *tolerance ? t : *tolerance;
                else if (*tolerance > 0.0)
                    t = *tolerance;
                shared->set_tolerance(t).set_checked();
                shared->prepare_data().set_checked();
            }
            result = shared->get_approx(coedge, curve);
        }
    }
    double const factors[2] = {kFirstRetryFactor, kSecondRetryFactor};
    for (double factor : factors) {
        if (curve || !(t > 0.0)) break;
        t = Raised(t, factor);
        result = FreshAttempt(face, coedge, &t, curve);
    }
    if (!curve && t > 0.0) result = FreshAttempt(face, coedge, nullptr, curve);

    result.set_checked();
    if (!result.ok() || !curve) {
        if (curve) KRV::bs2_curve_xs::destroy(curve);
        return kDataFailure;
    }

    ISurfaceData* surface = nullptr;
    if (faceData && faceData->IsSurfaceUReversed() && faceData->Surface(surface) == kDataSuccess && surface) {
        double u0 = 0.0, u1 = 1.0;
        SurfaceURange(surface, u0, u1);
        KRV::bs2_curve_xs(curve) *= KRV::par_transf(-1.0, 1.0, u0 + u1, 0.0);
    }
    // A failed clean-up keeps the curve as it was: the fit itself stands.
    KRV::bs2_curve_xs(curve).remove_redundant_knots().set_checked();

    out = new KRVNurbsPSCurveData(curve, owner);
    m_impl->pcurve = out;
    return kDataSuccess;
}

}  // namespace GVX
