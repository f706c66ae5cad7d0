// A block with a cylindrical hole, tessellated through TessellationUtil and written as
// a Wavefront OBJ file with normals, which any mesh viewer opens.
//   tessellate_obj [path]   (default: block_with_hole.obj in the current folder)

#include <cstdio>
#include <memory>

#include <gvx/KRVTessellationSettings.h>
#include <gvx/Polygon.h>
#include <gvx/PolygonMesh.h>
#include <gvxkrv/KRVBrep.h>
#include <gvxkrv/KRVUtil.h>
#include <gvxkrv/TessellationUtil.h>
#include <krv/boolean.h>
#include <krv/construct.h>
#include <krv/history.h>

namespace {

// OBJ counts from 1; every corner names its vertex and its normal.
bool WriteObj(GVX::PolygonMesh const& mesh, char const* path) {
    // Closes the file on every return; unique_ptr does not call fclose for a null file.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path, "w"), &std::fclose);
    if (!file) return false;
    std::fprintf(file.get(), "# %u vertices, %u polygons\n", mesh.VertexCount(), mesh.PolygonCount());
    for (std::uint32_t i = 0; i < mesh.VertexCount(); ++i) {
        GVX::PolygonVertex v;
        mesh.Vertex(i, v);
        // Nine significant digits are enough to tell any two float values apart.
        std::fprintf(file.get(), "v %.9g %.9g %.9g\n", v.X(), v.Y(), v.Z());
    }
    for (std::uint32_t i = 0; i < mesh.NormalCount(); ++i) {
        GVX::Normal n;
        mesh.NormalAt(i, n);
        std::fprintf(file.get(), "vn %.9g %.9g %.9g\n", n.X(), n.Y(), n.Z());
    }
    for (std::uint32_t p = 0; p < mesh.PolygonCount(); ++p) {
        GVX::IPolygon const* polygon = nullptr;
        if (!mesh.Polygon(p, polygon)) continue;
        std::fputs("f", file.get());
        for (std::uint32_t k = 0; k < polygon->CornerCount(); ++k) {
            // Mesh indices count from 0. A triangle with vertices 0, 1, 2 that all use normal 0
            // becomes "f 1//1 2//1 3//1"; the empty place between the slashes is the texture
            // coordinate.
            std::uint32_t const vertex = polygon->VertexIndices()[k] + 1;
            if (polygon->NormalIndices()) std::fprintf(file.get(), " %u//%u", vertex, polygon->NormalIndices()[k] + 1);
            else std::fprintf(file.get(), " %u", vertex);
        }
        std::fputs("\n", file.get());
    }
    // The stream's error mark stays set once a write has failed, so one test here stands for the
    // checks left out above.
    return std::ferror(file.get()) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    char const* path = argc > 1 ? argv[1] : "block_with_hole.obj";
    std::puts("== tessellate_obj");
    if (!GVX::KRVUtil::StartModeler()) return 1;
    HISTORY_STREAM* stream = nullptr;
    // The bodies below are built while this stream is the default, and clearing it at the end
    // removes them.
    if (!ZKI_HISTORY::create(stream).ok() || !ZKI_HISTORY::set_default(stream).ok()) return 1;

    // A 10 x 6 x 4 block with a hole of radius 1 through it.
    BODY* block = nullptr;
    BODY* pin = nullptr;
    // The calls run in order and stop at the first failure, so the subtraction never sees a
    // missing body. The pin runs from z = -1 to 5, past the block's 0 to 4 on both sides, so its
    // end caps do not coincide with block faces.
    if (!ZKI_CONSTRUCT::solid_block({0, 0, 0}, {10, 6, 4}, block).ok() ||
        !ZKI_CONSTRUCT::solid_cylinder_cone({5, 3, -1}, {5, 3, 5}, 1, 1, 1, nullptr, pin).ok() ||
        !ZKI_BOOLEAN::do_full_boolean(pin, block, BOOL_SUBTRACT).ok()) {
        std::puts("could not build the block");
        return 1;
    }

    // Stays 1 unless the file was written, so each failure below still reaches the cleanup.
    int status = 1;
    {
        // The inner scope ends the brep and the tessellation before the stream holding their block
        // is cleared.
        GVX::KRVBrep brep("block", u"Block with hole", block, GVX::IBrep::kProducerGeometrySolid);
        GVX::EditableKRVTessellationSettings settings;
        settings.SetSurfaceTolerance(0.01, false);
        settings.SetNormalTolerance(10.0);
        GVX::TessellationUtil tessellation(&settings);  // owns what it answers
        // The mesh belongs to `tessellation` and must not be used after it. Null means either no
        // result or a mesh of another type.
        auto const* mesh = dynamic_cast<GVX::PolygonMesh const*>(tessellation.TessellateBrep(&brep));
        if (!mesh) {
            std::puts("tessellation failed");
        } else if (!WriteObj(*mesh, path)) {
            std::printf("could not write %s\n", path);
        } else {
            std::printf("%u triangles, %u vertices, %zu face segments; OBJ written to %s\n", mesh->PolygonCount(),
                        mesh->VertexCount(), mesh->FaceSegments().size(), path);
            status = 0;
        }
    }
    // The stream stops being the default before it is cleared.
    ZKI_HISTORY::set_default(nullptr);
    ZKI_HISTORY::clear(stream, true);
    return status;
}
