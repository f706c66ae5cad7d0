// Revolution of planar faces and the tools that cut a face along an axis: sheets of
// face copies, imprints of curves, face boxes and minimum oriented boxes.
#include "geometry_fixture.h"

#include "krv/attributes.h"
#include "krv/bounding_volume.h"
#include "krv/imprint.h"
#include "krv/revolve.h"
#include "krv/transform.h"
#include "krv/wire_sheet.h"

namespace {

using KRV::position;
using KRV::unit_vector;
using KRV::vector;

class Revolve : public KrvGeometry {
protected:
    // A planar sheet of the closed polygon through the points, its face named "profile"
    // and each edge "edge<i>" in sheet order.
    static BODY* polygon_sheet(std::vector<position> const& points) {
        // Builds the sides with their ranges limited, makes the sheet and names its parts. The
        // names let later tests tell which edge or face a swept face came from.
        std::vector<curve*> sides;
        for (std::size_t i = 0; i < points.size(); ++i) {
            position const& a = points[i];
            // The remainder leads the last side back to the first point, so callers do not repeat
            // it.
            position const& b = points[(i + 1) % points.size()];
            curve* c = KRV::testing::make_straight_curve(a, b);
            EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0.0, (b - a).len())).ok());
            sides.push_back(c);
        }
        ZKI_SHEET_FROM_PROFILE_CURVES op;
        op.set_gap_tol(1e-6);
        EXPECT_TRUE(op.add_curves(static_cast<int>(sides.size()), sides.data()).ok());
        BODY* sheet = nullptr;
        EXPECT_TRUE(op.create_planar_sheet(sheet).ok());
        // The curves are destroyed once the sheet exists, so the sheet must not depend on them.
        // This comes before the null test so that they are freed on failure too.
        for (curve* c : sides) KRV::curve_xs::destroy(c).set_checked();
        if (!sheet) return nullptr;
        int n = 0;
        for (EDGE* e : all<EDGE>(sheet)) name(e, "edge" + std::to_string(n++));
        name(all<FACE>(sheet).front(), "profile");
        return sheet;
    }
    // The rectangle [x0, x1] x [y0, y1] in the z = 0 plane.
    static BODY* rectangle_sheet(double x0, double y0, double x1, double y1) {
        return polygon_sheet({position(x0, y0, 0), position(x1, y0, 0), position(x1, y1, 0), position(x0, y1, 0)});
    }
    static FACE* face_of(BODY* sheet) { return all<FACE>(sheet).front(); }
    // Hands on the first error: when set refuses its input, compute is not called and the caller's
    // body pointer stays as it was.
    static outcome revolve(FACE* face, position const& point, unit_vector const& axis, double angle, BODY*& body) {
        ZKI_REVOLVE op;
        outcome o = op.set(face, point, axis, angle);
        if (!o.ok()) return o;
        return op.compute(body);
    }
    // The caller owns the curve and has to destroy it after use.
    static curve* segment(position const& a, position const& b) {
        curve* c = KRV::straight_xs::make(a, b);
        EXPECT_TRUE(KRV::curve_xs(c).limit(KRV::interval(0.0, (b - a).len())).ok());
        return c;
    }
};

