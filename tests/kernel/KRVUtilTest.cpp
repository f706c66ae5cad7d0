/*
 * Checks the KRVUtil helpers that stand between the GVX types and the kernel: starting the
 * modeler, versions, transforms, intervals, entity casts and import messages. The tests set the
 * kernel's state or inject faults through KRV::testing, call a helper, and then compare its
 * result, the captured standard error or the number of kernel calls. Call counts are compared as
 * absolute numbers, so each such test needs an empty call log when it begins. Conversions are
 * compared exactly, without a tolerance, because they carry values over and do no arithmetic on
 * them.
 */
#include <gvxkrv/KRVUtil.h>

#include <memory>
#include <string>

#include <krv/errors.h>
#include <krv/modeler.h>
#include <krv/outcome.h>
#include <krv/topology.h>

#include "KernelTestFixture.h"
#include "kernel/KRVExtensionDlls.h"

namespace {

using GVX::KRVUtil;
namespace kt = KRV::testing;

class KRVUtilTest : public KernelTest {};

// ---- start -------------------------------------------------------------------

TEST_F(KRVUtilTest, RunningKernelIsNotStartedAgain) {
    // With the kernel reporting itself as started, both entry points answer true, print nothing
    // and leave ZKI_MODELER::start uncalled, so callers may ask for a start as often as they like.
    kt::script_is_started(true);
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(KRVUtil::StartModeler());
    EXPECT_TRUE(KRVUtil::StartKRVModeler());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(kt::call_count("ZKI_MODELER::start"), 0);
}

TEST_F(KRVUtilTest, StoppedKernelIsStarted) {
    kt::set_modeler_started(false);
    EXPECT_TRUE(KRVUtil::StartModeler());
    EXPECT_EQ(kt::call_count("ZKI_MODELER::start"), 1);
    EXPECT_TRUE(ZKI_MODELER::is_started());
}

TEST_F(KRVUtilTest, FailedStartIsWrittenToStandardError) {
    int const error = KRV::err::not_started;
    // Rebuilt from the same parts as the printed line: number, a colon without a space after it,
    // the kernel's message and a newline. The comparison covers the whole captured output, so an
    // extra line would fail it.
    std::string const kernelLine = "KRV error: " + std::to_string(error) + ":" + find_err_mess(error) + "\n";
    kt::set_modeler_started(false);
    // One injection serves both calls below, since each of them tries to start the kernel and
    // fails with this error.
    kt::inject_fault("ZKI_MODELER::start", error);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(KRVUtil::StartModeler());
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kernelLine);

    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(KRVUtil::StartKRVModeler());
    // StartKRVModeler leaves the kernel's line first and its own after it, so the cause stands
    // above the summary.
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), kernelLine + "Failed to start the modeler\n");
    EXPECT_FALSE(ZKI_MODELER::is_started());
}

TEST_F(KRVUtilTest, CheckOutcome) {
    outcome const ok;
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(KRVUtil::check_outcome(ok));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // Success has to mark the outcome as checked just as failure does, although nothing is printed
    // for it.
    EXPECT_TRUE(ok.checked());

    outcome const failed(KRV::err::bad_argument);
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(KRVUtil::check_outcome(failed));
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "KRV error: " + std::to_string(KRV::err::bad_argument) + ":" + find_err_mess(KRV::err::bad_argument) +
                  "\n");
    EXPECT_TRUE(failed.checked());
}

// ---- versions ------------------------------------------------------------------

TEST_F(KRVUtilTest, VersionsPassThrough) {
    kt::set_major_version(218);
    EXPECT_EQ(KRVUtil::KRVMajorVersion(), 218);
    EXPECT_EQ(KRVUtil::KRVMinorVersion(), KRV::get_minor_version());
    EXPECT_EQ(KRVUtil::KRVPointVersion(), KRV::get_point_version());
    EXPECT_EQ(KRVUtil::KRVBuildVersion(), KRV::get_build_version());
}

