// The bare engine side of bench/DeleteBench.cpp, built only with the benchmarks.
#include "DeleteBare.h"

#include <BRepBuilderAPI_Copy.hxx>
#include <BRepPrimAPI_MakeBox.hxx>
#include <TopoDS_Shape.hxx>

#include <chrono>
#include <vector>

namespace bare_engine {

struct bare_box {
    TopoDS_Shape shape;
};

void bare_box_deleter::operator()(bare_box* b) const { delete b; }

bare_box_ptr make_engine_box(double dx, double dy, double dz) {
    return bare_box_ptr(new bare_box{BRepPrimAPI_MakeBox(dx, dy, dz).Shape()});
}

double release_copies(bare_box const& box, int copies) {
    std::vector<TopoDS_Shape> shapes(copies);
    // Each copy duplicates the topology and geometry, so it shares nothing with the box. A plain
    // assignment would only add a reference, and dropping it would free nothing.
    for (TopoDS_Shape& c : shapes) c = BRepBuilderAPI_Copy(box.shape).Shape();
    auto const start = std::chrono::steady_clock::now();
    // The vector itself is destroyed after the clock is read, when it holds only null shapes.
    for (TopoDS_Shape& c : shapes) c.Nullify();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace bare_engine
