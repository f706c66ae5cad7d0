// Profile data kinds: destructors and visitor dispatch; the visitor's destructor.
#include <gvx/ProfileData.h>
#include <gvx/ProfileDataVisitor.h>

namespace GVX {

ProfileDataVisitor::~ProfileDataVisitor() = default;

// Only destructors are defined for these three; Accept comes from the macro below, once for each
// listed kind.
IProfileData::~IProfileData() = default;
IParametricProfileData::~IParametricProfileData() = default;
IShapeProfileData::~IShapeProfileData() = default;

// Accept takes the visitor by reference, so there is no null case to test, unlike AcceptVisitor on
// the procedural body kinds.
#define GVX_VISITED_PROFILE(Kind)                                  \
    Kind::~Kind() = default;                                       \
    void Kind::Accept(ProfileDataVisitor& visitor) const { visitor.Visit(this); }

// A line must name the exact kind: the type of this in the expansion selects the Visit overload,
// so an IRectangleProfileData reaches Visit as a pointer to const IRectangleProfileData. Two
// definitions come from a line, the destructor and Accept.
GVX_VISITED_PROFILE(IOpenCrossProfileData)
GVX_VISITED_PROFILE(IGenericProfileData)
GVX_VISITED_PROFILE(ICenterLineProfileData)
GVX_VISITED_PROFILE(IRectangleProfileData)
GVX_VISITED_PROFILE(IRoundedRectangleProfileData)
GVX_VISITED_PROFILE(IRectangleHollowProfileData)
GVX_VISITED_PROFILE(IIShapeProfileData)
GVX_VISITED_PROFILE(IAsymmetricIShapeProfileData)
GVX_VISITED_PROFILE(ILShapeProfileData)
GVX_VISITED_PROFILE(IUShapeProfileData)
GVX_VISITED_PROFILE(ITShapeProfileData)
GVX_VISITED_PROFILE(IZShapeProfileData)
GVX_VISITED_PROFILE(ICShapeProfileData)
GVX_VISITED_PROFILE(ICircleProfileData)
GVX_VISITED_PROFILE(ICircleHollowProfileData)
GVX_VISITED_PROFILE(ITrapeziumProfileData)
GVX_VISITED_PROFILE(IEllipseProfileData)
GVX_VISITED_PROFILE(ICompositeProfileData)
GVX_VISITED_PROFILE(ICurveBoundedProfileData)
GVX_VISITED_PROFILE(ICurveBoundedProfileWithVoidsData)
GVX_VISITED_PROFILE(IDerivedProfileData)

#undef GVX_VISITED_PROFILE

}  // namespace GVX
