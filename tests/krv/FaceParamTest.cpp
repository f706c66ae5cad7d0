// ZKI_FACE_PARAM: p-curves that lie on their face, run with their coedge, take both sides of a seam; tolerances and failures.
#include "geometry_fixture.h"

#include <memory>

#include "krv/bspline.h"
#include "krv/face_param.h"

namespace {

// The coedge's range in the kernel convention (its edge's, negated when it runs against it).
KRV::interval coedge_range(COEDGE const* c) {
    // An edge over [0, 2] gives a reversed coedge the range [-2, 0]: the ends are swapped as well
    // as negated, so the interval still ascends and its start belongs to the coedge's own start.
    KRV::interval r = c->edge()->param_range();
    return c->reversed() ? KRV::interval(-r.end_pt(), -r.start_pt()) : r;
}

KRV::position on_surface(FACE const* f, KRV::par_pos const& uv) {
    KRV::position p;
    KRV::surface_const_xs(f->geometry()).evaluate(uv, p);
    return p;
}

// A negative return from the evaluation is recorded as a test failure, yet the caller carries on
// with whatever uv then holds.
KRV::par_pos at(bs2_curve_def const* bs, double t) {
    KRV::par_pos uv;
    EXPECT_GE(KRV::bs2_curve_const_xs(bs).evaluate(t, uv), 0);
    return uv;
}

// Every coedge of the body: its p-curve spans its range and its ends lie on its vertices.
void expect_pcurves_on_faces(BODY* body) {
    for (FACE* f : KRV::entity_iterator<BODY, FACE>(body)) {
        // One fitter serves all coedges of a face, so the data is prepared once, ahead of the
        // loops. A failing ASSERT leaves only this helper, and the calling test continues.
        std::unique_ptr<ZKI_FACE_PARAM> fitter(new ZKI_FACE_PARAM(f));
        ASSERT_TRUE(fitter->prepare_data().ok());
        for (LOOP* l : f->loops()) {
            for (COEDGE* c : l->coedges()) {
                bs2_curve_def* bs = nullptr;
                ASSERT_TRUE(fitter->get_approx(c, bs).ok());
                ASSERT_NE(bs, nullptr);
                KRV::interval want = coedge_range(c);
                KRV::interval got = KRV::bs2_curve_const_xs(bs).param_range();
                EXPECT_NEAR(got.start_pt(), want.start_pt(), 1e-9);
                EXPECT_NEAR(got.end_pt(), want.end_pt(), 1e-9);
                // Lifting the p-curve's ends onto the surface checks direction as well as
                // position: a curve running against its coedge would have the right range but meet
                // the wrong vertices.
                EXPECT_TRUE(KRV::same_point(on_surface(f, at(bs, got.start_pt())), c->start()->point(), 1e-7));
                EXPECT_TRUE(KRV::same_point(on_surface(f, at(bs, got.end_pt())), c->end()->point(), 1e-7));
                KRV::bs2_curve_xs::destroy(bs);
            }
        }
    }
}

TEST_F(KrvGeometry, PCurvesOfABlockAndACylinderLieOnTheirFacesAlongTheirCoedges) {
    expect_pcurves_on_faces(block(KRV::position(0, 0, 0), KRV::position(2, 3, 4)));
    BODY* cylinder = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(KRV::position(0, 0, 0), KRV::position(0, 0, 2), 1, 1, 1, nullptr,
                                                   cylinder)
                    .ok());
    expect_pcurves_on_faces(cylinder);
}

