// The surface kinds declared in headers of their own: constructors, destructors, visitors.
#include <gvx/IPowerBasisSurfaceData.h>
#include <gvx/IRuledSurfaceData.h>
#include <gvx/IExtrudedSurfaceData.h>
#include <gvx/IBlendSurfaceData.h>
#include <gvx/ISubsettedSurfData.h>
#include <gvx/ITransformedSurfaceData.h>
#include <gvx/IEvaluatedSurfaceData.h>
#include <gvx/IPlaneToCylinderDeformedSurfaceData.h>
#include <gvx/ISectionedSurfaceData.h>

namespace GVX {

// The base is built from owner and the members are initialised before the body runs, so
// BindResourceManager gets an object with both in place. Construction of a derived class has not
// begun by then, so a virtual call made on the object resolves to this class's version at most.
IPowerBasisSurfaceData::IPowerBasisSurfaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IPowerBasisSurfaceData::~IPowerBasisSurfaceData() = default;
// Second half of the double dispatch: inside this class the static type of this is
// IPowerBasisSurfaceData*, which selects the matching Visit overload. A null visitor makes the
// call a no-op.
void IPowerBasisSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
// Empty default, so a visitor that supplies no handling for this kind passes over it silently,
// with no error and no forwarding to a more general handler.
void SurfaceDataVisitor::Visit(IPowerBasisSurfaceData*) {}

IRuledSurfaceData::IRuledSurfaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IRuledSurfaceData::~IRuledSurfaceData() = default;
// The body reads the same for each kind but cannot move into IBaseData: there this would have the
// base type and the overload for IRuledSurfaceData would not be chosen.
void IRuledSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(IRuledSurfaceData*) {}

IExtrudedSurfaceData::IExtrudedSurfaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IExtrudedSurfaceData::~IExtrudedSurfaceData() = default;
void IExtrudedSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(IExtrudedSurfaceData*) {}

IBlendSurfaceData::IBlendSurfaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IBlendSurfaceData::~IBlendSurfaceData() = default;
void IBlendSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(IBlendSurfaceData*) {}

ISubsettedSurfData::ISubsettedSurfData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
ISubsettedSurfData::~ISubsettedSurfData() = default;
void ISubsettedSurfData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(ISubsettedSurfData*) {}

// The owner goes straight to IBaseData; this constructor neither tests it for null nor keeps a
// copy of its own.
ITransformedSurfaceData::ITransformedSurfaceData(IBaseData const* owner)
    : IBaseData(owner) {
    BindResourceManager(this);
}
ITransformedSurfaceData::~ITransformedSurfaceData() = default;
void ITransformedSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(ITransformedSurfaceData*) {}

IEvaluatedSurfaceData::IEvaluatedSurfaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
IEvaluatedSurfaceData::~IEvaluatedSurfaceData() = default;
void IEvaluatedSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(IEvaluatedSurfaceData*) {}

// A kind in this file consists of four pieces that belong together: a constructor that binds the
// resource manager, a destructor, an AcceptVisitor and an empty SurfaceDataVisitor::Visit
// overload.
IPlaneToCylinderDeformedSurfaceData::IPlaneToCylinderDeformedSurfaceData(IBaseData const* owner)
    : IBaseData(owner) {
    BindResourceManager(this);
}
IPlaneToCylinderDeformedSurfaceData::~IPlaneToCylinderDeformedSurfaceData() = default;
void IPlaneToCylinderDeformedSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(IPlaneToCylinderDeformedSurfaceData*) {}

ISectionedSurfaceData::ISectionedSurfaceData(IBaseData const* owner) : IBaseData(owner) { BindResourceManager(this); }
ISectionedSurfaceData::~ISectionedSurfaceData() = default;
void ISectionedSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
void SurfaceDataVisitor::Visit(ISectionedSurfaceData*) {}

// Built directly on IBaseData and not on ISectionedSurfaceData, so the two sectioned kinds are
// unrelated types.
ISectionedSpineSurfaceData::ISectionedSpineSurfaceData(IBaseData const* owner) : IBaseData(owner) {
    BindResourceManager(this);
}
ISectionedSpineSurfaceData::~ISectionedSpineSurfaceData() = default;
void ISectionedSpineSurfaceData::AcceptVisitor(SurfaceDataVisitor* visitor) {
    if (visitor) visitor->Visit(this);
}
// Separate from the ISectionedSurfaceData overload: a visitor that handles only that one does
// nothing for spine surfaces.
void SurfaceDataVisitor::Visit(ISectionedSpineSurfaceData*) {}

}  // namespace GVX
