// GVXCurveFactory: framework curve data to the library's curves, one branch per kind in
// the fixed dispatch order; procedural data first, trims applied.
#include <gvxkrv/GVXCurveFactory.h>

#include <cmath>
#include <memory>
#include <optional>

#include <gvx/ICompositeCurveData.h>
#include <gvx/ICurveData.h>
#include <gvx/IGradientData.h>
#include <gvx/IPolyLineData.h>
#include <gvx/IProceduralCurveData.h>
#include <gvx/IRayData.h>
#include <gvx/ISegmentedReferenceData.h>
#include <gvx/ISpiralData.h>
#include <gvx/ITransformedCurveData.h>
#include <gvx/ITrimmedCurveData.h>
#include <gvx/MathUtil.h>
#include <gvx/Matrix3d.h>
#include <gvxkrv/GVXCompositeCurve.h>
#include <gvxkrv/GVXEllipse.h>
#include <gvxkrv/GVXGradient.h>
#include <gvxkrv/GVXLine.h>
#include <gvxkrv/GVXNurbsCurve.h>
#include <gvxkrv/GVXPolyline.h>
#include <gvxkrv/GVXRay.h>
#include <gvxkrv/GVXSegmentedReferenceCurve.h>
#include <gvxkrv/GVXSpiral.h>

#include "curves/CurveTrim.h"

