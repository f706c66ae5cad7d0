/*
 * Exercises the helpers that turn a failure into a warning text and post it, with a component
 * role, to an event manager. The failure may be plain text, a kernel outcome, a KRVException or a
 * piece of data with an id. The recording manager keeps what it is given, so the tests compare
 * whole texts and can also show that nothing was posted. Outcomes and exceptions share one suffix
 * with the error number and the kernel's message, which ErrorSuffix rebuilds here. A null manager
 * means silence, and an exception thrown by the manager passes through to the caller.
 */
#include "kernel/KRVWarnings.h"

#include <string>

#include <gvx/Exception.h>
#include <gvx/IBaseData.h>
#include <krv/errors.h>
#include <krv/outcome.h>

#include "KernelTestFixture.h"
#include "support/RecordingEventManager.h"

namespace {

using GVXTest::RecordingEventManager;

// The leading space belongs to the suffix, because it is appended straight to the caller's text:
// "loft failed" becomes "loft failed KRV outcome error code ...".
std::string ErrorSuffix(int error) {
    return " KRV outcome error code " + std::to_string(error) + ": " + find_err_mess(error);
}

// Data whose DataId answers a fixed id, or fails after writing `partial`.
class FixedIdData : public GVX::IBaseData {
public:
    FixedIdData(char const* id, GVX::DataReturnCodeEnum answer) : GVX::IBaseData(nullptr), m_id(id), m_answer(answer) {}
    GVX::DataReturnCodeEnum DataId(GVX::UTF8String& id, GVX::UTF16String& name) const override {
        // The id is written before the answer is returned, so a failing call still leaves its text
        // with the caller.
        id = m_id;
        // The name is filled in so that it would show up if a helper put it into a warning; the
        // expected texts carry the id alone.
        name = GVX::UTF16String(u"dropped name");
        return m_answer;
    }

private:
    // Only the pointer is kept, so the string must outlive this object; the tests pass literals.
    char const* m_id;
    GVX::DataReturnCodeEnum m_answer;
};

class WarningsTest : public KernelTest {
protected:
    RecordingEventManager m_manager;
};

TEST_F(WarningsTest, FormatOutcomeErrorCarriesNumberAndKernelMessage) {
    // Negative numbers and 0 are formatted like the others; the function does not judge whether
    // the number means a failure.
    for (int error : {KRV::err::entity_not_found, KRV::err::sweep_self_intersection, -3, 0}) {
        GVX::UTF8String const text = GVX::FormatOutcomeError(error);
        EXPECT_EQ(text.Str(), ErrorSuffix(error));
        EXPECT_EQ(text.Str().front(), ' ');
    }
}

TEST_F(WarningsTest, ReportWarningPostsTextAndRole) {
    // The text has 11 characters but takes 12 bytes in UTF-8, so the length check further down
    // tells a real conversion from a widening of single bytes.
    GVX::ReportWarning("caf\xC3\xA9 failed", &m_manager, GVX::kComponentRoleConverter);
    auto const warnings = m_manager.Warnings();
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "caf\xC3\xA9 failed");
    EXPECT_EQ(warnings[0].role, GVX::kComponentRoleConverter);
    // The text travels as UTF-16: the accented letter is one code unit.
    EXPECT_EQ(warnings[0].event->Text().Length(), 11u);
    // Equal counts mean that no slot of the manager other than Warning was called.
    EXPECT_EQ(m_manager.TotalCallCount(), m_manager.CallCount(RecordingEventManager::Slot::Warning));
}

TEST_F(WarningsTest, OutcomeWarningOnlyForFailures) {
    outcome const ok;
    GVX::ReportOutcomeWarning("apply_transform failed in KRVUtil::ApplyTransformToBody!", &m_manager, ok,
                              GVX::kComponentRoleReader);
    // A successful outcome posts nothing but must still be marked as checked.
    EXPECT_TRUE(ok.checked());
    EXPECT_EQ(m_manager.TotalCallCount(), 0u);

    outcome const failed(KRV::err::bad_geometry);
    GVX::ReportOutcomeWarning("apply_transform failed in KRVUtil::ApplyTransformToBody!", &m_manager, failed,
                              GVX::kComponentRoleReader);
    EXPECT_TRUE(failed.checked());
    ASSERT_EQ(m_manager.WarningTexts().size(), 1u);
    EXPECT_EQ(m_manager.WarningTexts()[0],
              "apply_transform failed in KRVUtil::ApplyTransformToBody!" + ErrorSuffix(KRV::err::bad_geometry));
    EXPECT_EQ(m_manager.Warnings()[0].role, GVX::kComponentRoleReader);
}

