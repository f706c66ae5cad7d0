#pragma once
// SoliddefSettings: what the solid-definition builder makes (lumps, shells, approximated
// geometry, parameter-space curves) and the factor by which source lengths are scaled.

#include <gvxkrv/Export.h>

namespace GVX {

struct SoliddefSettingsBlock;

class GVXKRV_EXPORT SoliddefSettings {
public:
    // Defaults: every flag false, scale 1.0, normal tolerance 0.01, position tolerance 0.001.
    SoliddefSettings();
    SoliddefSettings(SoliddefSettings const& other);
    SoliddefSettings& operator=(SoliddefSettings const& other);
    virtual ~SoliddefSettings();

    bool WantLumps() const;
    bool WantShells() const;  // shells are made only together with lumps
    bool WantApproximation() const;
    bool WantApproximateEvaluatedGeometry() const;  // stored only
    bool WantPCurves() const;
    bool WantUseSourcePCurves() const;
    double ScaleFactor() const;
    double NormalTolerance() const;    // stored only
    double PositionTolerance() const;  // stored only

    // Values are stored as given: nothing is validated.
    void SetWantLumps(bool value);
    void SetWantShells(bool value);
    void SetWantApproximation(bool value);
    void SetWantApproximateEvaluatedGeometry(bool value);
    void SetWantPCurves(bool value);
    void SetWantUseSourcePCurves(bool value);
    void SetScaleFactor(double value);
    void SetNormalTolerance(double value);
    void SetPositionTolerance(double value);

private:
    SoliddefSettingsBlock* block_;
};

}  // namespace GVX
