#pragma once
// Settings of the framework-to-kernel conversions, and an editable implementation.

#include <gvx/Export.h>

namespace GVX {

class GVX_API KRVConversionSettings {
public:
    virtual ~KRVConversionSettings();
    // Whether composite curves and polylines of procedural geometry become one
    // edge per segment instead of one interpolated curve.
    virtual bool WantSplitCompositeAndPolylineCurvesForProceduralGeometry() const = 0;
};

// Defaults: no splitting.
class GVX_API EditableKRVConversionSettings : public KRVConversionSettings {
public:
    EditableKRVConversionSettings() = default;
    ~EditableKRVConversionSettings() override;
    bool WantSplitCompositeAndPolylineCurvesForProceduralGeometry() const override { return m_split; }
    void SetWantSplitCompositeAndPolylineCurvesForProceduralGeometry(bool split) { m_split = split; }

private:
    bool m_split = false;
};

}  // namespace GVX
