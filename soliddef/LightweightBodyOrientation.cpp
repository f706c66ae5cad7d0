// The lightweight builder's orientation check: a closed body faceted, its signed volume
// summed by MeshVolumeOutput, and the body reversed when the volume is not positive.

#include "soliddef/LightweightBodyBuilder.h"

#include "kernel/KRVAssertionHook.h"

#include <gvx/MathUtil.h>
#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/operations.h>

namespace GVX {

namespace {

constexpr double kFacetTolerance = 0.05;
constexpr int kFacetEdgeCount = 3;
constexpr double kFacetNormalTolerance = 15.0;

bool Failed(outcome const& o) {
    o.set_checked();
    return !o.ok();
}

// The body before post-processing comes back in place of the processed one.
void RestoreBackup(BODY*& body, BODY* backup) {
    ZKI_DELETE::delete_all(body).set_checked();
    body = backup;
}

}  // namespace

MeshVolumeOutput::~MeshVolumeOutput() = default;

ZKI_FACET_ENTITY::callback_outcome MeshVolumeOutput::start_face(FACE*) { return ZKI_FACET_ENTITY::go_on; }

ZKI_FACET_ENTITY::callback_outcome MeshVolumeOutput::output_facet(int count,
                                                                  ZKI_FACET_ENTITY::facet_vertex** corners) {
    if (count != 3 || !corners || !corners[0] || !corners[1] || !corners[2]) return ZKI_FACET_ENTITY::abort;
    double p[3][3];
    for (int i = 0; i < 3; ++i) {
        KRV::position const& q = corners[i]->point();
        p[i][0] = q.x() - reference_[0];
        p[i][1] = q.y() - reference_[1];
        p[i][2] = q.z() - reference_[2];
    }
    double const cross[3] = {p[0][1] * p[1][2] - p[0][2] * p[1][1], p[0][2] * p[1][0] - p[0][0] * p[1][2],
                             p[0][0] * p[1][1] - p[0][1] * p[1][0]};
    sum_ += cross[0] * p[2][0] + cross[1] * p[2][1] + cross[2] * p[2][2];
    return ZKI_FACET_ENTITY::go_on;
}

void LightweightBodyBuilder::OrientBodyByVolume(BODY*& body) {
    if (!body || !KRV::BODY_const_xs(body).is_closed_solid()) return;
    KRV::krv_array<SHELL*> shells;
    if (Failed(ZKI_QUERY::get_shells(body, shells)) || shells.size() != 1) return;

    ZKI_FACET_ENTITY faceter(1, &body);
    if (Failed(faceter.set_tol(kFacetTolerance, nullptr)) || Failed(faceter.set_max_facet_edge_count(kFacetEdgeCount)) ||
        Failed(faceter.set_normal_tol(kFacetNormalTolerance, nullptr)))
        return;

    BODY* backup = nullptr;
    if (Failed(faceter.compute())) {
        // Once more on the post-processed body, keeping the body as it was.
        ENTITY* copy = nullptr;
        if (Failed(ZKI_COPY::copy(body, copy, true, ZKI_ATTRIB::all_pass_filter))) return;
        backup = KRV::BODY_xs(copy).get();
        if (Failed(brep_.post_process(body, false, false)) || Failed(faceter.compute())) {
            RunAssertionHook("LightweightBodyBuilder::OrientBodyByVolume: faceting failed after post-processing");
            RestoreBackup(body, backup);
            return;
        }
    }

    MeshVolumeOutput volume;
    if (Failed(faceter.get_face_results(nullptr, volume))) {
        if (backup) RestoreBackup(body, backup);
        return;
    }
    if (volume.Sum() < MathUtil::kLINEARTOLERANCE && Failed(ZKI_TOPT::reverse_body(body))) {
        RunAssertionHook("LightweightBodyBuilder::OrientBodyByVolume: reversing the body failed");
        if (backup) RestoreBackup(body, backup);
        return;
    }
    // The retry went through: the processed body, oriented, is the result.
    if (backup) ZKI_DELETE::delete_all(backup).set_checked();
}

}  // namespace GVX
