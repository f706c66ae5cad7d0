#pragma once
// Private: profiles as loft sections: the closed areas of a profile as kernel curves,
// edges and wire bodies, the per-conversion cache of converted wires, the placing of
// the wires and their loft sections with the vertex positions used as mappings.

#include <gvx/Enums.h>
#include <gvx/String.h>
#include <krv/containers.h>
#include <krv/loft.h>
#include <krv/values.h>

#include <cstdint>
#include <unordered_map>
#include <vector>

class BODY;
class EDGE;
class HISTORY_STREAM;
class curve;

namespace Import {
class ImportSettings;
}

namespace GVX {

class EventManager;
class IProfileData;

// One closed area of a profile as kernel curves, owned by the holder.
struct ProfileKRVCurves {
    IProfileData const* profile = nullptr;
    KRV::krv_array<curve*> outer;
    std::vector<KRV::krv_array<curve*>> holes;
};

// The same area as kernel edges; empty hole lists are not kept.
struct ProfileEdges {
    std::vector<EDGE*> outer;
    std::vector<std::vector<EDGE*>> holes;
};

// The same area as wire bodies, living in the stream they were made in.
struct ProfileWires {
    IProfileData const* profile = nullptr;
    BODY* outer = nullptr;
    std::vector<BODY*> holes;
};

// A loft section of one wire and its vertices' positions, the mapping points.
struct LoftSection {
    ZKI_LOFT_COMMON::SECTION section;
    std::vector<KRV::position> points;
};

struct ProfileLoftSections {
    IProfileData const* profile = nullptr;
    LoftSection outer;
    std::vector<LoftSection> holes;
};

// Converted wires of the profiles met in one conversion, by profile key, kept as copies
// in a stream of its own and handed out as fresh copies.
class ProfileWireCache {
public:
    ProfileWireCache();
    ~ProfileWireCache();
    ProfileWireCache(ProfileWireCache const&) = delete;
    ProfileWireCache& operator=(ProfileWireCache const&) = delete;

    // Copies in `stream` of what is cached for the profile; empty when nothing is.
    std::vector<ProfileWires> Lookup(IProfileData const* profile, HISTORY_STREAM* stream) const;
    // Keeps copies under the profile's key (never for key 0; an entry is not replaced).
    void Store(IProfileData const* profile, std::vector<ProfileWires> const& wires);
    // Deep copies in `stream` (empty when an outer wire fails to copy; a failed hole is null).
    static std::vector<ProfileWires> CopyProfileWires(std::vector<ProfileWires> const& wires, HISTORY_STREAM* stream);

private:
    HISTORY_STREAM* m_stream = nullptr;
    std::unordered_map<std::uint32_t, std::vector<ProfileWires>> m_wires;
};

// The area's edges as wire bodies in `stream`; false when the outer boundary or a hole gives none.
bool ConvertProfileEdgesToKRVProfileWire(ProfileEdges const& edges, HISTORY_STREAM* stream,
                                         EventManager const* eventManager, double tolerance, ProfileWires& out);
// The profile's wires (from the cache or converted and cached) moved by `placement`
// into `stream`, and their loft sections. False with the reason in `error`.
bool ConvertProfileToSections(IProfileData const* profile, ProfileWireCache& cache, EventManager const* eventManager,
                              HISTORY_STREAM* stream, Import::ImportSettings* importSettings,
                              KRV::transf const& placement, std::vector<ProfileWires>& wires,
                              std::vector<ProfileLoftSections>& sections, UTF8String& error);
bool ExtractSection(BODY* wire, LoftSection& out, UTF8String& error);
bool ExtractSections(std::vector<ProfileWires> const& wires, std::vector<ProfileLoftSections>& out, UTF8String& error);

}  // namespace GVX