TEST_F(KrvGeometry, TheTwoCoedgesOfASeamTakeTheTwoSidesOfThePeriod) {
    BODY* sheet = KRV::testing::build_seam_sheet(1, 2);
    ASSERT_NE(sheet, nullptr);
    expect_pcurves_on_faces(sheet);
    FACE* face = sheet->lump()->shell()->face();
    std::vector<COEDGE*> seam;
    // A seam coedge is recognised by its partner lying in the same loop, as the face meets itself
    // there.
    for (COEDGE* c : face->loop()->coedges())
        if (c->partner() && c->partner()->loop() == face->loop()) seam.push_back(c);
    ASSERT_EQ(seam.size(), 2u);
    ZKI_FACE_PARAM fitter(face);
    bs2_curve_def* a = nullptr;
    bs2_curve_def* b = nullptr;
    ASSERT_TRUE(fitter.get_approx(seam[0], a).ok());
    ASSERT_TRUE(fitter.get_approx(seam[1], b).ok());
    // Partners run along the shared edge in opposite directions, so the start of one is compared
    // with the end of the other.
    KRV::par_pos pa = at(a, KRV::bs2_curve_const_xs(a).param_range().start_pt());
    KRV::par_pos pb = at(b, KRV::bs2_curve_const_xs(b).param_range().end_pt());
    // The same point of the seam, a period apart in one parameter.
    double du = std::fabs(pa.u() - pb.u()), dv = std::fabs(pa.v() - pb.v());
    // Taking the larger and the smaller difference leaves open which parameter is periodic: (0, 0)
    // against (2 pi, 0) gives 2 pi and 0, and so does the swapped case.
    EXPECT_NEAR(std::max(du, dv), 2 * kPi, 1e-9);
    EXPECT_NEAR(std::min(du, dv), 0.0, 1e-9);
    KRV::bs2_curve_xs::destroy(a);
    KRV::bs2_curve_xs::destroy(b);
}

TEST_F(KrvGeometry, FaceParamLogsItsTolerancesAndFailsPerAttempt) {
    BODY* b = block(KRV::position(0, 0, 0), KRV::position(1, 1, 1));
    FACE* face = b->lump()->shell()->face();
    COEDGE* coedge = face->loop()->start();
    KRV::testing::set_call_log_enabled(true);
    ZKI_FACE_PARAM fitter(face);
    EXPECT_EQ(fitter.tolerance(), -1.0);
    ASSERT_TRUE(fitter.set_tolerance(0.0005).ok());
    ASSERT_TRUE(fitter.prepare_data().ok());
    // The 2 selects the second call: the first fit succeeds, the second fails and the third
    // succeeds again.
    KRV::testing::inject_fault("ZKI_FACE_PARAM::get_approx", KRV::err::approximation_failed, 2);
    bs2_curve_def* bs = nullptr;
    EXPECT_TRUE(fitter.get_approx(coedge, bs).ok());
    KRV::bs2_curve_xs::destroy(bs);
    EXPECT_EQ(fitter.get_approx(coedge, bs).error_number(), KRV::err::approximation_failed);
    EXPECT_EQ(bs, nullptr);
    // Re-tuned: the next fit runs at the kernel default.
    ASSERT_TRUE(fitter.set_tolerance(-1).ok());
    ASSERT_TRUE(fitter.prepare_data().ok());
    ASSERT_TRUE(fitter.get_approx(coedge, bs).ok());
    KRV::bs2_curve_xs::destroy(bs);
    auto calls = KRV::testing::calls_of("ZKI_FACE_PARAM::get_approx");
    // The failed attempt is logged too, so index 2 is the fit made after the tolerance was reset.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_NE(calls[0].args.find(", 0.0005"), std::string::npos) << calls[0].args;
    EXPECT_NE(calls[2].args.find(", -1"), std::string::npos) << calls[2].args;
    EXPECT_EQ(KRV::testing::calls_of("ZKI_FACE_PARAM::set_tolerance").size(), 2u);

    KRV::testing::inject_failure(KRV::testing::points::face_param_without_curve);
    // A non-null marker shows that the call itself clears the output. It points at nothing and
    // must not be dereferenced or destroyed.
    bs = reinterpret_cast<bs2_curve_def*>(1);
    // Success can come without a curve, so a caller has to test the pointer as well as the
    // outcome.
    EXPECT_TRUE(fitter.get_approx(coedge, bs).ok());
    EXPECT_EQ(bs, nullptr);
}

TEST_F(KrvGeometry, FaceParamRefusesCoedgesOfOtherFacesAndMissingFaces) {
    BODY* b = block(KRV::position(0, 0, 0), KRV::position(1, 1, 1));
    FACE* first = b->lump()->shell()->faces()[0];
    FACE* second = b->lump()->shell()->faces()[1];
    ZKI_FACE_PARAM fitter(first);
    bs2_curve_def* bs = nullptr;
    EXPECT_EQ(fitter.get_approx(second->loop()->start(), bs).error_number(), KRV::err::bad_topology);
    EXPECT_EQ(fitter.get_approx(nullptr, bs).error_number(), KRV::err::null_argument);
    // Construction accepts a null face; the error surfaces only when the data is prepared.
    ZKI_FACE_PARAM none(nullptr);
    EXPECT_EQ(none.prepare_data().error_number(), KRV::err::null_argument);
}

}  // namespace
