// Workers of the primitive solids (block, cylinder, cone, sphere, pyramid) with the
// cylinder-or-cone and pyramid builders: each solid made in its local frame, then placed.
#include "procedural/KRVProceduralSolidConverter.h"

#include <gvxkrv/KRVHistoryUtil.h>
#include <gvxkrv/KRVUtil.h>

#include <gvx/MathUtil.h>
#include <gvx/ProceduralBodyData.h>
#include <gvx/StringUtil.h>
#include <krv/brep.h>
#include <krv/construct.h>
#include <krv/errors.h>
#include <krv/geometry.h>

#include <cstddef>
#include <vector>

#include "kernel/KRVWarnings.h"
#include "procedural/ScopedTemporaryStream.h"

namespace GVX {

namespace {

// One dimension getter of a kind and the text of its failure.
template <class Data>
struct DimensionGetter {
    DataReturnCodeEnum (Data::*get)(double&) const;
    char const* failure;
};

// Null data ends the worker with its text; else the dimensions are read in order
// (each preset to 0) and the first failing getter ends it with the getter's text.
template <class Data, std::size_t N>
bool ReadDimensions(Data const* data, char const* nullText, DimensionGetter<Data> const (&getters)[N],
                    double (&values)[N], UTF8String& error) {
    if (!data) {
        error = nullText;
        return false;
    }
    // Values land at the index of their getter, so a worker must unpack them in the order of its
    // own table.
    for (std::size_t i = 0; i < N; ++i) {
        values[i] = 0.0;
        if ((data->*getters[i].get)(values[i]) != kDataSuccess) {
            error = getters[i].failure;
            return false;
        }
    }
    return true;
}

// A dimension below kZEROTOLERANCE is invalid: `error` gets the format with the value.
bool IsValidDimension(double value, char const* format, UTF8String& error) {
    // Written as the accepting test, so a NaN, for which the comparison is false, is refused along
    // with values that are too small.
    if (value >= MathUtil::kZEROTOLERANCE) return true;
    error = StringUtil::FromDouble(value, format);
    return false;
}

// The common frame after the checks: the body is built in a temporary stream, becomes
// a result and is placed. The sphere reads its placement before the stream is made.
template <class Build>
bool AddPlacedPrimitive(KRVProceduralGeometryConverter& converter, IPrimitiveSolidData const* data,
                        bool placementFirst, Build build) {
    Matrix3d placement;
    if (placementFirst) data->Position(placement);
    // Made before the stream and so destroyed after it, also on the early return below.
    KRVGlobalDataSaveRestore scope;
    ScopedTemporaryStream temporary;
    BODY* body = build();
    // Nothing has been added or placed yet. The builders tell of kernel failures themselves,
    // through a warning or through the worker's error text.
    if (!body) return false;
    converter.AddResultBody(body, {});
    if (!placementFirst) data->Position(placement);
    converter.ApplyTransform(placement);
    return true;
}

// Free-standing geometry made for one build, released however the build ends (the
// kernel has taken copies of what it kept).
class FreeGeometry {
public:
    FreeGeometry() = default;
    // A copy would hold the same pointers and destroy them a second time.
    FreeGeometry(FreeGeometry const&) = delete;
    FreeGeometry& operator=(FreeGeometry const&) = delete;
    ~FreeGeometry() {
        for (curve* c : m_curves) KRV::curve_xs::destroy(c).set_checked();
        for (surface* s : m_surfaces) KRV::surface_xs::destroy(s).set_checked();
    }
    template <class Curve>
    Curve* KeepCurve(Curve* c) {
        // Null is passed through but not recorded, so the destructor meets only real geometry; the
        // caller keeps the concrete type.
        if (c) m_curves.push_back(c);
        return c;
    }
    template <class Surface>
    Surface* KeepSurface(Surface* s) {
        if (s) m_surfaces.push_back(s);
        return s;
    }

private:
    std::vector<curve*> m_curves;
    std::vector<surface*> m_surfaces;
};

}  // namespace

// Reads depth, height and width, then spans a box from the origin: width runs along x, depth along
// y, height along z. Width 2, depth 3 and height 4 give the opposite corner (2, 3, 4).
bool KRVProceduralSolidConverter::ConvertBlockSolidDataToKRVBody(IBlockSolidData const* data, UTF8String& error) {
    static DimensionGetter<IBlockSolidData> const getters[] = {
        {&IBlockSolidData::Depth, "IBlockSolidData::Depth getter failed."},
        {&IBlockSolidData::Height, "IBlockSolidData::Height getter failed."},
        {&IBlockSolidData::Width, "IBlockSolidData::Width getter failed."}};
    double dims[3];
    if (!ReadDimensions(data, "nullptr passed to ConvertBlockSolidDataToKRVBody", getters, dims, error)) return false;
    double const depth = dims[0], height = dims[1], width = dims[2];
    // The dimensions are the kernel's to judge.
    return AddPlacedPrimitive(*this, data, false, [&]() -> BODY* {
        BODY* body = nullptr;
        outcome result = ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(width, depth, height), body);
        if (!result.ok()) {
            ReportOutcomeWarning("CreateKRVBlockBody: Failed to create KRV body for CSG block!", m_eventManager, result,
                                 static_cast<ComponentRoleEnum>(0));
            return nullptr;
        }
        return body;
    });
}