TEST_F(Revolve, SolidsMatchPappusWithTheProfileAttributesOnTheirFaces) {
    // The rectangle [1, 3] x [0, 2] about the y axis: area 4, centroid 2 from the axis.
    // Turning about +y takes +x towards -z.
    struct Case {
        char const* name;
        double x0;
        double angle;
        double volume;
        std::size_t faces;
        bool positive_z;  // where the solid lies beside the profile's plane
    };
    // Volume is area times the path of the centroid: 4 * 2 * 2 pi = 16 pi for the tube and 4 pi
    // for a quarter. Each edge sweeps one face, and a partial turn adds two caps, giving 6. With
    // x0 = 0 one edge lies on the axis and sweeps nothing, which leaves 3.
    Case const cases[] = {{"full turn off the axis: a tube", 1, 2 * kPi, 4 * 2 * 2 * kPi, 4, false},
                          {"quarter turn", 1, kPi / 2, 4 * 2 * kPi / 2, 6, false},
                          {"quarter turn the other way", 1, -kPi / 2, 4 * 2 * kPi / 2, 6, true},
                          {"full turn about an edge: a cylinder", 0, 2 * kPi, kPi * 9 * 2, 3, false}};
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* sheet = rectangle_sheet(c.x0, 0, 3, 2);
        ASSERT_NE(sheet, nullptr);
        BODY* body = nullptr;
        ASSERT_EQ(revolve(face_of(sheet), position(0, 0, 0), unit_vector(0, 1, 0), c.angle, body).error_number(), 0);
        ASSERT_NE(body, nullptr);
        EXPECT_NEAR(KRV::testing::volume(body), c.volume, 1e-6 * c.volume);
        EXPECT_TRUE(KRV::testing::is_valid(body));
        EXPECT_TRUE(KRV::BODY_const_xs(body).is_closed_solid());
        EXPECT_EQ(all<FACE>(body).size(), c.faces);
        // The profile is untouched and still its sheet's.
        EXPECT_EQ(KRV::owning_body(face_of(sheet)), sheet);
        KRV::box box;
        ASSERT_TRUE(ZKI_BBOX::get_box(body, box).ok());
        EXPECT_NEAR(box.high().x(), 3, 1e-6);
        if (c.faces == 6) {
            // A quarter turn takes the outer side from x = 3 to z = 3 or z = -3, depending on the
            // sign of the angle. A full turn reaches both sides, so it is not asked.
            EXPECT_NEAR(c.positive_z ? box.high().z() : -box.low().z(), 3, 1e-6);
        }
        // Swept faces carry their edge's name, the caps of a partial turn the face's.
        int caps = 0, swept = 0;
        for (FACE* f : all<FACE>(body)) {
            std::string n = name_of(f);
            caps += n == "profile";
            // True when the name begins with "edge"; the result is added as 0 or 1.
            swept += n.rfind("edge", 0) == 0;
        }
        EXPECT_EQ(caps, c.faces == 6 ? 2 : 0);
        // Every face that is not a cap must carry an edge name, so a face without a name fails the
        // test as well.
        EXPECT_EQ(swept, static_cast<int>(c.faces) - caps);
    }
}

TEST_F(Revolve, RefusalsNameTheirReason) {
    BODY* straddling = rectangle_sheet(-1, 0, 2, 2);
    BODY* plain = rectangle_sheet(1, 0, 3, 2);
    BODY* cylinder = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::solid_cylinder_cone(position(5, 0, 0), position(5, 0, 1), 1, 1, 1, nullptr, cylinder).ok());
    // Looks for the cylinder's side face, the one that is not planar, as a profile that cannot be
    // revolved.
    FACE* curved = nullptr;
    for (FACE* f : all<FACE>(cylinder))
        if (!KRV::FACE_const_xs(f).is_planar()) curved = f;
    struct Case {
        char const* name;
        FACE* face;
        unit_vector axis;
        double angle;
        int error;
    };
    // The angle 7.0 is just above a full turn of about 6.283. The straddling rectangle has x from
    // -1 to 2, so its two parts would sweep through each other about the y axis.
    Case const cases[] = {{"null face", nullptr, unit_vector(0, 1, 0), 1.0, KRV::err::null_argument},
                          {"not planar", curved, unit_vector(0, 1, 0), 1.0, KRV::err::bad_geometry},
                          {"no angle", face_of(plain), unit_vector(0, 1, 0), 0.0, KRV::err::bad_argument},
                          {"more than a turn", face_of(plain), unit_vector(0, 1, 0), 7.0, KRV::err::bad_argument},
                          {"axis along the normal", face_of(plain), unit_vector(0, 0, 1), 1.0, KRV::err::bad_argument},
                          {"axis across the face", face_of(straddling), unit_vector(0, 1, 0), 1.0,
                           KRV::err::self_intersection}};
    // Counted after all the inputs exist, so anything a refused call leaves behind shows up as a
    // difference.
    std::size_t const entities = KRV::testing::live_entity_count();
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        BODY* body = nullptr;
        EXPECT_EQ(revolve(c.face, position(0, 0, 0), c.axis, c.angle, body).error_number(), c.error);
        EXPECT_EQ(body, nullptr);
        EXPECT_EQ(KRV::testing::live_entity_count(), entities);
    }
    ZKI_REVOLVE unset;
    BODY* body = nullptr;
    EXPECT_EQ(unset.compute(body).error_number(), KRV::err::bad_argument);
    // The scripted in-place answer: success, no body, nothing made.
    KRV::testing::inject_failure(KRV::testing::points::revolve_body_not_answered);
    // Success does not guarantee a body here, so a caller has to test the pointer as well as the
    // outcome.
    EXPECT_EQ(revolve(face_of(plain), position(0, 0, 0), unit_vector(0, 1, 0), 1.0, body).error_number(), 0);
    EXPECT_EQ(body, nullptr);
    EXPECT_EQ(KRV::testing::live_entity_count(), entities);
}

