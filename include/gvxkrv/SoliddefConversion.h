#pragma once
// SoliddefConversion: turns one framework body into a kernel solid definition that it
// keeps until its next conversion, and maps the definition's faces and edges back to the
// framework data they were made from.

#include <gvxkrv/Export.h>

namespace KRV::soliddef {
class sbody;
class sedge;
class sface;
}  // namespace KRV::soliddef

namespace GVX {

class EventManager;
class IBodyData;
class IEdgeData;
class IFaceData;
class SoliddefSettings;
class SoliddefConversionImpl;

class GVXKRV_EXPORT SoliddefConversion {
public:
    // Both borrowed, both may be null (null settings: defaults; null manager: nothing posted).
    explicit SoliddefConversion(SoliddefSettings const* settings = nullptr, EventManager const* events = nullptr);
    ~SoliddefConversion();
    SoliddefConversion(SoliddefConversion const&) = delete;
    SoliddefConversion& operator=(SoliddefConversion const&) = delete;

    // The new solid definition, owned by this converter until its next conversion or its
    // destruction, or null after a failure (posted as an exception event of type 2 when
    // there is a manager). The previous result is deleted first, whatever the outcome.
    // No exception leaves it.
    KRV::soliddef::sbody const* ConvertIBrepBody(IBodyData const* body) const;
    // The framework edge an edge was made from; null for edges the builder made itself
    // and for objects of other kinds.
    IEdgeData const* EdgeData(KRV::soliddef::sedge const* edge) const;
    // The framework face a face was made from; null for objects of other kinds.
    IFaceData const* FaceData(KRV::soliddef::sface const* face) const;

private:
    SoliddefConversionImpl* impl_;
};

}  // namespace GVX
