// KRVHalfSpaceUtil: a box cut by a plane, as the block that stands in for a half space.
#include "procedural/KRVHalfSpaceUtil.h"

#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/Transf.h>
#include <krv/construct.h>
#include <krv/history.h>
#include <krv/transform.h>
#include <krv/values.h>

#include <algorithm>
#include <cmath>

#include "kernel/KRVHistoryCleanup.h"
#include "kernel/KRVWarnings.h"

namespace GVX {

namespace {

constexpr ComponentRoleEnum kRole = kComponentRoleUnspecified;

KRV::box Grown(KRV::box const& b, double g) {
    auto grow = [g](KRV::interval const& i) { return KRV::interval(i.start_pt() - g, i.end_pt() + g); };
    return KRV::box(grow(b.x_range()), grow(b.y_range()), grow(b.z_range()));
}

// The axis-aligned box of the eight corners of `b` moved by `t`.
KRV::box Moved(KRV::box const& b, KRV::transf const& t) {
    double low[3] = {INFINITY, INFINITY, INFINITY};
    double high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (int corner = 0; corner < 8; ++corner) {
        KRV::position p((corner & 1 ? b.high() : b.low()).x(), (corner & 2 ? b.high() : b.low()).y(),
                        (corner & 4 ? b.high() : b.low()).z());
        p *= t;
        for (int axis = 0; axis < 3; ++axis) {
            low[axis] = std::min(low[axis], p.coordinate(axis));
            high[axis] = std::max(high[axis], p.coordinate(axis));
        }
    }
    return KRV::box(KRV::position(low[0], low[1], low[2]), KRV::position(high[0], high[1], high[2]));
}

// The plane's frame, local to world: z the normal, x the given axis made orthogonal to
// it (or some orthogonal axis when none is given or it runs along the normal).
KRV::transf PlaneFrame(Position const& origin, UnitVector const& normal, std::optional<UnitVector> const& xAxis) {
    KRV::vector const z = KRV::normalise(KRV::vector(normal.X(), normal.Y(), normal.Z()));
    KRV::vector x = xAxis ? KRV::vector(xAxis->X(), xAxis->Y(), xAxis->Z()) : z.orthogonal();
    KRV::vector y = KRV::normalise(KRV::cross(z, x));
    if (y.is_zero(KRV::get_resnor())) y = KRV::normalise(KRV::cross(z, z.orthogonal()));
    x = KRV::normalise(KRV::cross(y, z));
    Transf const frame =
        Transf::CoordinateTransf(origin, UnitVector(x.x(), x.y(), x.z()), UnitVector(y.x(), y.y(), y.z()));
    KRV::transf out;
    KRVUtil::ConvertGVXTransfToKRVTransf(frame, out);
    return out;
}

}  // namespace

void KRVOwnStreamBodyDeleter::operator()(BODY* body) const noexcept {
    if (!body) return;
    HISTORY_STREAM* stream = nullptr;
    ZKI_HISTORY::get_history_from_entity(KRVUtil::BodyToEntity(body), stream).set_checked();
    ClearHistoryStreamNoThrow(stream, true);
}

BODY* KRVHalfSpaceUtil::MakeBox(KRV::box const& box, EventManager const* eventManager) {
    KRVGlobalDataSaveRestore scope;
    HISTORY_STREAM* stream = nullptr;
    KRVHistoryUtil::CreateHistoryStream(stream);
    KRVHistoryUtil::SetActiveHistoryStream(stream);
    BODY* body = nullptr;
    outcome result = ZKI_CONSTRUCT::solid_block(box.low(), box.high(), body);
    if (!result.ok()) {
        ReportOutcomeWarning("MakeBox: ZKI_CONSTRUCT::solid_block failed!", eventManager, result, kRole);
        // The stream was made for the block alone: leave no empty stream behind.
        scope.RestoreToDefault();
        ClearHistoryStreamNoThrow(stream, true);
        return nullptr;
    }
    return body;
}

void KRVHalfSpaceUtil::TranformKRVBody(BODY* body, KRV::transf const& transform, EventManager const* eventManager) {
    if (!body) return;
    KRVGlobalDataSaveRestore scope;
    KRVHistoryUtil::SetActiveHistoryStream(KRVUtil::BodyToEntity(body));
    outcome result = ZKI_EUCLIDEAN_TRANSFORM::set_transform(body, transform, 1);
    ReportOutcomeWarning("TranformKRVBody: ZKI_EUCLIDEAN_TRANSFORM::set_transform failed!", eventManager, result,
                         kRole);
}

BODY* KRVHalfSpaceUtil::MakeHalfSpace(Position const& point, UnitVector const& normal,
                                      std::optional<UnitVector> const& xAxis, UnitTypeEnum pointUnit, bool agreement,
                                      Position const& low, Position const& high, UnitTypeEnum cornerUnit,
                                      EventManager const* eventManager) {
    if (normal.IsZero()) {
        ReportWarning("KRVHalfSpaceUtil::MakeHalfSpace: The plane normal is zero!", eventManager, kRole);
        return nullptr;
    }
    Position origin = point;
    origin *= UnitUtil::ScaleFactorToCM(pointUnit);
    KRV::transf const toWorld = PlaneFrame(origin, normal, xAxis);
    KRV::transf const toLocal = toWorld.inverse();

    double const cornerScale = UnitUtil::ScaleFactorToCM(cornerUnit);
    KRV::position const a(low.X() * cornerScale, low.Y() * cornerScale, low.Z() * cornerScale);
    KRV::position const b(high.X() * cornerScale, high.Y() * cornerScale, high.Z() * cornerScale);
    KRV::box world(KRV::position(std::min(a.x(), b.x()), std::min(a.y(), b.y()), std::min(a.z(), b.z())),
                   KRV::position(std::max(a.x(), b.x()), std::max(a.y(), b.y()), std::max(a.z(), b.z())));
    double const g = 0.01 * std::sqrt(world.diameter_sq());
    world = Grown(world, g);
    KRV::box const local = Grown(Moved(world, toLocal), g);

    double const xl = local.x_range().start_pt(), xh = local.x_range().end_pt();
    double const yl = local.y_range().start_pt(), yh = local.y_range().end_pt();
    double const zl = local.z_range().start_pt(), zh = local.z_range().end_pt();
    // The block in the plane's frame: the part of the box on the half space's side when
    // the plane cuts it, a slab of the box's height against the plane when the box lies
    // wholly on the other side; a box wholly on the half space's side is taken as it is.
    // (A box touching the plane from the other side counts as lying on the other side.)
    std::optional<KRV::box> block;
    if (zl < 0.0 && zh > 0.0)
        block = agreement ? KRV::box(KRV::position(xl, yl, zl), KRV::position(xh, yh, 0.0))
                          : KRV::box(KRV::position(xl, yl, 0.0), KRV::position(xh, yh, zh));
    else if (agreement && zl >= 0.0)
        block = KRV::box(KRV::position(xl, yl, -(zh - zl)), KRV::position(xh, yh, 0.0));
    else if (!agreement && zh <= 0.0)
        block = KRV::box(KRV::position(xl, yl, 0.0), KRV::position(xh, yh, std::abs(zh - zl)));

    BODY* body = MakeBox(block ? *block : world, eventManager);
    if (block) TranformKRVBody(body, toWorld, eventManager);
    return body;
}

}  // namespace GVX
