// The adapters' method protocol: status mapping, kernel fallbacks, ids and names, ranges,
// and the child caches (asked once, bounds, statuses).
#include "ImportFixture.h"

#include <gvxkrv/KRVConversionData.h>

#include <string>

namespace {

using namespace ImportTesting;
using GVX::Interval;
using GVX::Position;
using GVX::Vector;
using errCode = EntityDataInterface::errCode;

class ImportProtocol : public ImportTest {};

GVX::DataReturnCodeEnum Status(int value) { return static_cast<GVX::DataReturnCodeEnum>(value); }

std::string Text(KRV::krv_array<char> const& bytes) { return std::string(bytes.begin(), bytes.end()); }

TEST_F(ImportProtocol, StatusesZeroToFivePassAndEveryOtherBecomesSuccess) {
    struct Case { int framework; int kernel; };
    for (Case c : {Case{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 0}, {7, 0}, {-1, 0}, {1000, 0}})
        EXPECT_EQ(GVX::ToErrCode(Status(c.framework)), c.kernel) << c.framework;
}

// A range answered 7 or -1 reaches the kernel as success, with the interval as written;
// 5 takes the kernel's own range answer; an interval not finite at both ends answers 2
// and writes nothing.
TEST_F(ImportProtocol, RangeStatusesAndIntervalKinds) {
    struct Case {
        int status;
        Interval range;
        errCode expected;
        bool written;
    };
    std::vector<Case> const cases = {
        {0, Interval(Interval::kIntervalFinite, 1.0, 3.0), EntityDataInterface::success, true},
        {7, Interval(Interval::kIntervalFinite, 1.0, 3.0), EntityDataInterface::success, true},
        {-1, Interval(Interval::kIntervalFinite, 1.0, 3.0), EntityDataInterface::success, true},
        {1, Interval(Interval::kIntervalFinite, 1.0, 3.0), EntityDataInterface::failure, false},
        {5, Interval(Interval::kIntervalFinite, 1.0, 3.0), EntityDataInterface::unbounded_or_degenerate, false},
        {0, Interval(Interval::kIntervalStartOnly, 1.0), EntityDataInterface::unbounded_or_degenerate, false},
        {0, Interval(Interval::kIntervalEndOnly, 3.0), EntityDataInterface::unbounded_or_degenerate, false},
        {0, Interval(), EntityDataInterface::unbounded_or_degenerate, false},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.status);
        GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
        line.SetRange(c.range);
        line.SetStatus("ParameterRange", Status(c.status));
        CurveDataInterface* di = Adapt(&line);
        double start = -99, end = -99;
        EXPECT_EQ(di->ParameterRange(start, end), c.expected);
        EXPECT_EQ(start, c.written ? 1.0 : -99);
        EXPECT_EQ(end, c.written ? 3.0 : -99);
    }
}

TEST_F(ImportProtocol, EntityIdsAreTheExactUtf8BytesWithoutTerminator) {
    GVX::EditableNurbsCurveData data(1, {0, 0, 1, 1}, {{0, 0, 0}, {1, 0, 0}});
    // Six characters, one of two bytes in UTF-8: seven bytes.
    data.SetDataId(GVX::UTF8String("id-\xEF\xBC\xA1"), GVX::UTF16String(u"K\u00F6rper"));
    CurveDataInterface* di = Adapt(&data);
    KRV::krv_array<char> id{'x', 'y', 'z', 'w', 'v', 'u', 't', 's'}, name;
    EXPECT_EQ(di->GetEntityId(id, name), EntityDataInterface::success);
    EXPECT_EQ(id.size(), 6u);  // "id-" and the three bytes of U+FF21, no zero byte
    EXPECT_EQ(Text(id), "id-\xEF\xBC\xA1");
    EXPECT_EQ(name.size(), 7u);
    EXPECT_EQ(Text(name), "K\xC3\xB6rper");
    // The char* form (the kernel's own) terminates its copies.
    char idText[EntityDataInterface::entity_id_buffer_size], nameText[EntityDataInterface::entity_id_buffer_size];
    EXPECT_EQ(di->GetEntityId(idText, nameText), EntityDataInterface::success);
    EXPECT_STREQ(nameText, "K\xC3\xB6rper");

    // 5: the kernel's own id and name; 1: the arrays replaced by what the framework left.
    data.SetStatus("DataId", GVX::kDataNotProvided);
    EXPECT_EQ(di->GetEntityId(id, name), EntityDataInterface::success);
    EXPECT_TRUE(id.empty());
    EXPECT_EQ(Text(name), "unnamed entity");
    data.SetStatus("DataId", GVX::kDataFailure);
    name = {'n'};
    EXPECT_EQ(di->GetEntityId(id, name), EntityDataInterface::failure);
    EXPECT_TRUE(name.empty());
}