TEST_F(KRVUtilTest, ExtensionFlagAsksKernelOnceUntilCleared) {
    // The flag outlives a single test, so it is cleared first in case something set it earlier,
    // and cleared again at the end to leave the same state behind.
    KRVUtil::DeinitExtensionDlls();
    EXPECT_FALSE(GVX::ExtensionDllsInitialised());
    EXPECT_EQ(GVX::InitExtensionDlls(), 0);
    EXPECT_EQ(GVX::InitExtensionDlls(), 0);
    EXPECT_TRUE(GVX::ExtensionDllsInitialised());
    // Two initialisations cost one version query, because the second finds the flag set and still
    // answers 0. After the flag is cleared the next call asks again, which brings the count to 2.
    EXPECT_EQ(kt::call_count("KRV::get_major_version"), 1);
    EXPECT_EQ(kt::call_count("KRV::get_minor_version"), 1);

    KRVUtil::DeinitExtensionDlls();
    EXPECT_FALSE(GVX::ExtensionDllsInitialised());
    GVX::InitExtensionDlls();
    EXPECT_EQ(kt::call_count("KRV::get_major_version"), 2);
    KRVUtil::DeinitExtensionDlls();
}

// ---- transforms ----------------------------------------------------------------

// Rows chosen so that a transposition or a row swap shows.
GVX::Matrix const kSkewed(GVX::Vector(1, 2, 3), GVX::Vector(4, 5, 6), GVX::Vector(7, 8, 10));

// Compares by row index and without a tolerance. It takes the affine part alone; scale and
// translation are checked separately by the callers.
void ExpectSameRows(GVX::Matrix const& gvx, KRV::matrix const& krv) {
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(gvx.Row(i).X(), krv.row(i).x()) << "row " << i;
        EXPECT_EQ(gvx.Row(i).Y(), krv.row(i).y()) << "row " << i;
        EXPECT_EQ(gvx.Row(i).Z(), krv.row(i).z()) << "row " << i;
    }
}

TEST_F(KRVUtilTest, TransformRoundTripKeepsEveryPart) {
    struct Flags {
        bool rotate, reflect, shear;
    };
    for (Flags f : {Flags{false, false, false}, Flags{true, false, true}, Flags{false, true, false},
                    Flags{true, true, true}}) {
        // Names the failing combination by three digits, for instance 101 for rotate and shear
        // without reflect.
        SCOPED_TRACE(std::to_string(f.rotate) + std::to_string(f.reflect) + std::to_string(f.shear));
        GVX::Transf const source(kSkewed, GVX::Vector(1, 2, 3), 2.0, f.rotate, f.reflect, f.shear);

        KRV::transf kernel;
        KRVUtil::ConvertGVXTransfToKRVTransf(source, kernel);
        // The scale stays in its own field and is not multiplied into the rows: row 0 must arrive
        // as (1, 2, 3) and not as (2, 4, 6), with 2.0 found in scaling().
        ExpectSameRows(kSkewed, kernel.affine());
        EXPECT_EQ(kernel.translation().x(), 1.0);
        EXPECT_EQ(kernel.translation().y(), 2.0);
        EXPECT_EQ(kernel.translation().z(), 3.0);
        EXPECT_EQ(kernel.scaling(), 2.0);
        EXPECT_EQ(kernel.rotate(), f.rotate);
        EXPECT_EQ(kernel.reflect(), f.reflect);
        EXPECT_EQ(kernel.shear(), f.shear);
        // Also holds for the 000 case: no flag is set there, yet matrix, translation and scale all
        // differ from those of an identity.
        EXPECT_FALSE(kernel.identity());

        GVX::Transf const back = KRVUtil::ConvertKRVTransfToGVXTransf(kernel);
        EXPECT_EQ(back.Affine(), kSkewed);
        EXPECT_EQ(back.Translation(), GVX::Vector(1, 2, 3));
        EXPECT_EQ(back.Scaling(), 2.0);
        EXPECT_EQ(back.Rotate(), f.rotate);
        EXPECT_EQ(back.Reflect(), f.reflect);
        EXPECT_EQ(back.Shear(), f.shear);
    }
}