namespace GVX {

namespace {

// ComponentNegated's code for "orientation undecided".
constexpr DataReturnCodeEnum kOrientationUndecided = kDataIndexOutOfRange;

// The getter is passed as a member pointer so that one helper serves start points and centres
// alike. Its return code is not consulted: coordinates it does not write keep what GVXPoint's
// default constructor gave them.
template <class Kind>
GVXPoint ReadPoint(Kind const& data, DataReturnCodeEnum (Kind::*getter)(double&, double&, double&) const) {
    GVXPoint p;
    (data.*getter)(p.x, p.y, p.z);
    return p;
}

// The vector counterpart, used for tangents and ellipse axes.
template <class Kind>
GVXVector ReadVector(Kind const& data, DataReturnCodeEnum (Kind::*getter)(double&, double&, double&) const) {
    GVXVector v;
    (data.*getter)(v.x, v.y, v.z);
    return v;
}

GVXCurve* CreateLine(IStraightData const& data) {
    GVXPoint start = ReadPoint(data, &IStraightData::StartPoint);
    GVXVector tangent = ReadVector(data, &IStraightData::Tangent);
    // Equal ends from the start, so data without a range gives an unbounded line.
    double t0 = 0.0, t1 = 0.0;
    Interval range;
    if (data.ParameterRange(range) == kDataSuccess) {
        t0 = range.StartPt();
        t1 = range.EndPt();
    }
    // A reversed or degenerate range gives an unbounded line.
    bool bounded = !MathUtil::IsEqual(t0, t1, MathUtil::kPARAMTOLERANCE) && t1 > t0;
    return new GVXLine(start, tangent, bounded, t0, t1);
}

GVXCurve* CreateRay(IRayData const& data) {
    return new GVXRay(ReadPoint(data, &IRayData::StartPoint), ReadVector(data, &IRayData::Tangent));
}

// Returns the concrete type because the alignment curves need a GVXPolyline and not just a
// GVXCurve. A count of 0 still gives a polyline, with no points.
std::unique_ptr<GVXPolyline> ReadPolyline(IPolyLineData const& data) {
    int n = 0;
    data.NumberOfPoints(n);
    std::vector<GVXPoint> points;
    for (int i = 0; i < n; ++i) {
        GVXPoint p;
        data.Point(i, p.x, p.y, p.z);
        points.push_back(p);
    }
    auto polyline = std::make_unique<GVXPolyline>(std::move(points));
    bool closed = false;
    data.IsClosed(closed);
    polyline->SetClosed(closed);
    return polyline;
}

GVXCurve* CreateEllipse(IEllipseData const& data) {
    GVXPoint centre = ReadPoint(data, &IEllipseData::Center);
    GVXVector axis = ReadVector(data, &IEllipseData::CenterAxis);
    GVXVector major = ReadVector(data, &IEllipseData::MajorAxis);
    // Stays 1, a circle, if the data does not write a ratio.
    double ratio = 1.0;
    data.EllipticRatio(ratio);
    GVXPoint start, end;
    // End points come before the parameter range, and both must be given; the second is not even
    // asked for when the first fails. Without points or range the full ellipse is made.
    if (data.StartPoint_ex(start.x, start.y, start.z) == kDataSuccess &&
        data.EndPoint_ex(end.x, end.y, end.z) == kDataSuccess)
        return new GVXEllipse(centre, axis, major, ratio, start, end);
    Interval range;
    if (data.ParameterRange(range) == kDataSuccess)
        return new GVXEllipse(centre, axis, major, ratio, range.StartPt(), range.EndPt());
    return new GVXEllipse(centre, axis, major, ratio);
}

// Squares are enough for finding the nearest pair and save the roots; the tolerance in Same then
// applies to squared lengths.
double SquaredDistance(GVXPoint const& a, GVXPoint const& b) {
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

// Used to ask whether a candidate is the minimum just found. Near ties count as equal, so the
// order of the tests decides between them.
bool Same(double a, double b) { return MathUtil::IsEqual(a, b, MathUtil::kZEROTOLERANCE); }

// The flag of a component whose data left its orientation undecided, from the end
// points of the previous kept curve; may also decide the first component's flag.
int OrientCompositeComponent(GVXCurve const& previous, GVXCurve const& current, bool second,
                             DataReturnCodeEnum previousCode, std::vector<int>& flags) {
    GVXPoint p0 = previous.StartPoint(), p1 = previous.EndPoint();
    GVXPoint c0 = current.StartPoint(), c1 = current.EndPoint();
    // With both curves undecided, either may be turned, so all four pairings of their ends are
    // compared. In dXY, X is the current curve's end and Y the previous one's, 0 for start and 1
    // for end.
    if (previousCode == kOrientationUndecided && second) {
        double d01 = SquaredDistance(c0, p1), d00 = SquaredDistance(c0, p0);
        double d11 = SquaredDistance(c1, p1), d10 = SquaredDistance(c1, p0);
        double m = std::min(std::min(d01, d00), std::min(d11, d10));
        if (Same(m, d01)) return 0;
        // The current curve's end is nearest to the previous end, so it runs backwards: previous 0
        // to 1 and current 2 to 1 on one axis give d11 = 0 and flag 1.
        if (Same(m, d11)) return 1;
        // The nearest pairing uses the previous curve's start, so that curve must run backwards.
        // It is the only one kept so far, hence front(). Previous 0 to 1 with current 0 to -1
        // gives d00 = 0: the first flag becomes 1 and the current one is 0.
        flags.front() = 1;
        return Same(m, d00) ? 0 : 1;
    }
    // The point where the previous curve is left when its flag is applied: its start if negated,
    // otherwise its end.
    GVXPoint e = flags.back() ? p0 : p1;
    double toStart = SquaredDistance(c0, e);
    // A tie keeps the curve forwards. With e at 1 and a current curve from 3 to 1, toStart is 4
    // and the other distance 0, so the flag is 1.
    return Same(std::min(SquaredDistance(c1, e), toStart), toStart) ? 0 : 1;
}

// Reads the components in order and settles each one's direction against the last curve kept, so
// the flags must be built in the same pass.
std::unique_ptr<GVXCompositeCurve> CreateCompositeCurve(ICompositeCurveData const* data) {
    if (!data) return nullptr;
    int n = 0;
    data->NumComponents(n);
    // Owned until the composite takes them over: an exception from a later component
    // releases those made before it.
    std::vector<std::unique_ptr<GVXCurve>> kept;
    std::vector<int> flags, codes;
    DataReturnCodeEnum previousCode = kDataSuccess;
    for (int i = 0; i < n; ++i) {
        ICurveData* componentData = nullptr;
        data->ComponentCurve(i, componentData);
        bool negated = false;
        DataReturnCodeEnum code = data->ComponentNegated(i, negated);
        // The default matches the code the GVXCompositeCurve constructor assigns, and stays if the
        // data writes none.
        int continuity = 1;
        data->TransitionContinuity(i, continuity);
        // A component that gives no curve is left out together with its flag and code, which keeps
        // the three lists parallel. Indexes can then shift: if component 1 of 0, 1, 2 is dropped,
        // data index 2 becomes index 1 in the composite.
        if (std::unique_ptr<GVXCurve> c{GVXCurveFactory::Create(componentData)}) {
            int flag = negated ? 1 : 0;
            if (code == kOrientationUndecided)
                flag = kept.empty() ? 0 : OrientCompositeComponent(*kept.back(), *c, i == 1, previousCode, flags);
            kept.push_back(std::move(c));
            flags.push_back(flag);
            codes.push_back(continuity);
        }
        // Updated for dropped components too. It is only consulted at i == 1 with a curve kept,
        // where it is the code of that very curve.
        previousCode = code;
    }
    // Null is returned because a composite without components would be invalid.
    if (kept.empty()) return nullptr;
    std::vector<GVXCurve*> curves;
    // The composite's destructor deletes its components, so the smart pointers must let go of
    // them.
    for (auto& c : kept) curves.push_back(c.release());
    auto composite = std::make_unique<GVXCompositeCurve>(curves);
    composite->SetComponentsNegated(flags);
    composite->SetTransitionContinuity(codes);
    bool closed = false, periodic = false;
    data->IsClosed(closed);
    data->IsPeriodic(periodic);
    composite->SetClosed(closed);
    composite->SetPeriodic(periodic);
    return composite;
}

// The basis curve was newly made by Create, so it can be transformed in place and handed on. If
// the data gives no transform, it goes out as it is.
GVXCurve* CreateTransformed(ITransformedCurveData const& data) {
    ICurveData* basis = nullptr;
    data.Curve(basis);
    GVXCurve* curve = GVXCurveFactory::Create(basis);
    if (!curve) return nullptr;
    Transf transform;
    if (data.Transform(transform) == kDataSuccess) curve->ApplyTransform(Matrix3d(transform));
    return curve;
}

// The placement of a procedural curve: read where the data (or the calculated data
// that handed it out) also is procedural curve data.
Matrix3d Placement(IProceduralCurveData const* source) {
    // Without a source, or if the source writes nothing, the default-constructed matrix is the
    // placement.
    Matrix3d placement;
    if (source) source->Position(placement);
    return placement;
}

// The constant and spline data come from the clothoid data itself, the placement from the
// procedural source, which may be another object or null.
GVXCurve* CreateClothoid(IClothoidData const& data, IProceduralCurveData const* placementSource) {
    Matrix3d placement = Placement(placementSource);
    double constant = 0.0;
    data.ClothoidConstant(constant);
    return new GVXClothoid(constant, placement, data.ToSplineData());
}

// Tells CreateAlignmentCurve which data type, curve class and two differently named getters to
// use. The getters that share a name in both kinds are called directly and need no entry here.
struct GradientReading {
    using Data = IGradientData;
    using Curve = GVXGradient;
    static constexpr auto alignment = &IGradientData::GradientCurve;
    static constexpr auto tessellated = &IGradientData::TessellatedGradientCurve;
};

// The same set for segmented reference curves; both structs must offer the same member names.
struct ReferenceReading {
    using Data = ISegmentedReferenceData;
    using Curve = GVXSegmentedReferenceCurve;
    static constexpr auto alignment = &ISegmentedReferenceData::SegmentedReferenceCurve;
    static constexpr auto tessellated = &ISegmentedReferenceData::TessellatedSegmentedReferenceCurve;
};

// CreateGradient and CreateSegmentedReferenceCurve: the two alignment kinds read alike.
template <class Reading>
GVXCurve* CreateAlignmentCurve(typename Reading::Data const& data, IProceduralCurveData const* placementSource) {
    // Null from the start, so a part the data does not hand out also comes out null from the
    // conversions below.
    ICurveData* alignmentData = nullptr;
    IPolyLineData* tessellatedData = nullptr;
    ICompositeCurveData* segmentData = nullptr;
    ICurveData* baseData = nullptr;
    (data.*Reading::alignment)(alignmentData);
    (data.*Reading::tessellated)(tessellatedData);
    data.SegmentCurve(segmentData);
    data.BaseCurve(baseData);
    // Smart pointers own the parts while the others are read, so an early return or an exception
    // deletes them.
    std::unique_ptr<GVXCurve> alignment(GVXCurveFactory::Create(alignmentData));
    std::unique_ptr<GVXPolyline> tessellated = tessellatedData ? ReadPolyline(*tessellatedData) : nullptr;
    std::unique_ptr<GVXCompositeCurve> segment = CreateCompositeCurve(segmentData);
    std::unique_ptr<GVXCurve> base(GVXCurveFactory::Create(baseData));
    // Left empty when the data has no such placement, so the curve can tell a missing one from a
    // given one.
    std::optional<Matrix3d> start, end;
    Matrix3d m;
    if (data.StartPoint(m) == kDataSuccess) start = m;
    Matrix3d n;
    if (data.EndPoint(n) == kDataSuccess) end = n;
    Matrix3d placement = Placement(placementSource);
    // The tessellation, segment and base curves are required, while the alignment curve may be
    // null and is passed on as such.
    if (!tessellated || !segment || !base) return nullptr;
    auto* made = new typename Reading::Curve(alignment.get(), tessellated.get(), segment.get(), base.get(), start, end,
                                             placement);
    // Released only once the constructor has returned: the new curve now holds the parts, and had
    // it thrown, the smart pointers would have deleted them.
    alignment.release();
    tessellated.release();
    segment.release();
    base.release();
    return made;
}

// Branches 9 to 11: the procedural kinds.
GVXCurve* CreateProcedural(ICurveData* data, IProceduralCurveData const* placementSource) {
    // A null data pointer fails the casts and ends in the null return, so callers need not test it
    // first.
    if (auto* clothoid = dynamic_cast<IClothoidData*>(data)) return CreateClothoid(*clothoid, placementSource);
    if (auto* gradient = dynamic_cast<IGradientData*>(data))
        return CreateAlignmentCurve<GradientReading>(*gradient, placementSource);
    if (auto* reference = dynamic_cast<ISegmentedReferenceData*>(data))
        return CreateAlignmentCurve<ReferenceReading>(*reference, placementSource);
    return nullptr;
}

}  // namespace

// Makes a new curve, owned by the caller, from whichever kind the data turns out to be, or null if
// none fits or its reader fails. The interfaces are tried in a fixed order and the first match is
// final, so data with several interfaces is read as the earliest one listed. Composite,
// transformed, trimmed and alignment data come back here for their inner curves, so nesting is
// handled by recursion.
GVXCurve* GVXCurveFactory::Create(ICurveData* data) {
    if (!data) return nullptr;
    // Calculated data (an approximation that also carries its procedural description)
    // gives the procedural curve again, not its approximation.
    if (auto* procedural = dynamic_cast<IProceduralCurveData*>(data)) {
        // Null here means the description is absent, of another kind, or incomplete; the data is
        // then read by its own interface below. The outer object is passed along because it
        // carries the placement.
        if (GVXCurve* c = CreateProcedural(procedural->ProceduralCurveData(), procedural)) return c;
    }
    // Calculated data can also be polyline data, so this chain must stay after the procedural
    // attempt; otherwise a gradient would come back as a plain polyline.
    if (auto* straight = dynamic_cast<IStraightData*>(data)) return CreateLine(*straight);
    if (auto* ray = dynamic_cast<IRayData*>(data)) return CreateRay(*ray);
    if (auto* polyline = dynamic_cast<IPolyLineData*>(data)) return ReadPolyline(*polyline).release();
    if (auto* ellipse = dynamic_cast<IEllipseData*>(data)) return CreateEllipse(*ellipse);
    if (auto* nurbs = dynamic_cast<INurbsCurveData*>(data)) return new GVXNurbsCurve(nurbs);
    // The helper keeps its result in a smart pointer; release passes ownership to the caller, and
    // a null result stays null.
    if (auto* composite = dynamic_cast<ICompositeCurveData*>(data)) return CreateCompositeCurve(composite).release();
    if (auto* transformed = dynamic_cast<ITransformedCurveData*>(data)) return CreateTransformed(*transformed);
    if (auto* trimmed = dynamic_cast<ITrimmedCurveData*>(data)) return CreateTrimmedCurve(*trimmed);
    // Here the data is itself the procedural description. It serves as its own placement source if
    // it has that interface; if not, the cast gives null and the default placement is used.
    return CreateProcedural(data, dynamic_cast<IProceduralCurveData*>(data));
}

}  // namespace GVX