TEST_F(ImportProtocol, ColourAndClosureFallBackOnNotProvided) {
    GVX::EditableEllipseData data(Position(0, 0, 0), Vector(0, 0, 1), Vector(1, 0, 0), 1.0);
    CurveDataInterface* di = Adapt(&data);
    double r = 0.25, g = 0.25, b = 0.25;
    EXPECT_EQ(di->GetEntityColor(r, g, b), EntityDataInterface::not_provided);  // framework and kernel alike
    EXPECT_EQ(r, 0.25);
    data.SetColor({1.0, 0.5, 0.0, 1.0});
    EXPECT_EQ(di->GetEntityColor(r, g, b), EntityDataInterface::success);
    EXPECT_EQ(g, 0.5);

    bool closed = true;
    EXPECT_EQ(di->IsClosed(closed), EntityDataInterface::not_provided);  // the curve-level kernel default
    EXPECT_FALSE(closed);
    data.SetClosed(true);
    data.SetStatus("IsClosed", Status(7));
    EXPECT_EQ(di->IsClosed(closed), EntityDataInterface::success);
    EXPECT_TRUE(closed);
}

// A line's and a ray's closure come from the framework's own answer, asked past the
// object's override; 5 gives the straight's kernel answer, other statuses pass.
template <class Editable>
void ExpectOwnClosure(Editable& data, CurveDataInterface* di) {
    ASSERT_NE(dynamic_cast<StraightDataInterface*>(di), nullptr);
    data.SetClosed(true);  // the editable override, which the adapter must not reach
    struct Case { GVX::DataReturnCodeEnum own; errCode expected; };
    for (Case c : {Case{GVX::kDataSuccess, EntityDataInterface::success},
                   Case{GVX::kDataNotProvided, EntityDataInterface::success},  // StraightDataInterface's answer
                   Case{GVX::kDataFailure, EntityDataInterface::failure}}) {
        data.SetClosureStatus(c.own);
        bool closed = true, periodic = true;
        EXPECT_EQ(di->IsClosed(closed), c.expected);
        EXPECT_FALSE(closed);
        EXPECT_EQ(di->IsPeriodic(periodic), c.expected);
        EXPECT_FALSE(periodic);
    }
    EXPECT_EQ(data.CallCount("IsClosed"), 0);
}

TEST_F(ImportProtocol, LineAndRayClosureUseTheFrameworksOwnAnswer) {
    GVX::EditableRayData ray(Position(0, 0, 0), Vector(1, 0, 0));
    CurveDataInterface* rayAdapter = Adapt(&ray);
    ExpectOwnClosure(ray, rayAdapter);
    GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
    ExpectOwnClosure(line, Adapt(&line));
    // A ray's range is bounded below only: 2, nothing written.
    double start = -99, end = -99;
    EXPECT_EQ(rayAdapter->ParameterRange(start, end), EntityDataInterface::unbounded_or_degenerate);
    EXPECT_EQ(start, -99);
}