TEST_F(KRVUtilTest, MatrixRowsKeepTheirIndex) {
    GVX::Matrix source = kSkewed;
    KRV::matrix kernel;
    // A transposed copy would give (1, 4, 7) as row 0 in place of (1, 2, 3). The way back is
    // checked on its own as well, so two errors that cancel out cannot pass.
    KRVUtil::ConvertMatrixToKRVMatrix(source, kernel);
    ExpectSameRows(kSkewed, kernel);
    EXPECT_EQ(KRVUtil::ConvertKRVMatrixToMatrix(kernel), kSkewed);
}

TEST_F(KRVUtilTest, PlacementWithoutTransform) {
    GVX::Matrix3d const none;
    // The output starts with a translation of 5 on each axis and a scale of 3, so the test fails
    // if a placement without a transform merely leaves it untouched.
    KRV::transf out(KRV::matrix(), KRV::vector(5, 5, 5), 3.0, false, false, false);
    KRVUtil::KRVTransf(none, out);
    EXPECT_TRUE(out.identity());
    EXPECT_EQ(out.scaling(), 1.0);
    EXPECT_TRUE(out.translation().is_zero());
    // The pointer form answers null here, where the reference form gives an identity.
    EXPECT_EQ(KRVUtil::KRVTransfPtr(none), nullptr);
}

TEST_F(KRVUtilTest, PlacementWithTransform) {
    GVX::Matrix3d const placement(GVX::Transf(kSkewed, GVX::Vector(-1, 0, 4), 0.5, true, false, true));

    KRV::transf out;
    KRVUtil::KRVTransf(placement, out);
    ExpectSameRows(kSkewed, out.affine());
    EXPECT_EQ(out.translation().z(), 4.0);
    EXPECT_EQ(out.scaling(), 0.5);
    EXPECT_TRUE(out.shear());

    // The caller owns the returned transform.
    std::unique_ptr<KRV::transf> owned(KRVUtil::KRVTransfPtr(placement));
    ASSERT_NE(owned, nullptr);
    ExpectSameRows(kSkewed, owned->affine());
    EXPECT_EQ(owned->translation().x(), -1.0);
    EXPECT_EQ(owned->scaling(), 0.5);
    EXPECT_TRUE(owned->rotate());

    // Null thus has two meanings for the caller: the placement has no transform, or the allocation
    // failed.
    kt::inject_failure(kt::points::heap_allocate);
    EXPECT_EQ(KRVUtil::KRVTransfPtr(placement), nullptr);
}

// ---- intervals ----------------------------------------------------------------

TEST_F(KRVUtilTest, IntervalKinds) {
    using GVX::Interval;
    struct Case {
        int kernelType;
        Interval::IntervalTypeEnum type;
        bool hasStart, hasEnd;
    };
    // Kernel types 1 to 4 each have a kind of their own. The values 0, 7 and -1 fall back to
    // kIntervalOther, which counts as having both ends.
    Case const cases[] = {
        {0, Interval::kIntervalOther, true, true},     {1, Interval::kIntervalFinite, true, true},
        {2, Interval::kIntervalStartOnly, true, false}, {3, Interval::kIntervalEndOnly, false, true},
        {4, Interval::kIntervalUnbounded, false, false}, {7, Interval::kIntervalOther, true, true},
        {-1, Interval::kIntervalOther, true, true},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE("kernel type " + std::to_string(c.kernelType));
        // Each kind is built with the same two bounds, so HasStart and HasEnd must follow from the
        // type and not from the numbers. A bound is compared only where the kind has one.
        KRV::interval const range(static_cast<KRV::interval_type>(c.kernelType), -1.5, 2.5);
        Interval const converted = KRVUtil::ConvertKRVInvertalToGVXInvertal(range);
        EXPECT_EQ(converted.Type(), c.type);
        EXPECT_EQ(converted.HasStart(), c.hasStart);
        EXPECT_EQ(converted.HasEnd(), c.hasEnd);
        if (c.hasStart) {
            EXPECT_EQ(converted.StartPt(), -1.5);
        }
        if (c.hasEnd) {
            EXPECT_EQ(converted.EndPt(), 2.5);
        }
    }
}

// ---- entities -------------------------------------------------------------------

