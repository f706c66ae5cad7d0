#pragma once

#include <gvx/Enums.h>
#include <gvx/Export.h>
#include <gvx/IdSet.h>
#include <gvx/Matrix3d.h>
#include <gvx/String.h>
#include <gvx/Units.h>

namespace GVX {

// Base of the framework's objects (breps, curves, meshes).
class GVX_API IObject {
public:
    virtual ~IObject();

    virtual UTF8String Id() const = 0;
    virtual UTF16String Label() const = 0;
    // Whether the object may be read from several threads at once; the
    // framework's own objects answer false.
    virtual bool IsThreadSafe() const;
    // The framework's objects have none: answer kValueNotSpecified.
    virtual IsValueSpecifiedEnum VersionPersistentId(UTF8String& id) const;
    // The framework's objects have none: `channels` emptied, kValueNotSpecified.
    virtual IsValueSpecifiedEnum KeyframeAnimationChannels(IdSet& channels) const;
};

// An object with a placement.
class GVX_API ITransformable {
public:
    virtual ~ITransformable();
    // The placement, null for the identity; the object keeps ownership.
    virtual Matrix3d const* Transform() const = 0;
};

// An object with units. Each getter writes the unit and answers kValueSpecified,
// or answers kValueNotSpecified and leaves the argument alone.
class GVX_API IUnit {
public:
    virtual ~IUnit();
    virtual IsValueSpecifiedEnum LengthUnit(UnitTypeEnum& unit) const = 0;
    virtual IsValueSpecifiedEnum DisplayAngleUnit(UnitTypeEnum& unit) const = 0;
    virtual IsValueSpecifiedEnum DisplayLengthUnit(UnitTypeEnum& unit) const = 0;
};

class GVX_API IVisible {
public:
    virtual ~IVisible();
    virtual bool IsVisible() const = 0;
};

// A geometric object: tolerances, net visibility, styles and materials.
class GVX_API IGeometry : public IObject, public ITransformable, public IUnit, public IVisible {
public:
    ~IGeometry() override;

    virtual double AngularTolerance() const = 0;
    virtual double LinearTolerance() const = 0;
    virtual double ParamTolerance() const = 0;
    virtual bool IsNetVisible() const = 0;
    virtual IdSet Styles() const = 0;
    virtual IdSet NetStyles() const = 0;
    virtual IdSet Materials() const = 0;
};

}  // namespace GVX