TEST_F(ImportProtocol, AdapterResourceManagerHasItsOwnersAsParent) {
    GVX::EditableStraightData line(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableOffsetCurveData offset(&line, 1.0, Vector(0, 0, 1));
    auto* parent = dynamic_cast<OffsetCurveDataInterface*>(Adapt(&offset));
    ASSERT_NE(parent, nullptr);
    CurveDataInterface* child = nullptr;
    ASSERT_EQ(parent->Curve(child), EntityDataInterface::success);
    EXPECT_EQ(child->Owner(), parent);
    auto const* childManager = dynamic_cast<GVX::IDataResourceManager const*>(child);
    ASSERT_NE(childManager, nullptr);
    EXPECT_EQ(childManager->ParentManager(), dynamic_cast<GVX::IDataResourceManager const*>(parent));
    EXPECT_EQ(dynamic_cast<GVX::IDataResourceManager const*>(parent)->ParentManager(), nullptr);
    // Releasing the parent releases the child through the chain (ASan sees any leak).
}

// Held and indexed children: the same child after a status 0, asked once; a child under
// status 1 handed out but not kept; a null answer with status 0 asked again.
TEST_F(ImportProtocol, ChildCachesAskTheFrameworkOnce) {
    GVX::EditableStraightData a(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableStraightData b(Position(0, 1, 0), Vector(1, 0, 0));
    GVX::EditableCompositeCurveData composite({{&a}, {&b}});
    auto* di = dynamic_cast<CompositeCurveDataInterface*>(Adapt(&composite));
    ASSERT_NE(di, nullptr);
    CurveDataInterface* first = nullptr;
    CurveDataInterface* again = nullptr;
    ASSERT_EQ(di->ComponentCurve(0, first), EntityDataInterface::success);
    ASSERT_EQ(di->ComponentCurve(0, again), EntityDataInterface::success);
    EXPECT_EQ(first, again);
    EXPECT_EQ(composite.CallCount("ComponentCurve"), 1);
    EXPECT_EQ(composite.CallCount("NumComponents"), 1);  // the list was sized once

    composite.SetStatus("ComponentCurve", GVX::kDataFailure);
    CurveDataInterface* failed1 = nullptr;
    CurveDataInterface* failed2 = nullptr;
    EXPECT_EQ(di->ComponentCurve(1, failed1), EntityDataInterface::failure);
    EXPECT_EQ(di->ComponentCurve(1, failed2), EntityDataInterface::failure);
    ASSERT_NE(failed1, nullptr);
    EXPECT_NE(failed1, failed2);  // handed out, not kept: a new child each time
    EXPECT_EQ(composite.CallCount("ComponentCurve"), 3);

    GVX::EditableOffsetCurveData offset(nullptr, 1.0, Vector(0, 0, 1));
    auto* off = dynamic_cast<OffsetCurveDataInterface*>(Adapt(&offset));
    CurveDataInterface* base = &*m_adapters.front();
    EXPECT_EQ(off->Curve(base), EntityDataInterface::success);
    EXPECT_EQ(base, nullptr);
    offset.SetBase(&a);
    EXPECT_EQ(off->Curve(base), EntityDataInterface::success);  // asked again, now kept
    EXPECT_NE(base, nullptr);
    CurveDataInterface* kept = nullptr;
    EXPECT_EQ(off->Curve(kept), EntityDataInterface::success);
    EXPECT_EQ(kept, base);
    EXPECT_EQ(offset.CallCount("Curve"), 2);
}

// Indices the list does not hold (count 0, negative, or past the count) are put to the
// framework and never kept; the list is sized once the count is positive.
TEST_F(ImportProtocol, IndexedCacheNeverReadsOutsideItsList) {
    GVX::EditableStraightData a(Position(0, 0, 0), Vector(1, 0, 0));
    GVX::EditableStraightData b(Position(0, 1, 0), Vector(1, 0, 0));
    struct Case { int count; int index; errCode expected; int asks; };
    for (Case c : {Case{0, 0, EntityDataInterface::success, 2}, Case{-3, 1, EntityDataInterface::success, 2},
                   Case{1, 1, EntityDataInterface::success, 2}, Case{2, 5, EntityDataInterface::code_4, 2},
                   Case{2, -1, EntityDataInterface::code_4, 2}}) {
        SCOPED_TRACE(std::to_string(c.count) + "/" + std::to_string(c.index));
        GVX::EditableCompositeCurveData composite({{&a}, {&b}});
        composite.SetCountAnswer(c.count);
        auto* di = dynamic_cast<CompositeCurveDataInterface*>(Adapt(&composite));
        CurveDataInterface* child = nullptr;
        EXPECT_EQ(di->ComponentCurve(c.index, child), c.expected);
        EXPECT_EQ(di->ComponentCurve(c.index, child), c.expected);
        EXPECT_EQ(composite.CallCount("ComponentCurve"), c.asks);
        EXPECT_EQ(child != nullptr, c.expected == EntityDataInterface::success);
    }
}

// A child of a kind without adapter is a failure, not "success without a child".
TEST_F(ImportProtocol, ChildWithoutAdapterIsAFailureAndNotKept) {
    UnknownCurve unknown;
    GVX::EditableTransformedCurveData moved(&unknown, GVX::Transf());
    auto* di = dynamic_cast<TransformedCurveDataInterface*>(Adapt(&moved));
    CurveDataInterface* child = nullptr;
    std::uint64_t const reports = GVX::AssertOption::ReportCount();
    EXPECT_EQ(di->Curve(child), EntityDataInterface::failure);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(di->Curve(child), EntityDataInterface::failure);
    EXPECT_EQ(moved.CallCount("Curve"), 2);
    EXPECT_EQ(GVX::AssertOption::ReportCount(), reports + 2);
    KRV::krv_array<curve*> out;
    EXPECT_NE(Import::make_curves_from_data_interface(di, out, nullptr).error_number(), 0);
    EXPECT_TRUE(out.empty());
}

// The surface template over a surface with a settable box: both ranges must be finite.
class BoxSurface : public UnknownSurfaceKind {
public:
    BoxSurface() : UnknownSurfaceKind(9) {}
    GVX::DataReturnCodeEnum ParameterRange(GVX::ParameterBox& box) const override {
        box = m_box;
        return m_status;
    }
    bool IsSurfaceSelfIntersect() const override { return true; }
    GVX::ParameterBox m_box;
    GVX::DataReturnCodeEnum m_status = GVX::kDataSuccess;
};

class TestSurfaceInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
};

TEST_F(ImportProtocol, SurfaceRangeNeedsBothDirectionsFinite) {
    BoxSurface surface;
    GVX::KRVConversionSurfaceData<BoxSurface, TestSurfaceInterface> adapter(&surface, nullptr);
    Interval const finite(Interval::kIntervalFinite, 0.0, 2.0);
    struct Case { Interval u, v; int status; errCode expected; };
    for (Case const& c : {Case{finite, finite, 0, EntityDataInterface::success},
                          Case{finite, Interval(Interval::kIntervalStartOnly, 0.0), 0,
                               EntityDataInterface::unbounded_or_degenerate},
                          Case{Interval(), finite, 0, EntityDataInterface::unbounded_or_degenerate},
                          Case{finite, finite, 5, EntityDataInterface::unbounded_or_degenerate},  // kernel default
                          Case{finite, finite, -1, EntityDataInterface::success},
                          Case{finite, finite, 1, EntityDataInterface::failure}}) {
        surface.m_box = GVX::ParameterBox(c.u, c.v);
        surface.m_status = Status(c.status);
        double u0 = -9, u1 = -9, v0 = -9, v1 = -9;
        EXPECT_EQ(adapter.ParameterRange(u0, u1, v0, v1), c.expected);
        bool const written = c.expected == EntityDataInterface::success;
        EXPECT_EQ(u1, written ? 2.0 : -9);
        EXPECT_EQ(v0, written ? 0.0 : -9);
    }
    EXPECT_EQ(adapter.surfaceId(), 9u);
    EXPECT_TRUE(adapter.DoesSurfaceSelfIntersect());
    bool u = true, v = true;
    EXPECT_EQ(adapter.IsClosed(u, v), EntityDataInterface::not_provided);  // framework 5, kernel 5
    EXPECT_FALSE(u);
}

}  // namespace