TEST_F(Revolve, AxisIsTakenInModelSpaceForAPlacedFace) {
    // The sheet moved by +10 in x: the rectangle [11, 13] x [0, 2] about the model's y axis.
    BODY* sheet = rectangle_sheet(1, 0, 3, 2);
    ASSERT_TRUE(ZKI_AFFINE_TRANSFORM::apply_transform(sheet, KRV::translate_transf(vector(10, 0, 0)), false).ok());
    BODY* body = nullptr;
    ASSERT_EQ(revolve(face_of(sheet), position(0, 0, 0), unit_vector(0, 1, 0), kPi, body).error_number(), 0);
    // The centroid is now 12 from the axis, so half a turn gives 4 * 12 * pi = 48 pi. Ignoring the
    // placement would give 8 pi.
    EXPECT_NEAR(KRV::testing::volume(body), 4 * 12 * kPi, 1e-5);
    KRV::box box;
    ASSERT_TRUE(ZKI_BBOX::get_box(body, box).ok());
    // Half a turn carries the outer side from x = 13 over to x = -13.
    EXPECT_NEAR(box.low().x(), -13, 1e-6);
    EXPECT_NEAR(box.high().x(), 13, 1e-6);
    // The face's own box is in model space too.
    ASSERT_TRUE(ZKI_BBOX::get_box(face_of(sheet), box).ok());
    EXPECT_NEAR(box.low().x(), 11, 1e-9);
    EXPECT_NEAR(box.high().x(), 13, 1e-9);
    EXPECT_NEAR(box.high().y(), 2, 1e-9);
}

