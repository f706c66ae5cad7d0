// The geometry pass of a solid-definition build: the walk that collects every distinct
// face surface and edge curve, the import data interfaces chosen for them, and the one
// importer call whose results are filed in the body's curve and surface maps.
#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEvaluated.h"
#include "soliddef/SoliddefFailure.h"
#include "soliddef/SoliddefGeometry.h"

#include <gvxkrv/KRVConversionDataUtility.h>

#include <gvx/DataMixIns.h>
#include <gvx/ICurveData.h>
#include <gvx/IEvaluatedCurveData.h>
#include <gvx/ISurfaceData.h>
#include <gvx/ITopologyData.h>
#include <gvx/MathUtil.h>
#include <gvx/String.h>

#include <krv/geometry.h>
#include <krv/import.h>

#include <unordered_set>

namespace GVX {

namespace {

// A getter that must answer success (and a child where it answers one). The child is
// taken by reference: it is read after the getter has written it, whatever order the
// arguments are evaluated in.
template <class Child>
void Require(DataReturnCodeEnum status, Child* const& child, char const* text) {
    if (status != kDataSuccess || !child) SoliddefFail(text);
}
// For getters that answer a count, or whose child may be null: only the status is tested.
void Require(DataReturnCodeEnum status, char const* text) {
    if (status != kDataSuccess) SoliddefFail(text);
}

// What one import needs and leaves: the interfaces, the evaluators behind external
// geometry, and the kernel geometry no solid-definition object took. Released in the
// order the callbacks demand: geometry first, then interfaces, then evaluators.
struct ImportWork {
    // One slot per collected curve or surface, in the same order as the interfaces. A slot stays
    // null unless the geometry is external and needs an evaluator.
    std::vector<std::unique_ptr<curve_evaluator_interface>> curveSlots;
    std::vector<std::unique_ptr<surface_evaluator_interface>> surfaceSlots;
    std::vector<std::unique_ptr<CurveDataInterface>> curveInterfaces;
    std::vector<std::unique_ptr<SurfaceDataInterface>> surfaceInterfaces;
    // Sets rather than lists, because the same pointer can arrive twice: once from a ready
    // interface and again in the importer's results. It must be destroyed once.
    std::unordered_set<::curve*> strayCurves;
    std::unordered_set<::surface*> straySurfaces;