TEST_F(WarningsTest, ExceptionWarningUsesItsErrorNumber) {
    GVX::KRVException failure;
    failure.SetKRVErrorNumber(KRV::err::loft_g1_continuity);
    GVX::ReportKRVExceptionWarning("loft failed", &m_manager, failure, GVX::kComponentRoleConverter);
    ASSERT_EQ(m_manager.WarningTexts().size(), 1u);
    EXPECT_EQ(m_manager.WarningTexts()[0], "loft failed" + ErrorSuffix(KRV::err::loft_g1_continuity));
}

TEST_F(WarningsTest, WarningWithIdTexts) {
    FixedIdData const named("face-7", GVX::kDataSuccess);
    FixedIdData const failing("", GVX::kDataFailure);
    FixedIdData const partial("half", GVX::kDataFailure);

    // Without data the text stays as it is. With data, " : (id=...)" is appended whatever DataId
    // answers: a failure that wrote nothing gives empty text after the equals sign, and one that
    // wrote "half" gives that.
    GVX::ReportWarningWithId("bad face", nullptr, &m_manager, GVX::kComponentRoleReader);
    GVX::ReportWarningWithId("bad face", &named, &m_manager, GVX::kComponentRoleReader);
    GVX::ReportWarningWithId("bad face", &failing, &m_manager, GVX::kComponentRoleReader);
    GVX::ReportWarningWithId("bad face", &partial, &m_manager, GVX::kComponentRoleReader);

    std::vector<std::string> const expected = {"bad face", "bad face : (id=face-7)", "bad face : (id=)",
                                               "bad face : (id=half)"};
    EXPECT_EQ(m_manager.WarningTexts(), expected);
}

TEST_F(WarningsTest, NoManagerPostsNothing) {
    outcome const failed(KRV::err::failed);
    GVX::KRVException failure;
    FixedIdData const named("id", GVX::kDataSuccess);
    EXPECT_NO_THROW({
        GVX::ReportWarning("w", nullptr, GVX::kComponentRoleReader);
        GVX::ReportOutcomeWarning("w", nullptr, failed, GVX::kComponentRoleReader);
        GVX::ReportKRVExceptionWarning("w", nullptr, failure, GVX::kComponentRoleReader);
        GVX::ReportWarningWithId("w", &named, nullptr, GVX::kComponentRoleReader);
    });
    // The outcome has to be marked as checked even when there is no manager to tell.
    EXPECT_TRUE(failed.checked());
}

// The manager's exception reaches the caller; the event is destroyed all the
// same (the leak checker of the sanitizer build watches this).
TEST_F(WarningsTest, ThrowingManagerPassesException) {
    m_manager.ThrowOnEveryPost(true);
    outcome const failed(KRV::err::failed);
    GVX::KRVException failure;
    FixedIdData const named("id", GVX::kDataSuccess);
    EXPECT_THROW(GVX::ReportWarning("w", &m_manager, GVX::kComponentRoleReader), GVX::GeneralException);
    EXPECT_THROW(GVX::ReportOutcomeWarning("w", &m_manager, failed, GVX::kComponentRoleReader),
                 GVX::GeneralException);
    EXPECT_THROW(GVX::ReportKRVExceptionWarning("w", &m_manager, failure, GVX::kComponentRoleReader),
                 GVX::GeneralException);
    EXPECT_THROW(GVX::ReportWarningWithId("w", &named, &m_manager, GVX::kComponentRoleReader),
                 GVX::GeneralException);
    // Four helpers and four throws: each posts exactly once and does not try again after the
    // exception. A post that throws is not recorded, so the list of warnings stays empty.
    EXPECT_EQ(m_manager.ThrowCount(), 4u);
    EXPECT_TRUE(m_manager.Warnings().empty());
}

}  // namespace
