// MeshMemory: blocks of every size stay apart and intact while others come and go, and
// meshes outlive the thread that built them, released from another thread.
#include <gvx/MeshMemory.h>
#include <gvx/PolygonMesh.h>
#include <gvx/TextureVertexSet.h>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using namespace GVX;

struct Block {
    unsigned char* at;
    std::size_t size;
    unsigned char fill;
};

Block Take(std::size_t size, unsigned char fill) {
    auto* at = static_cast<unsigned char*>(MeshMemory::Allocate(size));
    std::memset(at, fill, size);
    return {at, size, fill};
}

bool Intact(Block const& b) {
    for (std::size_t i = 0; i < b.size; ++i)
        if (b.at[i] != b.fill) return false;
    return true;
}

TEST(MeshMemory, BlocksOfEverySizeStayApartWhileOthersAreReleased) {
    // Sizes around the 16-byte step, the largest block kept in a chunk and beyond it.
    std::size_t const sizes[] = {0, 1, 15, 16, 17, 1000, 16 * 1024 - 16, 16 * 1024, 70 * 1024};
    std::vector<Block> live;
    unsigned char fill = 1;
    for (int round = 0; round < 40; ++round) {
        for (std::size_t size : sizes) live.push_back(Take(size, fill++));
        // Every other block goes; the others must keep what was written.
        std::vector<Block> kept;
        for (std::size_t i = 0; i < live.size(); ++i) {
            if (i % 2 == 1) {
                MeshMemory::Deallocate(live[i].at);
                continue;
            }
            kept.push_back(live[i]);
        }
        live.swap(kept);
    }
    for (Block const& b : live) {
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.at) % 16, 0u);
        EXPECT_TRUE(Intact(b)) << "block of " << b.size << " bytes";
    }
    for (Block const& b : live) MeshMemory::Deallocate(b.at);
    MeshMemory::Deallocate(nullptr);
}

TEST(MeshMemory, BlocksOfMoreChunksThanAreKeptStayIntactWhenTakenAgain) {
    // Some 48 MB of 8 KB blocks: more chunks than released ones are kept, so that the
    // second pass meets both kept chunks and fresh ones.
    constexpr std::size_t kBlocks = 6000;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<Block> live;
        for (std::size_t i = 0; i < kBlocks; ++i) live.push_back(Take(8 * 1024, static_cast<unsigned char>(i + pass)));
        std::size_t bad = 0;
        for (Block const& b : live) bad += Intact(b) ? 0 : 1;
        EXPECT_EQ(bad, 0u) << "pass " << pass;
        for (Block const& b : live) MeshMemory::Deallocate(b.at);
    }
}

// A mesh with arrays, a texture set and segments, all from MeshMemory.
PolygonMesh* SmallMesh(std::uint32_t n) {
    PolygonMesh* mesh = PolygonMesh::Create("m", UTF16String(u"m"));
    mesh->Reserve(3 * n, 0, n, 3 * n, 0);
    auto* set = new TextureVertexSet2D();
    for (std::uint32_t i = 0; i < n; ++i) {
        std::uint32_t const v[] = {mesh->AddVertex(PolygonVertex(n, i, 0)), mesh->AddVertex(PolygonVertex(n, i, 1)),
                                   mesh->AddVertex(PolygonVertex(n, i, 2))};
        mesh->AddPolygon(3, v, nullptr, 0, nullptr, nullptr, PolygonMesh::kNoPolygonStyle);
        set->AddVertex(MeshTextureVertex2D(n, i), false);
    }
    mesh->AddTextureVertexSet(set);
    EdgeSegmentInfo& edge = mesh->AddEdgeSegment();
    for (std::uint32_t i = 0; i < 3 * n; ++i) edge.Vertices().Append(i);
    return mesh;
}

bool SmallMeshIntact(PolygonMesh const& mesh, std::uint32_t n) {
    if (mesh.VertexCount() != 3 * n || mesh.PolygonCount() != n || mesh.EdgeSegments().size() != 1) return false;
    for (std::uint32_t i = 0; i < 3 * n; ++i) {
        PolygonVertex v;
        if (!mesh.Vertex(i, v) || v.X() != n || v.Y() != i / 3 || v.Z() != i % 3) return false;
        if (mesh.EdgeSegments()[0].Vertices()[i] != i) return false;
    }
    auto const* set = dynamic_cast<TextureVertexSet2D const*>(mesh.TextureVertexSetAt(0u));
    MeshTextureVertex2D t;
    return set && set->VertexCount() == n && set->VertexAt(n - 1, t) && t.U() == n && t.V() == n - 1;
}

TEST(MeshMemory, MeshesOutliveTheirThreadAndAreReleasedFromAnother) {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<std::pair<PolygonMesh*, std::uint32_t>> handed;
    bool done = false;
    int bad = 0;
    // The reader releases what it is handed while the builder still makes more in the
    // same chunks.
    std::thread reader([&] {
        std::unique_lock<std::mutex> guard(lock);
        while (!done || !handed.empty()) {
            ready.wait(guard, [&] { return done || !handed.empty(); });
            while (!handed.empty()) {
                auto [mesh, n] = handed.front();
                handed.pop_front();
                if (!SmallMeshIntact(*mesh, n)) ++bad;
                mesh->Destroy();
            }
        }
    });
    std::vector<std::pair<PolygonMesh*, std::uint32_t>> built;
    std::thread builder([&] {
        for (std::uint32_t i = 1; i <= 600; ++i) {
            PolygonMesh* mesh = SmallMesh(i % 90 + 1);
            std::lock_guard<std::mutex> guard(lock);
            if (i % 3 == 0) built.push_back({mesh, i % 90 + 1});
            else handed.push_back({mesh, i % 90 + 1});
            ready.notify_one();
        }
    });
    builder.join();
    {
        std::lock_guard<std::mutex> guard(lock);
        done = true;
        ready.notify_one();
    }
    reader.join();
    EXPECT_EQ(bad, 0);
    // The builder has ended; its meshes still read back after this thread's own work.
    std::vector<PolygonMesh*> others;
    for (std::uint32_t i = 0; i < 200; ++i) others.push_back(SmallMesh(40));
    for (auto [mesh, n] : built) {
        EXPECT_TRUE(SmallMeshIntact(*mesh, n));
        mesh->Destroy();
    }
    for (PolygonMesh* mesh : others) {
        EXPECT_TRUE(SmallMeshIntact(*mesh, 40));
        mesh->Destroy();
    }
}

}  // namespace
