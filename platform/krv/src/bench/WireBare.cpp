// The bare engine side of bench/WireBench.cpp, built only with the benchmarks.
#include "WireBare.h"

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepTools_WireExplorer.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Vertex.hxx>
#include <TopoDS_Wire.hxx>

#include <chrono>

namespace bare_engine {

// Times the making of vertices and edges, their joining into a wire and the ordered walk over it
// as one figure. The clock starts before the first allocation.
double build_and_walk_wire(std::vector<KRV::position> const& points) {
    auto const start = std::chrono::steady_clock::now();
    BRep_Builder builder;
    TopoDS_Wire wire;
    builder.MakeWire(wire);
    std::vector<TopoDS_Vertex> vertices(points.size());
    // Every vertex is made before the edges, so that neighbouring edges share one vertex object,
    // which the wire explorer needs to step from edge to edge.
    for (std::size_t i = 0; i < points.size(); ++i)
        builder.MakeVertex(vertices[i], gp_Pnt(points[i].x(), points[i].y(), points[i].z()), 1e-7);
    // Writing i + 1 < size keeps an empty list from wrapping below zero.
    for (std::size_t i = 0; i + 1 < points.size(); ++i)
        builder.Add(wire, BRepBuilderAPI_MakeEdge(vertices[i], vertices[i + 1]).Edge());
    double sum = 0;
    for (BRepTools_WireExplorer it(wire); it.More(); it.Next()) sum += BRep_Tool::Pnt(it.CurrentVertex()).X();
    asm volatile("" : : "r,m"(sum) : "memory");  // keep the walk
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine
