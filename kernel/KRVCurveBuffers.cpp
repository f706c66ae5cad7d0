// KRVCurveSaveToBuffer and KRVCurveRestoreFromBuffer: kernel curves saved as edges.
#include <gvxkrv/KRVCurveBuffers.h>

#include <gvxkrv/KRVCurve.h>
#include <gvxkrv/KRVHistoryUtil.h>
#include <krv/accessors.h>
#include <krv/attributes.h>
#include <krv/construct.h>
#include <krv/geometry.h>
#include <krv/history.h>
#include <krv/make_curve.h>
#include <krv/operations.h>
#include <krv/save_restore.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVEntitySerializer.h"

namespace GVX {

// All the work happens in the constructor, so Buffer() only answers the stored bytes. They stay
// empty for a null source, a source without curves, a failed save, or when no curve could be made
// into an edge.
class KRVCurveSaveToBufferImpl {
public:
    UTF8String buffer;
};

KRVCurveSaveToBuffer::KRVCurveSaveToBuffer(KRVCurve const* curve, int major, int minor)
    : KRVCurveSaveToBuffer(curve, static_cast<UnitTypeEnum>(13), major, minor) {}

KRVCurveSaveToBuffer::KRVCurveSaveToBuffer(KRVCurve const* source, UnitTypeEnum unit, int major, int minor)
    : m_impl(std::make_unique<KRVCurveSaveToBufferImpl>()) {
    if (!source) return;
    KRV::krv_array<curve*> curves;
    source->Curves(curves);
    if (curves.size() == 0) return;
    // Holds the edges made for the save. It is cleared after the block, once the scope has made
    // the previous stream the default again, so the caller's stream gains nothing from the save.
    HISTORY_STREAM* temporary = nullptr;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::CreateHistoryStream(temporary);
        KRVHistoryUtil::SetActiveHistoryStream(temporary);
        ENTITY_LIST list;
        for (std::size_t i = 0; i < curves.size(); ++i) {
            if (!curves[i]) continue;
            // The edge is bounded by the curve's own parameter range, so the whole curve is saved.
            KRV::interval range = KRV::curve_const_xs(curves[i]).param_range();
            EDGE* edge = nullptr;
            outcome made = ZKI_CONSTRUCT::edge_from_curve(curves[i], edge, &range, 1);
            made.set_checked();
            ENTITY* copy = nullptr;
            if (made.ok() && edge) {
                // Only the copy goes into the save list; the edge first made is deleted whether or
                // not the copy succeeded.
                outcome copied = ZKI_COPY::copy(edge, copy, true, ZKI_ATTRIB::all_pass_filter);
                copied.set_checked();
                outcome deleted = ZKI_DELETE::delete_all(edge);
                deleted.set_checked();
                // Sends a failed copy to the report below, whatever the kernel left in the
                // pointer.
                if (!copied.ok()) copy = nullptr;
            }
            // A curve left out would silently go missing from the buffer.
            if (!copy) {
                RunAssertionHook("KRVCurveSaveToBuffer: a curve could not be saved as an edge");
                // The other curves are still saved: of three curves with the second failing, the
                // buffer holds two edges, and their positions no longer match the source's.
                continue;
            }
            list.add(copy);
        }
        if (!list.empty()) {
            KRVEntitySerializer serializer{UTF8String()};
            ZKI_SAVE save(&serializer, "GVX", UnitUtil::ScaleFactorToCM(unit) * 10.0, major, minor, 0, false);
            outcome saved = save.execute_save(list);
            saved.set_checked();
            if (saved.ok()) m_impl->buffer = serializer.Data();
        }
    }
    ZKI_HISTORY::clear(temporary, true).set_checked();
}

KRVCurveSaveToBuffer::~KRVCurveSaveToBuffer() = default;

UTF8String KRVCurveSaveToBuffer::Buffer() const { return m_impl->buffer; }

class KRVCurveRestoreFromBufferImpl {
public:
    KRV::krv_array<curve*> curves;
    // Tells whether the kernel read the data, not whether curves came out: it is true for data
    // without edges, too.
    bool restored = false;
};

KRVCurveRestoreFromBuffer::KRVCurveRestoreFromBuffer(UTF8String const& data, bool allowInsecure)
    : m_impl(std::make_unique<KRVCurveRestoreFromBufferImpl>()) {
    if (data.IsEmpty()) return;
    HISTORY_STREAM* temporary = nullptr;
    // Gathered in a vector first because the number of usable edges is known only after the loop;
    // the array is then made in its final size.
    std::vector<curve*> made;
    {
        KRVGlobalDataSaveRestore scope;
        KRVHistoryUtil::CreateHistoryStream(temporary);
        KRVHistoryUtil::SetActiveHistoryStream(temporary);
        KRVEntitySerializer serializer(data);
        ZKI_RESTORE restore(&serializer, -1);
        if (allowInsecure) restore.set_allow_insecure_restore(1).set_checked();
        ENTITY_LIST list;
        outcome result = restore.execute_restore(list);
        result.set_checked();
        m_impl->restored = result.ok();
        if (result.ok()) {
            for (ENTITY* e : list) {
                EDGE* edge = KRV::EDGE_xs(e).get();
                // Entities that are not edges are passed over, as are edges that give no curve, so
                // the result can be shorter than the restored list.
                if (!edge) continue;
                curve* c = nullptr;
                outcome o = ZKI_MAKE_CURVE::from_edge(edge, false, c);
                o.set_checked();
                if (o.ok() && c) made.push_back(c);
            }
        }
    }
    // The restored edges go; the curves made from them are separate geometry.
    ZKI_HISTORY::clear(temporary, true).set_checked();
    m_impl->curves = KRV::krv_array<curve*>(made.size());
    for (std::size_t i = 0; i < made.size(); ++i) m_impl->curves[i] = made[i];
}

KRVCurveRestoreFromBuffer::~KRVCurveRestoreFromBuffer() = default;

bool KRVCurveRestoreFromBuffer::Restored() const { return m_impl->restored; }

// Hands the curves over once: the array is moved out and replaced by an empty one, so a second
// call gives an empty list while Restored() keeps its answer.
void KRVCurveRestoreFromBuffer::Curves(KRV::krv_array<curve*>& out) {
    out = std::move(m_impl->curves);
    m_impl->curves = KRV::krv_array<curve*>();
}

}  // namespace GVX
