// The bare engine side of bench/VertexPointBench.cpp, built only with the benchmarks.
#include "VertexPointBare.h"

#include <BRepBuilderAPI_MakePolygon.hxx>
#include <BRep_Tool.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Wire.hxx>

#include <chrono>

namespace bare_engine {

// Builds a polygon wire once and keeps only its mapped vertices, so that the timed read covers the
// point lookups and not the construction or the search for vertices.
struct bare_polyline {
    TopTools_IndexedMapOfShape vertices;
};

void bare_polyline_deleter::operator()(bare_polyline* p) const { delete p; }

bare_polyline_ptr make_engine_polyline(std::vector<KRV::position> const& points) {
    BRepBuilderAPI_MakePolygon polygon;
    for (KRV::position const& p : points) polygon.Add(gp_Pnt(p.x(), p.y(), p.z()));
    bare_polyline_ptr result(new bare_polyline);
    // The map keeps a vertex shared by two edges once: three distinct points in an open row give
    // two edges with four vertex uses, but three entries.
    TopExp::MapShapes(polygon.Wire(), TopAbs_VERTEX, result->vertices);
    return result;
}

int vertex_count(bare_polyline const& polyline) { return polyline.vertices.Extent(); }

double read_every_vertex_point(bare_polyline const& polyline) {
    TopTools_IndexedMapOfShape const& vertices = polyline.vertices;
    int const n = vertices.Extent();
    auto const start = std::chrono::steady_clock::now();
    double sum = 0;
    // Indexed maps number their entries from 1, so the loop runs through n inclusive; index 0 is
    // out of range.
    for (int i = 1; i <= n; ++i) sum += BRep_Tool::Pnt(TopoDS::Vertex(vertices(i))).X();
    asm volatile("" : : "r,m"(sum) : "memory");  // keep the reads
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine
