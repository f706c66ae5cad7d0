#pragma once
// Private: the importer's pieces that call one another (curves for surfaces and
// bodies, surfaces for bodies), each able to make its result in the default stream.

#include <optional>

#include "krv/containers.h"
#include "krv/import.h"
#include "krv/outcome.h"

class curve;
class surface;
class CurveDataInterface;
class SurfaceDataInterface;

namespace Import {

// As make_curves_from_data_interface, without logging; free-standing or registered.
outcome import_curves(CurveDataInterface const* di, ImportSettings const& s, KRV::krv_array<curve*>& out,
                      bool free_standing);
// As make_surface_from_data_interface, without logging.
outcome import_surface(SurfaceDataInterface const* di, ImportSettings const& s, surface*& out, bool free_standing);

namespace detail {
// Interfaces over ready kernel geometry (src/import/ready_import.cpp): the held curve
// or surface answered as it is; nothing for any other interface.
std::optional<outcome> import_ready_curve(CurveDataInterface const* di, KRV::krv_array<curve*>& out,
                                          bool free_standing);
std::optional<outcome> import_ready_surface(SurfaceDataInterface const* di, surface*& out, bool free_standing);
}  // namespace detail

}  // namespace Import
