/*
 * Receives the second half of the double dispatch started by AcceptVisitor; a client overrides the
 * overloads it cares about and ignores the rest.
 */
#pragma once
// The visitor over procedural body data kinds; every Visit does nothing unless overridden.

#include <gvx/Export.h>
#include <gvx/ProceduralBodyData.h>

namespace GVX {

// Overloads in the framework's slot order; the destructor comes last.
class GVX_API ProceduralBodyDataVisitor {
public:
    // Overriding one overload in a derived class hides the others for calls made on that class by
    // name, unless it has a using-declaration for Visit; dispatch through the base is unaffected.
    virtual void Visit(ISectionedSpineSolidData const*) {}
    virtual void Visit(IInclinedReferenceSweptAreaSolidData const*) {}
    virtual void Visit(IDirectrixDerivedReferenceSweptAreaSolidData const*) {}
    virtual void Visit(IFixedReferenceSweptAreaSolidData const*) {}
    virtual void Visit(ISectionedSolidHorizontalData const*) {}
    virtual void Visit(ISectionedSolidData const*) {}
    virtual void Visit(IPolygonalBoundedHalfSpaceData const*) {}
    virtual void Visit(IBoxedHalfSpaceData const*) {}
    virtual void Visit(IHalfSpaceData const*) {}
    virtual void Visit(ISphereSolidData const*) {}
    virtual void Visit(IPyramidSolidData const*) {}
    virtual void Visit(ICylinderSolidData const*) {}
    virtual void Visit(IConeSolidData const*) {}
    virtual void Visit(IBlockSolidData const*) {}
    virtual void Visit(IGenericProceduralSolidData const*) {}
    virtual void Visit(ISweptDiskSolidData const*) {}
    virtual void Visit(ISurfaceCurveSweptAreaSolidData const*) {}
    virtual void Visit(IRevolvedAreaSolidData const*) {}
    // Does not fall back to the plain extrusion overload: a visitor that overrides only that one
    // gets nothing for a tapered solid.
    virtual void Visit(IExtrudedAreaSolidTaperedData const*) {}
    virtual void Visit(IExtrudedAreaSolidData const*) {}
    virtual ~ProceduralBodyDataVisitor();
};

}  // namespace GVX
