// The importer's answer for interfaces over ready kernel geometry, and the import of
// many curves (each in its pieces) and surfaces in one call.
#include "import/import_internal.h"
#include "import/kind_cache.h"

#include "kernel_state.h"
#include "krv/geometry.h"
#include "krv/import.h"
#include "krv/import_kernel_data.h"
#include "krv/testing.h"
#include "krv/testing_import.h"

using namespace KRV;
using namespace KRV::detail;

bool KRVSurfaceDataInterface::DoesSurfaceSelfIntersect() const { return false; }

namespace Import::detail {

namespace {
// The ready kind of an interface, found once per dynamic type: a failed cross cast walks
// the whole class graph, and every face and edge of a body import asks.
template <class Ready, class Base>
Ready const* ready_of(Base const* di) {
    if (!di) return nullptr;
    using cache = kind_cache<Base, 1>;
    static constexpr typename cache::cast casts[] = {&kind_cast<Ready, Base>};
    static cache kinds;
    return static_cast<Ready const*>(kinds.find(di, casts).at);
}

template <class Geometry>
std::optional<outcome> take_ready(Geometry* g, bool free_standing, Geometry*& out) {
    if (!g || !testing::is_alive(g) || !testing::is_free_standing(g)) return outcome(err::bad_geometry);
    if (!free_standing) {
        lock guard(state().mutex);
        registry::make_registered(g);
    }
    out = g;
    return outcome();
}
}  // namespace

std::optional<outcome> import_ready_curve(CurveDataInterface const* di, krv_array<curve*>& out, bool free_standing) {
    auto const* ready = ready_of<KRVCurveDataInterface>(di);
    if (!ready) return std::nullopt;
    curve* c = nullptr;
    outcome r = *take_ready(ready->get_curve(), free_standing, c);
    if (r.ok()) out.push_back(c);
    return r;
}

std::optional<outcome> import_ready_surface(SurfaceDataInterface const* di, surface*& out, bool free_standing) {
    auto const* ready = ready_of<KRVSurfaceDataInterface>(di);
    if (!ready) return std::nullopt;
    return take_ready(ready->get_surface(), free_standing, out);
}

}  // namespace Import::detail

namespace Import {

namespace {
bool is_ready(CurveDataInterface const* di) { return detail::ready_of<KRVCurveDataInterface>(di) != nullptr; }
bool is_ready(SurfaceDataInterface const* di) { return detail::ready_of<KRVSurfaceDataInterface>(di) != nullptr; }
}  // namespace

outcome make_curves_surfaces_from_data_interfaces(KRV::krv_array<CurveDataInterface const*> const& curves,
                                                 KRV::krv_array<SurfaceDataInterface const*> const& surfaces,
                                                 KRV::krv_array<KRV::krv_array<curve*>>& curves_out,
                                                 KRV::krv_array<surface*>& surfaces_out, ImportSettings* settings) {
    KRV_ENTRY("Import::make_curves_surfaces_from_data_interfaces", static_cast<void const*>(&curves),
              curves.size(), surfaces.size());
    ImportSettings defaults;
    ImportSettings const& s = settings ? *settings : defaults;
    KRV::testing::detail::record_import_settings(s);
    krv_array<krv_array<curve*>> made_curves;
    krv_array<surface*> made_surfaces;
    made_curves.reserve(curves.size());
    made_surfaces.reserve(surfaces.size());
    // What the import made goes again on failure; ready geometry stays the caller's.
    auto discard = [&](outcome r) {
        for (std::size_t i = 0; i < made_curves.size(); ++i)
            if (!is_ready(curves[i]))
                for (curve* c : made_curves[i]) curve_xs::destroy(c);
        for (std::size_t i = 0; i < made_surfaces.size(); ++i)
            if (made_surfaces[i] && !is_ready(surfaces[i])) surface_xs::destroy(made_surfaces[i]);
        return r;
    };
    for (CurveDataInterface const* di : curves) {
        krv_array<curve*> pieces;
        if (!di) {  // a null entry answers no piece
            made_curves.push_back(std::move(pieces));
            continue;
        }
        outcome r = import_curves(di, s, pieces, true);
        if (!r.ok()) return discard(r);
        made_curves.push_back(std::move(pieces));
    }
    for (SurfaceDataInterface const* di : surfaces) {
        surface* one = nullptr;
        if (!di) {  // a null entry answers no surface
            made_surfaces.push_back(nullptr);
            continue;
        }
        outcome r = import_surface(di, s, one, true);
        if (!r.ok()) return discard(r);
        made_surfaces.push_back(one);
    }
    curves_out = std::move(made_curves);
    surfaces_out = std::move(made_surfaces);
    return outcome();
}

}  // namespace Import