// Checks the radius only and leaves the height to the kernel. One radius serves for both axes of
// the base and for the top, which makes the shared cylinder-or-cone builder give a straight
// cylinder.
bool KRVProceduralSolidConverter::ConvertCylinderSolidDataToKRVBody(ICylinderSolidData const* data,
                                                                    UTF8String& error) {
    static DimensionGetter<ICylinderSolidData> const getters[] = {
        {&ICylinderSolidData::Height, "ICylinderSolidData::Height getter failed."},
        {&ICylinderSolidData::Radius, "ICylinderSolidData::Radius getter failed."}};
    double dims[2];
    if (!ReadDimensions(data, "nullptr passed to ConvertCylinderSolidDataToKRVBody", getters, dims, error))
        return false;
    double const height = dims[0], radius = dims[1];
    if (!IsValidDimension(radius, "Cylinder radius %.6f of CylinderSolidData is invalid", error)) return false;
    return AddPlacedPrimitive(*this, data, false, [&] {
        return CreateKRVCylinderOrConeBody(radius, radius, radius, height, m_eventManager);
    });
}

// Goes through the same builder as the cylinder, but with top radius 0, so the sides meet in a
// point at the given height.
bool KRVProceduralSolidConverter::ConvertConeSolidDataToKRVBody(IConeSolidData const* data, UTF8String& error) {
    static DimensionGetter<IConeSolidData> const getters[] = {
        {&IConeSolidData::Height, "IConeSolidData::Height getter failed."},
        {&IConeSolidData::BottomRadius, "IConeSolidData::BottomRadius getter failed."}};
    double dims[2];
    if (!ReadDimensions(data, "nullptr passed to ConvertConeSolidDataToKRVBody", getters, dims, error)) return false;
    double const height = dims[0], radius = dims[1];
    if (!IsValidDimension(radius, "Cone bottom radius %.6f of ConeSolidData is invalid", error)) return false;
    return AddPlacedPrimitive(*this, data, false, [&] {
        return CreateKRVCylinderOrConeBody(radius, radius, 0.0, height, m_eventManager);
    });
}

