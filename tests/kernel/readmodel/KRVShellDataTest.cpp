// KRVLumpData, KRVShellData and KRVWireData: which children are kept, shell kinds, sheets, checked indexes.
#include "ReadmodelFixture.h"

#include <gvxkrv/KRVShellData.h>

#include <memory>

#include "kernel/readmodel/KRVLumpData.h"

namespace {

using namespace GVX;

// The lump keeps its shells and the shell keeps its faces, so asking twice for one index must give
// the same pointer. Wires and coedges are made anew for each call, so there the two pointers must
// differ. Both pointers are compared while the lump or shell that handed them out is still in
// scope.
TEST_F(ReadModelTest, FacesAndShellsAreKeptWiresAndCoedgesMadePerCall) {
    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
    KRVLumpData lump(block->lump(), nullptr);
    IShellData* s1 = nullptr;
    IShellData* s2 = nullptr;
    EXPECT_EQ(lump.Shell(-1, s1), kDataFailure);
    EXPECT_EQ(s1, nullptr);
    EXPECT_EQ(lump.Shell(1, s1), kDataFailure);
    ASSERT_EQ(lump.Shell(0, s1), kDataSuccess);
    ASSERT_EQ(lump.Shell(0, s2), kDataSuccess);
    EXPECT_EQ(s1, s2);
    IFaceData* f1 = nullptr;
    IFaceData* f2 = nullptr;
    ASSERT_EQ(s1->Face(5, f1), kDataSuccess);
    ASSERT_EQ(s1->Face(5, f2), kDataSuccess);
    EXPECT_EQ(f1, f2);
    // A block has six faces, so 6 is the first index past the end. f1 still points to face 5 from
    // the calls above, so the null that follows shows that a failing call clears the pointer it
    // was given.
    EXPECT_EQ(s1->Face(6, f1), kDataFailure);
    EXPECT_EQ(f1, nullptr);
    // Starts as true, so the false expected below has to be written by the call.
    bool reversed = true;
    EXPECT_EQ(s1->IsFaceReversed(3, reversed), kDataSuccess);
    EXPECT_FALSE(reversed);

    // Three points that are not joined back to the first give two edges, so the wire has coedges 0
    // and 1 and index 2 is the first that must fail.
    BODY* wireBody = KRV::testing::build_wire_body(
        {KRV::position(0, 0, 0), KRV::position(1, 0, 0), KRV::position(1, 1, 0)}, false);
    KRVShellData shell(wireBody->lump()->shell(), nullptr);
    // Both counts start at values other than the expected ones, so a getter that writes nothing is
    // noticed, even where the right answer is zero faces.
    int wires = 0, faces = -1;
    shell.NumberOfWires(wires);
    shell.NumberOfFaces(faces);
    EXPECT_EQ(wires, 1);
    EXPECT_EQ(faces, 0);
    IWireData* w1 = nullptr;
    IWireData* w2 = nullptr;
    ASSERT_EQ(shell.Wire(0, w1), kDataSuccess);
    ASSERT_EQ(shell.Wire(0, w2), kDataSuccess);
    EXPECT_NE(w1, w2);
    int coedges = 0;
    w1->NumberOfCoEdges(coedges);
    EXPECT_EQ(coedges, 2);
    ICoEdgeData* c1 = nullptr;
    ICoEdgeData* c2 = nullptr;
    ASSERT_EQ(w1->CoEdge(0, c1), kDataSuccess);
    ASSERT_EQ(w1->CoEdge(0, c2), kDataSuccess);
    EXPECT_NE(c1, c2);
    EXPECT_EQ(w1->CoEdge(2, c1), kDataFailure);
    EXPECT_EQ(c1, nullptr);
}

// The kind depends on which tag exists, not on its value: an external tag holding "false" still
// means external. When both tags are present the external one wins, and with neither the kind is
// none.
TEST_F(ReadModelTest, ShellKindIsReadFromTheTagsPresence) {
    struct Case {
        char const* name;
        std::vector<std::pair<char const*, char const*>> tags;
        ShellTypeEnum kind;
    } const cases[] = {{"untagged", {}, kShellTypeNone},
                       {"internal", {{"GVX_InternalShell", "true"}}, kShellTypeInternal},
                       {"both", {{"GVX_InternalShell", "true"}, {"GVX_ExternalShell", "true"}}, kShellTypeExternal},
                       {"external false", {{"GVX_ExternalShell", "false"}}, kShellTypeExternal}};
    for (Case const& c : cases) {
        // Each case builds its own block, because tags added to a shell stay on it and would leak
        // into the next case.
        BODY* block = nullptr;
        ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
        SHELL* shell = block->lump()->shell();
        for (auto const& [name, value] : c.tags) ASSERT_TRUE(Tag(shell, name, value).ok());
        EXPECT_EQ(KRVShellData(shell, nullptr).ShellType_ex(), c.kind) << c.name;
    }
}

TEST_F(ReadModelTest, SheetShellsAndTheKernelFaceByIndex) {
    BODY* sheet = KRV::testing::build_seam_sheet(1, 1);
    BODY* block = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(0, 0, 0), KRV::position(1, 1, 1), block).ok());
    KRVShellData open(sheet->lump()->shell(), nullptr);
    KRVShellData closed(block->lump()->shell(), nullptr);
    // One flag serves both shells: it starts false and must turn true for the sheet, then must be
    // written back to false for the block.
    bool isSheet = false;
    EXPECT_EQ(open.IsSheet_ex(isSheet), kDataSuccess);
    EXPECT_TRUE(isSheet);
    EXPECT_EQ(closed.IsSheet_ex(isSheet), kDataSuccess);
    EXPECT_FALSE(isSheet);
    // The one-argument Face answers the kernel's own face, not an adapter, so it can be compared
    // directly with the shell's list.
    EXPECT_EQ(closed.Face(std::size_t{0}), block->lump()->shell()->faces()[0]);
    EXPECT_EQ(closed.Face(std::size_t{5}), block->lump()->shell()->faces()[5]);
    // Past the list there is no face (the index comes from outside).
    EXPECT_EQ(closed.Face(std::size_t{6}), nullptr);
    // An adapter over a null shell must answer null here as well, without reading a face list.
    EXPECT_EQ(KRVShellData(nullptr, nullptr).Face(std::size_t{0}), nullptr);
}

}  // namespace