TEST_F(Revolve, ImprintCutsACopiedSheetAlongTheCurve) {
    BODY* source = rectangle_sheet(-1, 0, 2, 3);
    FACE* face = face_of(source);
    BODY* sheet = nullptr;
    ASSERT_TRUE(ZKI_CONSTRUCT::sheet_from_faces(1, &face, sheet).ok());
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(KRV::BODY_const_xs(sheet).is_sheet_body());
    ASSERT_EQ(all<FACE>(sheet).size(), 1u);
    // The sheet holds a copy of the face with its name, so cutting the sheet cannot alter the
    // source.
    EXPECT_NE(face_of(sheet), face);
    EXPECT_EQ(name_of(face_of(sheet)), "profile");

    // The line runs one unit past the face at both ends, so it cuts right across. The 3 x 3 face
    // falls into strips 1 and 2 wide, with areas 3 and 6.
    curve* axis = segment(position(0, -1, 0), position(0, 4, 0));
    KRV::krv_array<EDGE*> edges;
    ASSERT_TRUE(ZKI_BOOL_TOOLS::imprint(face_of(sheet), axis, edges, 0).ok());
    // Gathered after the imprint, as the call changes the faces of the sheet.
    std::vector<FACE*> pieces = all<FACE>(sheet);
    ASSERT_EQ(pieces.size(), 2u);
    std::vector<double> areas{KRV::testing::area(pieces[0]), KRV::testing::area(pieces[1])};
    // Which piece comes first is left open, so the areas are sorted before they are compared.
    std::sort(areas.begin(), areas.end());
    EXPECT_NEAR(areas[0], 3, 1e-9);
    EXPECT_NEAR(areas[1], 6, 1e-9);
    for (FACE* p : pieces) EXPECT_EQ(name_of(p), "profile");
    ASSERT_EQ(edges.size(), 1u);
    // The new edge covers the part of the line inside the face, length 3, not the whole 5.
    EXPECT_NEAR((edges[0]->start()->point() - edges[0]->end()->point()).len(), 3, 1e-9);
    EXPECT_NEAR(edges[0]->start()->point().x(), 0, 1e-9);
    // The source is untouched; a curve beside the face cuts nothing and changes nothing.
    EXPECT_NEAR(KRV::testing::area(face), 9, 1e-9);
    curve* beside = segment(position(5, -1, 0), position(5, 4, 0));
    // The array still holds the edge of the first imprint; it must be empty afterwards, so the
    // call resets it even when nothing is cut.
    ASSERT_TRUE(ZKI_BOOL_TOOLS::imprint(face, beside, edges, 0).ok());
    EXPECT_EQ(all<FACE>(source), std::vector<FACE*>{face});
    EXPECT_EQ(edges.size(), 0u);
    // A face of no body has nothing to rebuild.
    FACE* loose = nullptr;
    ASSERT_TRUE(ZKI_COPY::copy_face(face, loose).ok());
    EXPECT_EQ(ZKI_BOOL_TOOLS::imprint(loose, axis, edges, 0).error_number(), KRV::err::bad_topology);
    // The loose face belongs to no body, so the test has to delete it itself.
    ZKI_DELETE::delete_all(loose).set_checked();
    KRV::curve_xs::destroy(axis).set_checked();
    KRV::curve_xs::destroy(beside).set_checked();
    BODY* none = nullptr;
    EXPECT_EQ(ZKI_CONSTRUCT::sheet_from_faces(0, &face, none).error_number(), KRV::err::bad_argument);
}

TEST_F(Revolve, MinimumOrientedBoxOfAPlanarFaceIsFlat) {
    // A 3 x 0.5 strip turned 30 degrees in its plane.
    double const c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    // Turns strip coordinates into model points: at(3, 0) is about (2.598, 1.5, 0). A box along
    // the model axes would be about 2.85 by 1.93, so the lengths below need a turned frame.
    auto at = [&](double u, double v) { return position(u * c - v * s, u * s + v * c, 0); };
    BODY* strip = polygon_sheet({at(0, 0), at(3, 0), at(3, 0.5), at(0, 0.5)});
    KRV::box box;
    KRV::transf frame;
    ASSERT_TRUE(ZKI_BOUNDING_VOLUME(face_of(strip)).compute_minimum_oriented_bounding_box(box, frame).ok());
    EXPECT_NEAR(box.x_range().length(), 3, 1e-6);
    EXPECT_NEAR(box.y_range().length(), 0.5, 1e-6);
    // Compared exactly, without a tolerance: a planar face must give a box of no thickness at all.
    EXPECT_EQ(box.z_range().length(), 0.0);
    // The frame's origin is the strip's centre.
    position centre = position(0, 0, 0) * frame;
    position expected = at(1.5, 0.25);
    EXPECT_NEAR((centre - expected).len(), 0, 1e-6);
    EXPECT_EQ(ZKI_BOUNDING_VOLUME(nullptr).compute_minimum_oriented_bounding_box(box, frame).error_number(),
              KRV::err::null_argument);
}

}  // namespace
