/*
 * Feeds kernel outcomes to KRVErrorChecker and checks what follows from each. An outcome goes in
 * by assignment or through Check and is marked as checked whether it failed or not. For a failure
 * the policy then decides: 0 reports to the assert hook and throws, 1 only reports, and 2 and 7 do
 * neither. What is thrown is a KRVException that carries the kernel's error number and can be
 * caught as a GVX::Exception. The hook's report count is shared between checkers, so a test that
 * loops over failures resets it.
 */
#include <gvxkrv/KRVErrorChecker.h>

#include <gvx/Exception.h>
#include <krv/errors.h>
#include <krv/outcome.h>

#include "KernelTestFixture.h"

namespace {

using GVX::KRVErrorChecker;

class ErrorCheckerTest : public KernelTest {};

struct PolicyCase {
    // An int, cast to the checker's enum where it is used, so a row can hold a plain number such
    // as 7.
    int policy;
    bool throws;
    std::uint64_t assertReports;
};

// Every policy on a failed outcome, with a checker made with a role and one
// made without: they must behave the same.
TEST_F(ErrorCheckerTest, FailedOutcomeFollowsPolicy) {
    PolicyCase const cases[] = {{0, true, 1}, {1, false, 1}, {2, false, 0}, {7, false, 0}};
    for (PolicyCase const& c : cases) {
        for (bool withRole : {false, true}) {
            SCOPED_TRACE("policy " + std::to_string(c.policy) + (withRole ? " with role" : " without role"));
            // Reports add up over the eight rounds of four policies and two checkers; without the
            // reset the expected counts would hold for the first round only.
            GVX::AssertOption::ResetReports();
            KRVErrorChecker defaultChecker;
            KRVErrorChecker roleChecker(GVX::kComponentRoleConverter);
            KRVErrorChecker& checker = withRole ? roleChecker : defaultChecker;
            EXPECT_EQ(checker.Reporter(), withRole ? GVX::kComponentRoleConverter : GVX::kComponentRoleUnspecified);
            checker.SetReportPolicy(static_cast<KRVErrorChecker::ReportPolicyEnum>(c.policy));

            outcome const failed(KRV::err::entity_not_found);
            bool thrown = false;
            try {
                // The assignment is the check itself, and under policy 0 it does not return.
                checker = failed;
            } catch (GVX::KRVException const& e) {
                thrown = true;
                EXPECT_EQ(e.KRVErrorNumber(), KRV::err::entity_not_found);
            }
            EXPECT_EQ(thrown, c.throws);
            // Holds after a throw too, so the outcome must be marked before the exception leaves
            // the checker.
            EXPECT_TRUE(failed.checked());
            EXPECT_EQ(AssertReports(), c.assertReports);
        }
    }
}

TEST_F(ErrorCheckerTest, SuccessIsOnlyMarkedChecked) {
    for (int policy : {0, 1, 7}) {
        KRVErrorChecker checker(GVX::kComponentRoleReader);
        checker.SetReportPolicy(static_cast<KRVErrorChecker::ReportPolicyEnum>(policy));
        outcome const ok;
        EXPECT_NO_THROW(checker.Check(ok));
        EXPECT_TRUE(ok.checked());
    }
    EXPECT_EQ(AssertReports(), 0u);
}

TEST_F(ErrorCheckerTest, DefaultPolicyThrowsCatchableAsFrameworkException) {
    // No policy is set, so this shows that a new checker throws.
    KRVErrorChecker checker;
    checker.SetReporter(GVX::kComponentRoleWriter);
    try {
        checker = outcome(KRV::err::sweep_self_intersection);
        // FAIL returns from the test and throws nothing, so the handler below never sees it.
        FAIL() << "no exception";
    } catch (GVX::Exception const& e) {
        auto const* kernelFailure = dynamic_cast<GVX::KRVException const*>(&e);
        ASSERT_NE(kernelFailure, nullptr);
        EXPECT_EQ(kernelFailure->KRVErrorNumber(), KRV::err::sweep_self_intersection);
    }
}

// The hook is the framework's switch: disabled it records nothing, and the
// policy still decides whether the failure throws.
TEST_F(ErrorCheckerTest, DisabledAssertionsStillThrow) {
    GVX::AssertOption::SetAssertEnabled(false);
    KRVErrorChecker checker;
    EXPECT_THROW(checker = outcome(KRV::err::failed), GVX::KRVException);
    checker.SetReportPolicy(KRVErrorChecker::kAssertOnly);
    EXPECT_NO_THROW(checker = outcome(KRV::err::failed));
    // Two failures have passed by now, one thrown and one let through, and neither was recorded.
    EXPECT_EQ(AssertReports(), 0u);
}

// Assignment answers the checker, so a run of kernel calls can chain on it and
// stops at the first failure.
TEST_F(ErrorCheckerTest, AssignmentChainsAndStopsAtFirstFailure) {
    KRVErrorChecker checker;
    outcome const first;
    outcome const second(KRV::err::bad_argument);
    // The parentheses are needed: assignment groups from the right, and without them `second`
    // would be assigned to the const `first`.
    EXPECT_THROW((checker = first) = second, GVX::KRVException);
    EXPECT_TRUE(first.checked());
    EXPECT_TRUE(second.checked());
}

}  // namespace
