#pragma once
// Import data interfaces over geometry the kernel already holds: KRVCurveDataInterface
// and KRVSurfaceDataInterface. Included by krv/import_data.h; the importer's handling
// is in src/import/ready_import.cpp.
//
// The importer takes the held curve or surface as it is: not scaled, not limited, not
// copied. A successful import answers that very object among its results (the caller
// owns it there as it owned it before); a failed import leaves it to the caller. The
// held geometry must be free-standing and alive: a null, dead or topology-owned one
// fails with KRV::err::bad_geometry.

#include "krv/import_data.h"

class curve;
class surface;

class KRVCurveDataInterface : public CurveDataInterface {
public:
    using CurveDataInterface::CurveDataInterface;
    // The ready kernel curve (borrowed).
    virtual curve* get_curve() const = 0;
};

class KRVSurfaceDataInterface : public SurfaceDataInterface {
public:
    using SurfaceDataInterface::SurfaceDataInterface;
    // kernel: false.
    bool DoesSurfaceSelfIntersect() const override;
    // The ready kernel surface (borrowed).
    virtual surface* get_surface() const = 0;
};
