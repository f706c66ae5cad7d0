// Procedural body data kinds: destructors and visitor dispatch; the solid object and the visitor.
#include <gvx/IProceduralSolid.h>
#include <gvx/ProceduralBodyData.h>
#include <gvx/ProceduralBodyDataVisitor.h>

namespace GVX {

IProceduralSolid::~IProceduralSolid() = default;
// The base answer is a constant, read from no state.
bool IProceduralSolid::IsComposite() const { return false; }

ProceduralBodyDataVisitor::~ProceduralBodyDataVisitor() = default;

// These three base types get a destructor but no AcceptVisitor here, because dispatch is written
// out for the kinds listed below.
IProceduralBodyData::~IProceduralBodyData() = default;
ISweptAreaSolidData::~ISweptAreaSolidData() = default;
IPrimitiveSolidData::~IPrimitiveSolidData() = default;

// A kind that the visitor sees as itself.
#define GVX_VISITED_KIND(Kind)                                                   \
    Kind::~Kind() = default;                                                     \
    void Kind::AcceptVisitor(ProceduralBodyDataVisitor* visitor) const {         \
        if (visitor) visitor->Visit(this);                                       \
    }

// Inside an expansion, this has the static type of that Kind, so overload resolution picks the
// Visit that fits it; one shared body in a base type would lose that type. A null visitor makes
// the call do nothing. A new kind needs its own line here, placed before the macro is undefined,
// and a Visit overload that accepts it.
GVX_VISITED_KIND(IExtrudedAreaSolidData)
GVX_VISITED_KIND(IExtrudedAreaSolidTaperedData)
GVX_VISITED_KIND(IRevolvedAreaSolidData)
GVX_VISITED_KIND(ISweptDiskSolidData)
GVX_VISITED_KIND(ISurfaceCurveSweptAreaSolidData)
GVX_VISITED_KIND(IInclinedReferenceSweptAreaSolidData)
GVX_VISITED_KIND(IDirectrixDerivedReferenceSweptAreaSolidData)
GVX_VISITED_KIND(IFixedReferenceSweptAreaSolidData)
GVX_VISITED_KIND(IBlockSolidData)
GVX_VISITED_KIND(ICylinderSolidData)
GVX_VISITED_KIND(IConeSolidData)
GVX_VISITED_KIND(ISphereSolidData)
GVX_VISITED_KIND(IPyramidSolidData)
GVX_VISITED_KIND(ISectionedSolidData)
GVX_VISITED_KIND(ISectionedSolidHorizontalData)
GVX_VISITED_KIND(ISectionedSpineSolidData)
GVX_VISITED_KIND(IHalfSpaceData)
GVX_VISITED_KIND(IBoxedHalfSpaceData)
GVX_VISITED_KIND(IPolygonalBoundedHalfSpaceData)
GVX_VISITED_KIND(IGenericProceduralSolidData)

#undef GVX_VISITED_KIND

}  // namespace GVX
