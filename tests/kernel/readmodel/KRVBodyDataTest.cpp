// KRVBodyData: lists and caches, checked indexes, caller face adapters, mergers, the box.
#include "ReadmodelFixture.h"

#include <gvx/MathUtil.h>
#include <gvxkrv/KRVBodyData.h>
#include <gvxkrv/KRVFaceData.h>

#include <memory>

namespace {

using namespace GVX;

// The block runs from (-1, 0, 2) to (3, 5, 4), with different lengths and an offset on the axes,
// so that swapped axes or a box left at zero are noticed.
class BodyDataTest : public ReadModelTest {
protected:
    void SetUp() override {
        // The base set-up has to come first, since building the block already calls into the
        // kernel.
        ReadModelTest::SetUp();
        ASSERT_TRUE(ZKI_CONSTRUCT::solid_block(KRV::position(-1, 0, 2), KRV::position(3, 5, 4), m_block).ok());
        m_data = std::make_unique<KRVBodyData>(m_block);
    }
    BODY* m_block = nullptr;
    std::unique_ptr<KRVBodyData> m_data;
};

TEST_F(ReadModelTest, ANullBodyHasNothing) {
    KRVBodyData empty(nullptr);
    int n = -1;
    EXPECT_EQ(empty.NumLumps(n), kDataSuccess);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(empty.NumFaces_ex(n), kDataSuccess);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(empty.NumEdges_ex(n), kDataSuccess);
    EXPECT_EQ(n, 0);
    // A non-null marker that is never dereferenced. It shows that a failed lookup sets the output
    // to null, so a caller is not left with an old pointer.
    ILumpData* lump = reinterpret_cast<ILumpData*>(1);
    EXPECT_EQ(empty.Lump(0, lump), kDataFailure);
    EXPECT_EQ(lump, nullptr);
}

TEST_F(BodyDataTest, LumpsAndFacesAreKeptEdgesMadePerCallIndexesChecked) {
    ILumpData* l1 = nullptr;
    ILumpData* l2 = nullptr;
    ASSERT_EQ(m_data->Lump(0, l1), kDataSuccess);
    ASSERT_EQ(m_data->Lump(0, l2), kDataSuccess);
    EXPECT_EQ(l1, l2);
    IEdgeData* e1 = nullptr;
    IEdgeData* e2 = nullptr;
    // A block has 12 edges, so 11 is the last valid index and 12, tried below, the first invalid
    // one. The faces likewise run from 0 to 5.
    ASSERT_EQ(m_data->Edge_ex(11, e1), kDataSuccess);
    ASSERT_EQ(m_data->Edge_ex(11, e2), kDataSuccess);
    EXPECT_NE(e1, e2);
    EXPECT_EQ(e1->EdgeId(), e2->EdgeId());
    for (int bad : {-1, 6}) {
        IFaceData* face = reinterpret_cast<IFaceData*>(1);
        EXPECT_EQ(m_data->Face_ex(bad, face), kDataFailure) << bad;
        EXPECT_EQ(face, nullptr) << bad;
    }
    IEdgeData* edge = nullptr;
    EXPECT_EQ(m_data->Edge_ex(12, edge), kDataFailure);
    // The lump asked for twice counts once and the two edge adapters count separately, which makes
    // 3. The failed lookups add no children.
    EXPECT_EQ(m_data->ManagedChildCount(), 3u);
}

TEST_F(BodyDataTest, CallerFaceAdaptersFillTheirSlotAndIndexesPastTheFacesAreIgnored) {
    auto* mine = new KRVFaceData(m_block->lump()->shell()->faces()[2], m_data.get());
    m_data->SetFaceData(2, mine);
    m_data->SetFaceData(6, mine);
    // Converted to an unsigned type, -1 becomes the largest index, so the same upper bound check
    // rejects it together with 6.
    m_data->SetFaceData(static_cast<std::size_t>(-1), mine);
    IFaceData* face = nullptr;
    ASSERT_EQ(m_data->Face_ex(2, face), kDataSuccess);
    EXPECT_EQ(face, mine);
    ASSERT_EQ(m_data->Face_ex(3, face), kDataSuccess);
    // Slot 3 still produces an adapter of its own, so the ignored indexes did not put the caller's
    // adapter into another slot.
    EXPECT_NE(face, mine);

    std::map<FACE*, std::size_t> index;
    FACE* first = m_block->lump()->shell()->faces()[0];
    // The map is filled before the call to show that existing entries win. The five other faces
    // are added, and each number is the face's position in the body, so face 4 gets 4 regardless
    // of the 40.
    index[first] = 40;
    m_data->FaceFaceIndexMap(index);
    EXPECT_EQ(index.size(), 6u);
    EXPECT_EQ(index[first], 40u) << "an entry already there stays";
    EXPECT_EQ(index[m_block->lump()->shell()->faces()[4]], 4u);
}

TEST_F(BodyDataTest, MergersComeFromFacesWithSeveralIds) {
    FACE* merged = m_block->lump()->shell()->faces()[3];
    // The order of attachment decides the roles: the first id, f-1, describes the merged face and
    // the later ones, a-7 and b-9, the faces that went into it. A face with a single id yields no
    // merger.
    ASSERT_TRUE(zki_set_datax_id(merged, DXID_DATA("Top", "f-1")).ok());
    ASSERT_TRUE(zki_set_datax_id(merged, DXID_DATA("Part A", "a-7")).ok());
    ASSERT_TRUE(zki_set_datax_id(merged, DXID_DATA("Part B", "b-9")).ok());
    ASSERT_TRUE(zki_set_datax_id(m_block->lump()->shell()->faces()[1], DXID_DATA("Single", "s-1")).ok());

    MergeInfo info;
    // NumberOfMergers_ex builds the list that Merger_ex reads, so it has to be called first, even
    // when the index is known.
    EXPECT_EQ(m_data->Merger_ex(IBodyData::kMergerFaces, 0, info), kDataFailure) << "not built yet";
    std::size_t count = 99;
    // The value 2 is not an accepted merger kind. The call fails and leaves the count at 99,
    // whereas asking for edges succeeds with 0.
    EXPECT_EQ(m_data->NumberOfMergers_ex(static_cast<IBodyData::MergerTypeEnum>(2), count), kDataFailure);
    EXPECT_EQ(count, 99u);
    EXPECT_EQ(m_data->NumberOfMergers_ex(IBodyData::kMergerEdges, count), kDataSuccess);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(m_data->NumberOfMergers_ex(IBodyData::kMergerFaces, count), kDataSuccess);
    EXPECT_EQ(count, 1u);
    // Asking again must not collect the same merger a second time, so the count stays at 1.
    EXPECT_EQ(m_data->NumberOfMergers_ex(IBodyData::kMergerFaces, count), kDataSuccess);
    EXPECT_EQ(count, 1u);
    ASSERT_EQ(m_data->Merger_ex(IBodyData::kMergerFaces, 0, info), kDataSuccess);
    EXPECT_EQ(info.Merger().id, UTF8String("f-1"));
    EXPECT_EQ(info.Merger().name, UTF16String(u"Top"));
    ASSERT_EQ(info.MergeeCount(), 2u);
    EXPECT_EQ(info.Mergees()[0].id, UTF8String("a-7"));
    EXPECT_EQ(info.Mergees()[1].name, UTF16String(u"Part B"));
    EXPECT_EQ(m_data->Merger_ex(IBodyData::kMergerFaces, 1, info), kDataFailure);

    // The face's own id is its first data-exchange id.
    IFaceData* face = nullptr;
    ASSERT_EQ(m_data->Face_ex(3, face), kDataSuccess);
    UTF8String id;
    UTF16String name;
    EXPECT_EQ(face->DataId(id, name), kDataSuccess);
    EXPECT_EQ(id, UTF8String("f-1"));
}

TEST_F(BodyDataTest, BoxOfTheBodyAndItsFailure) {
    double lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    ASSERT_EQ(m_data->BBox_ex(lo, hi), kDataSuccess);
    double const wantLo[3] = {-1, 0, 2}, wantHi[3] = {3, 5, 4};
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(lo[i], wantLo[i], 1e-9);
        EXPECT_NEAR(hi[i], wantHi[i], 1e-9);
    }
    KRV::testing::inject_fault("ZKI_BBOX::get_box");
    double keep[3] = {7, 7, 7};
    // One array can serve as both corners because a failed call is expected to write neither.
    EXPECT_EQ(m_data->BBox_ex(keep, keep), kDataFailure);
    EXPECT_EQ(keep[0], 7.0);
}

TEST_F(BodyDataTest, SettingsHaveTheirDefaults) {
    EXPECT_EQ(m_data->LinearTolerance(), MathUtil::kLINEARTOLERANCE);
    EXPECT_FALSE(m_data->FitPCurvesToSourceTolerance());
    EXPECT_TRUE(m_data->ConvertTorusWithPolesToRevolvedSurface());
}

}  // namespace