// Centres the sphere on the origin before placement. Here a kernel failure is returned in the
// error text, where the block and cylinder builders post a warning instead.
bool KRVProceduralSolidConverter::ConvertSphereSolidDataToKRVBody(ISphereSolidData const* data, UTF8String& error) {
    static DimensionGetter<ISphereSolidData> const getters[] = {
        {&ISphereSolidData::Radius, "ISphereSolidData::Radius failed."}};
    double dims[1];
    if (!ReadDimensions(data, "nullptr passed to KRVProceduralSolidConverter::ConvertSphereSolidDataToKRVBody",
                        getters, dims, error))
        return false;
    double const radius = dims[0];
    if (!IsValidDimension(radius, "Revolve radius %.6f of ISphereSolidData is invalid", error)) return false;
    return AddPlacedPrimitive(*this, data, true, [&]() -> BODY* {
        BODY* body = nullptr;
        outcome result = ZKI_CONSTRUCT::solid_sphere(KRV::position(0, 0, 0), radius, body);
        result.set_checked();
        // A successful outcome without a body is treated as a failure too.
        if (!result.ok() || !body) {
            error = "KRVProceduralSolidConverter::ConvertSphereSolidDataToKRVBody: ZKI_CONSTRUCT::solid_sphere failed!";
            return nullptr;
        }
        return body;
    });
}

// Checks all three dimensions, because the body is assembled from points and lines: with width 0,
// for instance, corners 0 and 1 would coincide and the edge between them would have no direction.
bool KRVProceduralSolidConverter::ConvertPyramidSolidDataToKRVBody(IPyramidSolidData const* data,
                                                                   UTF8String& error) {
    static DimensionGetter<IPyramidSolidData> const getters[] = {
        {&IPyramidSolidData::Depth, "IPyramidSolidData::Depth getter failed."},
        {&IPyramidSolidData::Height, "IPyramidSolidData::Height getter failed."},
        {&IPyramidSolidData::Width, "IPyramidSolidData::Width getter failed."}};
    double dims[3];
    if (!ReadDimensions(data, "nullptr passed to ConvertPyramidSolidDataToKRVBody", getters, dims, error))
        return false;
    double const depth = dims[0], height = dims[1], width = dims[2];
    if (!IsValidDimension(depth, "Depth %.6f of IPyramidSolidData is invalid", error) ||
        !IsValidDimension(height, "Height %.6f of IPyramidSolidData is invalid", error) ||
        !IsValidDimension(width, "Width %.6f of IPyramidSolidData is invalid", error))
        return false;
    return AddPlacedPrimitive(*this, data, false, [&] { return CreateKRVPyramidBody(width, depth, height, error); });
}

// Puts the base centre at the origin and the top centre at (0, 0, height). Unequal bottom radii
// would give an elliptical base; the workers here pass equal ones. A kernel failure becomes a
// warning and a null result.
BODY* KRVProceduralSolidConverter::CreateKRVCylinderOrConeBody(double bottomMajorRadius, double bottomMinorRadius,
                                                               double topRadius, double height,
                                                               EventManager const* eventManager) {
    BODY* body = nullptr;
    outcome result = ZKI_CONSTRUCT::solid_cylinder_cone(KRV::position(0, 0, 0), KRV::position(0, 0, height),
                                                        bottomMajorRadius, bottomMinorRadius, topRadius, nullptr, body);
    if (!result.ok()) {
        ReportOutcomeWarning("CreateKRVCylinderOrConeBody: Failed to create KRV body for CSG cylinder or cone!",
                             eventManager, result, static_cast<ComponentRoleEnum>(0));
        return nullptr;
    }
    return body;
}

