#pragma once

#include <gvx/Export.h>

namespace GVX {

// Settings of the approximation of a body for saving in an older kernel
// version.
class GVX_API KRVApproximationSettings {
public:
    virtual ~KRVApproximationSettings();
    // Whether a target save version was given.
    virtual bool IsApproxForKVTVersionSet() const = 0;
    // The target save version; meaningful only when it was set.
    virtual int ApproxForKVTVersion() const = 0;
};

// Settings that callers fill. Nothing is set by default.
class GVX_API EditableKRVApproximationSettings : public KRVApproximationSettings {
public:
    EditableKRVApproximationSettings() = default;
    ~EditableKRVApproximationSettings() override;

    bool IsApproxForKVTVersionSet() const override { return m_versionSet; }
    int ApproxForKVTVersion() const override { return m_version; }

    void SetApproxForKVTVersion(int version) { m_version = version; m_versionSet = true; }
    void ClearApproxForKVTVersion() { m_version = 0; m_versionSet = false; }

private:
    bool m_versionSet = false;
    int m_version = 0;
};

}  // namespace GVX
