#pragma once
// IBrep: the framework's B-rep object, with its sub-entity bases ISubEntityStyles and
// ISubObjectPersistentIds.

#include <gvx/Export.h>
#include <gvx/IGeometry.h>
#include <gvx/SubEntityMaps.h>

namespace GVX {

class IBodyData;

// Styles of sub-entities (faces, edges) by their data id.
class GVX_API ISubEntityStyles {
public:
    virtual ~ISubEntityStyles();
    // Null when the object has none; the object keeps ownership.
    virtual SubEntityToStylesMap* StylesMap() const = 0;
};

// Persistent ids of sub-entities by their data id.
class GVX_API ISubObjectPersistentIds {
public:
    virtual ~ISubObjectPersistentIds();
    // Null when the object has none; the object keeps ownership.
    virtual DataIdToPersistentIdMap* PersistentIDsMap() const = 0;
};

class GVX_API IBrep : public IGeometry, public ISubEntityStyles, public ISubObjectPersistentIds {
public:
    // What the producer made the geometry as; 5 and 6 are wire geometry.
    enum ProducerGeometryTypeEnum : int {
        kProducerGeometryUnknown = 0,
        kProducerGeometryMixed = 1,
        kProducerGeometrySolid = 2,
        kProducerGeometrySheet = 3,
        kProducerGeometryMesh = 4,
        kProducerGeometryWire = 5,
        kProducerGeometryCurves = 6
    };
    // The kind of the body.
    enum BrepTypeEnum : int {
        kBrepTypeNone = 0,
        kBrepTypeMixed = 1,
        kBrepTypeClosedSolid = 2,
        kBrepTypeSheet = 3,
        kBrepTypeWire = 4
    };

    ~IBrep() override;

    // The body's topology and geometry as data; ownership is the implementation's to say.
    virtual IBodyData const* BodyDI() const = 0;
    virtual ProducerGeometryTypeEnum SrcGeomType() const = 0;
    virtual BrepTypeEnum BrepType_ex() const = 0;
};

}  // namespace GVX