TEST_F(KRVUtilTest, BodyEntityCasts) {
    HISTORY_STREAM* stream = nullptr;
    ASSERT_TRUE(ZKI_HISTORY::create(stream).ok());
    ASSERT_TRUE(ZKI_HISTORY::set_default(stream).ok());
    BODY* body = MakeBlock(1, 2, 3);

    ENTITY* entity = KRVUtil::BodyToEntity(body);
    EXPECT_EQ(entity, static_cast<ENTITY*>(body));
    EXPECT_EQ(KRVUtil::EntityToBody(entity), body);
    // An entity of another class gives null and so does a null entity, so callers can use the
    // result as a type test.
    EXPECT_EQ(KRVUtil::EntityToBody(body->lump()->shell()->face()), nullptr);
    EXPECT_EQ(KRVUtil::EntityToBody(nullptr), nullptr);

    // The caller's default goes back before the stream that holds the body is cleared, so the
    // default never refers to a cleared stream.
    ASSERT_TRUE(ZKI_HISTORY::set_default(m_callerDefault).ok());
    ASSERT_TRUE(ZKI_HISTORY::clear(stream, true).ok());
}

// ---- importer diagnostics --------------------------------------------------------

TEST_F(KRVUtilTest, ImportResultCodesAndTexts) {
    struct Case {
        int code;
        int type;
    };
    // The codes 0 and 51 come through unchanged, while -5 and 52 lie outside the range and become
    // 1, the same type that code 1 gives.
    for (Case c : {Case{-5, 1}, Case{0, 0}, Case{1, 1}, Case{2, 2}, Case{51, 51}, Case{52, 1}}) {
        SCOPED_TRACE("code " + std::to_string(c.code));
        // The debug text mixes a two-byte and a four-byte UTF-8 sequence. In UTF-16 the first
        // becomes one code unit and the second a surrogate pair, so a conversion byte by byte
        // would fail.
        ImportResult const result(c.code, ImportResult::severity_error, "edge-12", "t\xC3\xBCrn \xF0\x9F\x94\x84");
        GVX::GeomProcessMessage const message = KRVUtil::ConvertKRVImportResultToGeomProcessMessage(result);
        EXPECT_EQ(static_cast<int>(message.MessageType()), c.type);
        EXPECT_EQ(message.Severity(), GVX::GeomProcessMessage::kSeverityError);
        EXPECT_EQ(message.EntityId(), "edge-12");
        EXPECT_EQ(message.DebugString(), GVX::UTF16String(u"t\u00FCrn \U0001F504"));
    }
    // The single conversion keeps any severity.
    ImportResult const internal(3, ImportResult::severity_internal, "", "");
    EXPECT_EQ(static_cast<int>(KRVUtil::ConvertKRVImportResultToGeomProcessMessage(internal).Severity()), 4);
}

TEST_F(KRVUtilTest, ResultListDropsSeverityThreeAndAbove) {
    KRV::krv_array<ImportResult> results;
    EXPECT_TRUE(KRVUtil::ConvertKRVErrorsAndWarningsToGeomProcessMessageSet(results).IsEmpty());

    // Entries 1, 3 and 4 have severities 0, 1 and 2 and are kept, in their original order, as e1,
    // e3 and e4. Entries 0, 2 and 5 have 3 or 4 and are dropped.
    int const severities[] = {3, 0, 4, 1, 2, 3};
    for (int i = 0; i < 6; ++i) {
        std::string const id = std::string("e").append(std::to_string(i));
        results.push_back(
            ImportResult(10 + i, static_cast<ImportResult::ImportErrorSeverity>(severities[i]), id.c_str(), ""));
    }
    GVX::GeomProcessMessageSet const messages = KRVUtil::ConvertKRVErrorsAndWarningsToGeomProcessMessageSet(results);
    // This has to stop the test on failure, because the loop below reads three messages by index.
    ASSERT_EQ(messages.Count(), 3u);
    char const* const ids[] = {"e1", "e3", "e4"};
    int const kept[] = {0, 1, 2};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(messages.At(i)->EntityId(), ids[i]);
        EXPECT_EQ(static_cast<int>(messages.At(i)->Severity()), kept[i]);
    }
}

}  // namespace
