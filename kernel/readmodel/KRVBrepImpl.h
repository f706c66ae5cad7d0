#pragma once
// Private: the values a KRVBrep holds (KRVBrep.cpp), which the library's own readers of a
// plain KRVBrep read in place (KRVBrep::Held) instead of through a virtual reader each.

#include <gvx/IBrep.h>
#include <gvx/IdSet.h>
#include <gvx/MathUtil.h>
#include <gvx/Matrix3d.h>
#include <gvx/String.h>
#include <gvx/SubEntityMaps.h>

#include <memory>

class BODY;

namespace GVX {

class KRVBrepImpl {
public:
    BODY* body = nullptr;
    UTF8String id;
    UTF16String label;
    UTF8String versionPersistentId;
    IBrep::ProducerGeometryTypeEnum srcGeomType = IBrep::kProducerGeometryUnknown;
    bool visible = true;
    bool netVisible = true;
    IdSet styles;
    IdSet materials;
    IdSet netStyles;
    IdSet keyframeAnimationChannels;
    UnitTypeEnum lengthUnit = kUnitNone;
    UnitTypeEnum displayAngleUnit = kUnitNone;
    UnitTypeEnum displayLengthUnit = kUnitNone;
    double angularTolerance = MathUtil::kANGULARTOLERANCE;
    double linearTolerance = MathUtil::kLINEARTOLERANCE;
    double paramTolerance = MathUtil::kPARAMTOLERANCE;
    std::unique_ptr<SubEntityToStylesMap> stylesMap;
    std::unique_ptr<EditableDataIdToPersistentIdMap> persistentIdsMap;
    std::unique_ptr<Matrix3d> transform;

    void SetTransform(Matrix3d const& m) {
        transform.reset();
        if (!m.IsIdentity()) transform = std::make_unique<Matrix3d>(m);
    }
};

}  // namespace GVX