// Assembles the pyramid by hand: body, lump and shell, then five vertices, eight edges and five
// faces, and a final post-processing step. Each level attaches to handles made before it, so the
// order matters. A failed kernel step gives null with the kernel's message in error.
BODY* KRVProceduralSolidConverter::CreateKRVPyramidBody(double width, double depth, double height, UTF8String& error) {
    // Declared before the builder object, so the loose curves and surfaces are released only after
    // it is gone.
    FreeGeometry made;
    ZKI_BREP brep;
    // Every outcome is looked at once; the first failure ends the build with its message.
    auto failed = [&error](outcome const& result) {
        result.set_checked();
        if (result.ok()) return false;
        error = find_err_mess(result.error_number());
        return true;
    };
    BODY* body = nullptr;
    LUMP* lump = nullptr;
    SHELL* shell = nullptr;
    if (failed(brep.add_body(body)) || failed(brep.add_lump(lump)) || failed(brep.set_lump(body, lump)) ||
        failed(brep.add_shell(shell)) || failed(brep.set_shell(lump, shell)))
        return nullptr;

    // Corners 0 to 3 run counterclockwise seen from above, and index 4 is the apex over the
    // centre: width 2, depth 4 and height 3 put it at (1, 2, 3). The side normals rely on this
    // turning sense.
    KRV::position const points[5] = {KRV::position(0, 0, 0), KRV::position(width, 0, 0),
                                     KRV::position(width, depth, 0), KRV::position(0, depth, 0),
                                     KRV::position(width / 2, depth / 2, height)};
    VERTEX* vertices[5] = {};
    for (int i = 0; i < 5; ++i)
        if (failed(brep.add_vertex(vertices[i])) || failed(brep.set_position(vertices[i], points[i]))) return nullptr;

    // Edges 0..3 run round the base, 4..7 from each base corner up to the apex.
    straight* curves[8] = {};
    EDGE* edges[8] = {};
    for (int i = 0; i < 8; ++i) {
        // Edge 3 closes the base from corner 3 to corner 0; edge 6 rises from corner 2 to the
        // apex.
        int from = i < 4 ? i : i - 4;
        int to = i < 4 ? (i + 1) % 4 : 4;
        curves[i] = made.KeepCurve(KRV::straight_xs::make(points[from], points[to]));
        if (failed(brep.add_edge(vertices[from], vertices[to], edges[i])) ||
            failed(brep.set_curve(edges[i], curves[i], false, 0)))
            return nullptr;
    }

    // Makes a loop and a face, hooks the face to the shell and the loop to the face, then adds the
    // edges and the plane. The two arrays run in parallel and must hold count entries, with true
    // where the loop runs against its edge.
    auto addFace = [&](int count, EDGE* const* loopEdges, bool const* reversed, KRV::position const& root,
                       KRV::unit_vector const& normal) {
        LOOP* loop = nullptr;
        FACE* face = nullptr;
        if (failed(brep.add_loop(loop)) || failed(brep.add_face(face)) || failed(brep.set_face(shell, face)) ||
            failed(brep.set_loop(face, loop)) || failed(brep.add_coedges_to_loop(loop, count, loopEdges, reversed)))
            return false;
        plane* surface = made.KeepSurface(KRV::plane_xs::make(root, normal));
        return !failed(brep.set_surface(face, surface, false, 0));
    };
    // Side k runs P_k, P_(k+1), apex; its normal, base direction x apex direction, points out.
    for (int k = 0; k < 4; ++k) {
        // Side 1 takes edges 1, 6 and 5, the last one reversed: corner 1, corner 2, apex, corner
        // 1. Side 3 wraps round to edge 4, since corner 0 follows corner 3.
        EDGE* const loopEdges[3] = {edges[k], edges[k == 3 ? 4 : 5 + k], edges[4 + k]};
        bool const reversed[3] = {false, false, true};
        // For side 0 the base runs along +x and the edge climbs towards (width/2, depth/2,
        // height), so the product points along (0, -height, depth/2), away from the solid.
        KRV::vector normal = KRV::cross(KRV::straight_const_xs(curves[k]).get_direction(),
                                        KRV::straight_const_xs(curves[4 + k]).get_direction());
        if (!addFace(3, loopEdges, reversed, points[k], KRV::normalise(normal))) return nullptr;
    }
    // The base runs P0, P3, P2, P1 seen from below.
    EDGE* const baseEdges[4] = {edges[3], edges[2], edges[1], edges[0]};
    bool const baseReversed[4] = {true, true, true, true};
    if (!addFace(4, baseEdges, baseReversed, points[0], KRV::unit_vector(0, 0, -1))) return nullptr;

    // The body is handed out only after this step has succeeded on the finished shell.
    if (failed(brep.post_process(body, true, false))) return nullptr;
    return KRVUtil::EntityToBody(body);
}

}  // namespace GVX
