// Client side of the gridform tests: std::vector containers behind callback
// tables, mesh builders, and a fixture that checks the reference ledger.
#pragma once

#include "gridform/gridform.h"
#include "gridform/testing.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace gftest {

struct TableOptions {
    bool data = true;     // data/dataMutable callbacks (false: iterators only)
    bool destroy = false; // destroy callback deleting a heap vector
};

// A callback table over std::vector<T>, made and destroyed with the object.
template <class T>
class VectorTable {
public:
    explicit VectorTable(TableOptions options = {}) : table_(gridform_createContCallbacks()) {
        gridform_setContCallbacks_size(table_, &size);
        gridform_setContCallbacks_clear(table_, &clear);
        gridform_setContCallbacks_iteratorCreate(table_, &iteratorCreate);
        gridform_setContCallbacks_iteratorBegin(table_, &iteratorBegin);
        gridform_setContCallbacks_iteratorEnd(table_, &iteratorEnd);
        gridform_setContCallbacks_iteratorAssign(table_, &iteratorAssign);
        gridform_setContCallbacks_iteratorDestroy(table_, &iteratorDestroy);
        gridform_setContCallbacks_iteratorDeref(table_, &iteratorDeref);
        gridform_setContCallbacks_iteratorInc(table_, &iteratorInc);
        gridform_setContCallbacks_iteratorNotEqual(table_, &iteratorNotEqual);
        if (options.data) {
            gridform_setContCallbacks_data(table_, &data);
            gridform_setContCallbacks_dataMutable(table_, &dataMutable);
        }
        gridform_setContCallbacks_reserve(table_, &reserve);
        gridform_setContCallbacks_resize(table_, &resize);
        gridform_setContCallbacks_add(table_, &add);
        if (options.destroy) gridform_setContCallbacks_destroy(table_, &destroy);
    }
    ~VectorTable() { gridform_destroyContCallbacks(table_); }
    VectorTable(const VectorTable&) = delete;
    VectorTable& operator=(const VectorTable&) = delete;

    gridform_ContCallbacks handle() const { return table_; }
    gridform_Container pair(std::vector<T>& v) const { return {table_, &v}; }

    static inline int destroyed = 0;

private:
    static std::vector<T>& vec(void* c) { return *static_cast<std::vector<T>*>(c); }
    static const std::vector<T>& vec(const void* c) { return *static_cast<const std::vector<T>*>(c); }
    static uint64_t size(const void* c) { return vec(c).size(); }
    static void clear(void* c) { vec(c).clear(); }
    static void* iteratorCreate() { return nullptr; }
    static void iteratorBegin(const void* c, void** slot) { *slot = const_cast<T*>(vec(c).data()); }
    static void iteratorEnd(const void* c, void** slot) { *slot = const_cast<T*>(vec(c).data() + vec(c).size()); }
    static void iteratorAssign(void** slot, void* value) { *slot = value; }
    static void iteratorDestroy(void*) {}
    static void* iteratorDeref(void* it) { return it; }
    static void iteratorInc(void** slot) { *slot = static_cast<T*>(*slot) + 1; }
    static bool iteratorNotEqual(const void* a, const void* b) { return a != b; }
    static const void* data(const void* c) { return vec(c).data(); }
    static void* dataMutable(void* c) { return vec(c).data(); }
    static void reserve(void* c, uint64_t n) { vec(c).reserve(n); }
    static void resize(void* c, uint64_t n) { vec(c).resize(n); }
    static void add(void* c, const void* e) {
        T copy;
        std::memcpy(static_cast<void*>(&copy), e, sizeof(T));
        vec(c).push_back(copy);
    }
    static void destroy(void* c) {
        ++destroyed;
        delete static_cast<std::vector<T>*>(c);
    }

    gridform_ContCallbacks table_;
};

// A simple polygon mesh as the construction reads it.
struct SimpleMesh {
    std::vector<gridform_ControlPoint> points;
    std::vector<int32_t> indices;
    std::vector<uint32_t> sizes;
    void addFace(std::vector<int32_t> corners) {
        sizes.push_back(static_cast<uint32_t>(corners.size()));
        indices.insert(indices.end(), corners.begin(), corners.end());
    }
};

// An n x n grid of quads in the plane z = 0, vertices row by row, faces
// counter-clockwise seen from +z.
SimpleMesh gridMesh(int n);
// Two unit squares side by side whose seam points were given twice (4 = 1, 7 = 2).
SimpleMesh splitSeam();
// Two triangles over the edge 1-2, the second running against the first
// (the repair reverses it).
SimpleMesh flippedPair();

class GridformTest : public ::testing::Test {
protected:
    void SetUp() override { gridform_testing::reset(); }
    void TearDown() override {
        EXPECT_TRUE(gridform_testing::ledgerBalanced()) << gridform_testing::ledgerReport();
        gridform_testing::reset();
    }

    // Construction into a fresh raw surface; the surface is kept in `raw`.
    uint8_t construct(const SimpleMesh& mesh, gridform_RIvidavSurface& raw);
    // A chain over a surface built from the mesh (the caller releases it).
    gridform_SurfInst makeChain(const SimpleMesh& mesh);
    // Creases through a write lock; answers the new instance (a counted copy).
    gridform_SurfInst creaseEdit(gridform_SurfInst instance, int32_t kind, std::vector<int32_t> indices,
                                 uint8_t* code = nullptr);

    VectorTable<gridform_ControlPoint> points_;
    VectorTable<int32_t> ints_;
    VectorTable<uint32_t> unsigneds_;
};

}  // namespace gftest
