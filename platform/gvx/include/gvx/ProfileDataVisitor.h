/*
 * Turns Accept on a profile into a call typed by its concrete kind; clients derive from it and
 * override the overloads they can handle.
 */
#pragma once
// The visitor over profile data kinds; every Visit does nothing unless overridden.

#include <gvx/Export.h>
#include <gvx/ProfileData.h>

namespace GVX {

// Overloads in the framework's slot order; the destructor comes last.
class GVX_API ProfileDataVisitor {
public:
    virtual void Visit(IOpenCrossProfileData const*) {}
    virtual void Visit(IGenericProfileData const*) {}
    virtual void Visit(ICenterLineProfileData const*) {}
    virtual void Visit(IRectangleProfileData const*) {}
    // Independent of the plain rectangle overload: handling only that one leaves rounded and
    // hollow rectangles unvisited, with no sign that they were skipped.
    virtual void Visit(IRoundedRectangleProfileData const*) {}
    virtual void Visit(IIShapeProfileData const*) {}
    virtual void Visit(ILShapeProfileData const*) {}
    virtual void Visit(IUShapeProfileData const*) {}
    virtual void Visit(ITShapeProfileData const*) {}
    virtual void Visit(IZShapeProfileData const*) {}
    virtual void Visit(ICShapeProfileData const*) {}
    virtual void Visit(IAsymmetricIShapeProfileData const*) {}
    virtual void Visit(ICircleProfileData const*) {}
    virtual void Visit(ICircleHollowProfileData const*) {}
    virtual void Visit(ITrapeziumProfileData const*) {}
    virtual void Visit(IEllipseProfileData const*) {}
    virtual void Visit(IRectangleHollowProfileData const*) {}
    virtual void Visit(ICompositeProfileData const*) {}
    virtual void Visit(ICurveBoundedProfileData const*) {}
    virtual void Visit(ICurveBoundedProfileWithVoidsData const*) {}
    // The parent is not visited automatically by this default; an override has to fetch it and
    // call Accept itself.
    virtual void Visit(IDerivedProfileData const*) {}
    // Virtual, so a client's visitor may be deleted through this base.
    virtual ~ProfileDataVisitor();
};

}  // namespace GVX