    // Whatever was handed to a SoliddefCurve or SoliddefSurface has been erased from the sets or
    // moved out of the slots beforehand, so only leftovers are released. The sets hold raw
    // pointers, so without these loops the leftover geometry would leak.
    ~ImportWork() {
        for (::curve* c : strayCurves) KRV::curve_xs::destroy(c).set_checked();
        for (::surface* s : straySurfaces) KRV::surface_xs::destroy(s).set_checked();
        curveInterfaces.clear();
        surfaceInterfaces.clear();
        curveSlots.clear();
        surfaceSlots.clear();
    }
};

// True only for an exact match of the name part of the data id; the other part is not looked at.
bool IsQlmBody(IBodyData const* body) {
    UTF8String id;
    UTF16String name;
    body->DataId(id, name);
    return name.Compare(UTF16String(L"KRV_BODY_FROM_QLM")) == 0;
}

}  // namespace

CurveDataInterface* MakeCurveDataInterface(ICurveData const* data, double scale,
                                           std::unique_ptr<curve_evaluator_interface>& slot) {
    // Null data gives a null interface, which keeps its place in the importer's array so that
    // later entries do not shift.
    if (!data) return nullptr;
    if (auto const* intCurve = dynamic_cast<IIntCurveData const*>(data)) {
        ICurveData* replacement = nullptr;
        // A curve with the mix-in is asked for its replacement only. If it has none, nothing
        // fails: `data` stays the intersection curve and goes through its own import adapter. The
        // model-space curve is tried, and its absence is fatal, only for curves without the
        // mix-in.
        if (auto const* mixIn = dynamic_cast<IntCurveDataMixIn const*>(data)) {
            if (mixIn->ReplacementCurve(replacement) == kDataSuccess && replacement) data = replacement;
        } else if (intCurve->ModelSpaceCurve(replacement) == kDataSuccess && replacement) {
            data = replacement;
        } else {
            SoliddefFail("Curve creation from pcurve fails.");
        }
    }
    // Tested after the substitution above, so an intersection curve whose replacement is an
    // evaluated curve also ends up over an evaluator.
    if (auto const* evaluated = dynamic_cast<IEvaluatedCurveData const*>(data)) {
        slot = std::make_unique<SoliddefEvaluatedCurve>(evaluated, scale);
        // The external curve refers to the evaluator in `slot`, so the caller must keep the slot
        // filled for as long as the curve exists. The interface does not own the curve either;
        // CreateGeometry records it as stray for that reason.
        return new GVXKRVCurveDataInterface(ZKI_MAKE_CURVE::make_external_curve(slot.get()));
    }
    return KRVConversionDataUtility::CreateCurveDI(const_cast<ICurveData*>(data), nullptr,
                                                   std::shared_ptr<KRVConvertWorkData>());
}

SurfaceDataInterface* MakeSurfaceDataInterface(ISurfaceData const* data, double scale,
                                               std::unique_ptr<surface_evaluator_interface>& slot, bool approximate) {
    // With approximation the slot stays null, because the surface is imported through the adapter
    // and no evaluator is made for it.
    if (approximate || !IsEvaluatorSurface(data))
        return KRVConversionDataUtility::CreateSurfaceDI(const_cast<ISurfaceData*>(data), nullptr);
    return new GVXKRVSurfaceDataInterface(MakeEvaluatorSurface(data, scale, slot), 0);
}

// Walks lumps, shells, faces, loops and coedges, filing surfaces by surface id and curves by edge
// id. A plain cube has 6 faces and 24 coedges, but each edge is met from two faces, so it leaves 6
// surfaces and 12 curves.
void SoliddefBody::CollectGeometry(CurveCollection& curves, SurfaceCollection& surfaces) {
    int lumps = 0;
    Require(source_->NumLumps(lumps), "No Lumps");
    for (int l = 0; l < lumps; ++l) {
        ILumpData* lump = nullptr;
        Require(source_->Lump(l, lump), lump, "No Lump");
        int shells = 0;
        Require(lump->NumberOfShells(shells), "No shells");
        for (int s = 0; s < shells; ++s) {
            IShellData* shell = nullptr;
            Require(lump->Shell(s, shell), shell, "No shell");
            int faces = 0;
            Require(shell->NumberOfFaces(faces), "No faces");
            for (int f = 0; f < faces; ++f) {
                IFaceData* face = nullptr;
                Require(shell->Face(f, face), face, "No face");
                ISurfaceData* surface = nullptr;
                // A face without surface is left out, its loops too (a null answer as well).
                if (face->Surface(surface) != kDataSuccess || !surface) continue;
                std::uint32_t const surfaceId = surface->SurfaceId();
                // The highest id in use is tracked for every surface met, before duplicates are
                // dropped.
                RaiseMaxSurfaceId(surfaceId);
                // The first surface filed under an id stays; a later face with the same id adds
                // nothing.
                surfaces.emplace(surfaceId, surface);
                int loops = 0;
                Require(face->NumberOfLoops(loops), "No loops");
                for (int lp = 0; lp < loops; ++lp) {
                    ILoopData* loop = nullptr;
                    Require(face->Loop(lp, loop), loop, "No loop");
                    int coedges = 0;
                    Require(loop->NumberOfCoEdges(coedges), "No coedges");
                    for (int c = 0; c < coedges; ++c) {
                        ICoEdgeData* coedge = nullptr;
                        Require(loop->CoEdge(c, coedge), coedge, "No coedges");
                        IEdgeData* edge = nullptr;
                        Require(coedge->Edge(edge), edge, "No coedge edge");
                        ICurveData* curve = nullptr;
                        Require(edge->Curve(curve), "No edge curve");  // a null curve is accepted
                        curves.emplace(static_cast<std::uint32_t>(edge->EdgeId()), curve);
                    }
                }
            }
        }
    }
}

void SoliddefBody::CreateGeometry() {
    CurveCollection curves;
    SurfaceCollection surfaces;
    CollectGeometry(curves, surfaces);
    // Curves are collected only below a face that has a surface, so without surfaces there are no
    // curves either and nothing is lost by returning.
    if (surfaces.empty()) return;

    // Copied to vectors so that one index ties everything together: entry i, its slot, its
    // interface and its import result all belong to the same edge or face.
    std::vector<std::pair<std::uint32_t, ICurveData*>> const curveEntries(curves.begin(), curves.end());
    std::vector<std::pair<std::uint32_t, ISurfaceData*>> const surfaceEntries(surfaces.begin(), surfaces.end());
    ImportWork work;
    // Sized before the loops because each factory call receives a reference to its own slot.
    work.curveSlots.resize(curveEntries.size());
    work.surfaceSlots.resize(surfaceEntries.size());
    KRV::krv_array<CurveDataInterface const*> curveArray;
    KRV::krv_array<SurfaceDataInterface const*> surfaceArray;
    for (std::size_t i = 0; i < curveEntries.size(); ++i) {
        CurveDataInterface* di = MakeCurveDataInterface(curveEntries[i].second, scale_, work.curveSlots[i]);
        work.curveInterfaces.emplace_back(di);
        // Only interfaces over ready geometry carry a curve at this point. It is recorded at once,
        // so it is freed if the build stops before some object takes it.
        if (auto const* ready = dynamic_cast<KRVCurveDataInterface const*>(di))
            if (ready->get_curve()) work.strayCurves.insert(ready->get_curve());
        curveArray.push_back(di);
    }
    for (std::size_t j = 0; j < surfaceEntries.size(); ++j) {
        SurfaceDataInterface* di =
            MakeSurfaceDataInterface(surfaceEntries[j].second, scale_, work.surfaceSlots[j], approximate_);
        work.surfaceInterfaces.emplace_back(di);
        if (auto const* ready = dynamic_cast<KRVSurfaceDataInterface const*>(di))
            if (ready->get_surface()) work.straySurfaces.insert(ready->get_surface());
        surfaceArray.push_back(di);
    }

    Import::ImportSettings settings;
    settings.set_healing_disabled(true);
    settings.set_scale_factor(scale_);
    // Bodies with this name get an explicit fit tolerance of 0.001 for evaluated curves and
    // surfaces; all others keep what ImportSettings starts with.
    if (IsQlmBody(source_)) {
        settings.set_evaluated_curve_fit_tol(0.001);
        settings.set_evaluated_surface_fit_tol(0.001);
    }
    KRV::krv_array<KRV::krv_array<::curve*>> curveResults;
    KRV::krv_array<::surface*> surfaceResults;
    outcome const result =
        Import::make_curves_surfaces_from_data_interfaces(curveArray, surfaceArray, curveResults, surfaceResults, &settings);
    result.set_checked();
    // The counts matter as much as the status: results are matched to entries by index alone, so a
    // shorter or longer list would file geometry under wrong ids.
    if (!result.ok() || curveResults.size() != curveEntries.size() || surfaceResults.size() != surfaceEntries.size())
        SoliddefFail("Geometry creation fails.");
    // From here every imported curve counts as unowned until the filing loop hands it over. A
    // ready curve returned unchanged is already in the set and is not added twice.
    for (auto const& pieces : curveResults)
        for (::curve* c : pieces)
            if (c) work.strayCurves.insert(c);
    for (::surface* s : surfaceResults)
        if (s) work.straySurfaces.insert(s);

    for (std::size_t i = 0; i < curveEntries.size(); ++i) {
        std::uint32_t const id = curveEntries[i].first;
        // An id filed earlier keeps its object. The geometry just imported for it stays in the
        // stray set and is freed with `work`.
        if (curveMap_.count(id)) continue;
        if (!curveEntries[i].second) {
            // An edge that has no curve data gets an object without geometry, of kind 0. This
            // differs from the null entry below, which marks a curve that was given but proved
            // unusable.
            curveMap_.emplace(id, new SoliddefCurve(nullptr, nullptr, false));
            continue;
        }
        auto const& pieces = curveResults[i];
        // A first piece whose length is zero within the linear tolerance counts as unusable. It is
        // still in strayCurves, so it and its siblings are freed at the end.
        bool const usable = !pieces.empty() && pieces[0] &&
                            !MathUtil::IsEqual(KRV::curve_const_xs(pieces[0]).length(), 0.0, MathUtil::kLINEARTOLERANCE);
        if (!usable) {
            curveMap_.emplace(id, nullptr);  // the edge is taken as having no curve
            continue;
        }
        std::unique_ptr<curve_evaluator_interface> evaluator;
        // A curve over a ready interface may call its evaluator later, so the evaluator has to
        // move along with it; left in the slot it would be destroyed with `work` while the curve
        // lives on.
        if (dynamic_cast<KRVCurveDataInterface const*>(curveArray[i])) evaluator = std::move(work.curveSlots[i]);
        // This must come before the constructor, which may destroy pieces[0] when it approximates,
        // whether that succeeds or fails. If the pointer were still in the set, `work` would free
        // it a second time.
        work.strayCurves.erase(pieces[0]);  // taken (or freed) by the curve from here on
        auto* made = new SoliddefCurve(pieces[0], std::move(evaluator), approximate_);
        curveMap_.emplace(id, made);
        if (pieces.size() >= 2) {
            std::vector<::curve*> list(pieces.begin(), pieces.end());
            // With approximation the first piece has been replaced and destroyed, so the list
            // takes the object's current curve instead of the imported one.
            list[0] = made->geometry();
            // The later pieces leave the stray set only now, as the object becomes their owner
            // through SetPieces.
            for (std::size_t k = 1; k < list.size(); ++k) work.strayCurves.erase(list[k]);
            made->SetPieces(std::move(list));
        }
    }
    // Surfaces follow the same pattern as curves, with one result per entry and no length test.
    for (std::size_t j = 0; j < surfaceEntries.size(); ++j) {
        std::uint32_t const id = surfaceEntries[j].first;
        if (surfaceMap_.count(id)) continue;
        ::surface* s = surfaceResults[j];
        if (!s) {
            surfaceMap_.emplace(id, nullptr);  // the face is made without surface and dropped
            continue;
        }
        std::unique_ptr<surface_evaluator_interface> evaluator;
        if (dynamic_cast<KRVSurfaceDataInterface const*>(surfaceArray[j]))
            evaluator = std::move(work.surfaceSlots[j]);
        // Erased before the constructor for the same reason as for curves: ApproximateSurface
        // destroys `s` when it succeeds.
        work.straySurfaces.erase(s);
        surfaceMap_.emplace(id, new SoliddefSurface(s, std::move(evaluator), approximate_));
    }
}

}  // namespace GVX
