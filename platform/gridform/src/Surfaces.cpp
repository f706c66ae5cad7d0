// Raw surfaces, their construction from a simple mesh, and topology queries.
#include "State.h"

using namespace gfimpl;

namespace {

// The returned pointer is borrowed from the surface object, so callers keep the state lock for as
// long as they read through it. Null stands both for a handle that finds no surface and for a
// surface that holds no data.
const SurfaceData* surfaceData(gridform_RIvidavSurface surface) {
    const auto* obj = find<SurfaceObj>(surface);
    return obj ? obj->data.get() : nullptr;
}

}  // namespace

extern "C" {

void gridform_currentBehaviorVersion(uint32_t* tag) {
    auto guard = lockState();
    logCall("gridform_currentBehaviorVersion", {});
    if (tag) *tag = GRIDFORM_BEHAVIOR_VERSION;
}

gridform_RIvidavSurface gridform_createRIvidavSurface_VersionTag(const uint32_t* tag) {
    auto guard = lockState();
    State& s = state();
    // Logged before any check, so refused attempts show in the call log too. A null tag is logged
    // as -1, which no widened uint32_t can equal.
    logCall("gridform_createRIvidavSurface_VersionTag", {tag ? static_cast<int64_t>(*tag) : -1});
    if (s.failSurfaceCreation) {
        // The switch works once: it is cleared before returning, and because it is tested ahead of
        // the tag, a call with an unusable tag uses it up as well.
        s.failSurfaceCreation = false;
        return 0;
    }
    if (!tag || *tag > GRIDFORM_BEHAVIOR_VERSION) {
        diagnostic("no surface for behaviour version " + (tag ? std::to_string(*tag) : std::string("(none)")));
        return 0;
    }
    auto obj = std::make_unique<SurfaceObj>();
    obj->data = std::make_shared<SurfaceData>();
    obj->data->versionTag = *tag;
    return addObject(std::move(obj));
}

void gridform_destroyRIvidavSurface(gridform_RIvidavSurface surface) {
    auto guard = lockState();
    logCall("gridform_destroyRIvidavSurface", {static_cast<int64_t>(surface)});
    const auto* obj = find<SurfaceObj>(surface);
    if (obj && obj->raw) eraseObject(surface);
}

uint8_t gridform_SimpleMesh_constructRIvidav_faces(gridform_RIvidavSurface surface, const gridform_Container* points,
                                                   const gridform_Container* flatIndices,
                                                   const gridform_Container* faceSizes) {
    auto guard = lockState();
    State& s = state();
    logCall("gridform_SimpleMesh_constructRIvidav_faces", {static_cast<int64_t>(surface)});
    std::optional<uint8_t> scripted;
    // A scripted code is consumed before the handle is looked at. A failure code ends the call
    // with the surface untouched, while a success code is kept until the real construction has
    // run.
    if (!s.constructionCodes.empty()) {
        scripted = s.constructionCodes.front();
        s.constructionCodes.pop_front();
        if (!successCode(*scripted)) return *scripted;
    }
    const auto* before = find<SurfaceObj>(surface);
    if (!before) return GRIDFORM_ERR_BAD_HANDLE;
    if (!before->raw) return GRIDFORM_ERR_NOT_RAW;

    std::vector<gridform_ControlPoint> cps;
    std::vector<int32_t> indices;
    std::vector<uint32_t> sizes;
    // Reading stops at the first container that fails, so the later ones are not read.
    if (!readContainer(points, cps) || !readContainer(flatIndices, indices) || !readContainer(faceSizes, sizes)) {
        diagnostic("construction rejected: a container could not be read");
        return GRIDFORM_ERR_BAD_CONTAINER;
    }
    // The client's callbacks ran in between: look the surface up again.
    auto* obj = find<SurfaceObj>(surface);
    // The pointer found before the reads may dangle by now and must not be used. A surface that is
    // gone, or no longer raw, is reported as a bad handle.
    if (!obj || !obj->raw) return GRIDFORM_ERR_BAD_HANDLE;
    std::string message;
    const uint8_t code = constructFromSimpleMesh(*obj->data, cps, indices, sizes, message);
    if (!successCode(code) && !message.empty()) diagnostic("construction rejected: " + message);
    // A scripted success replaces only a plain GRIDFORM_OK. A real failure, or another success
    // code from the construction, reaches the caller unchanged.
    if (scripted && code == GRIDFORM_OK) return *scripted;
    return code;
}

bool gridform_Face_exists(gridform_RIvidavSurface surface, int32_t face) {
    auto guard = lockState();
    logCall("gridform_Face_exists", {static_cast<int64_t>(surface), face});
    const SurfaceData* data = surfaceData(surface);
    return data && data->faceExists(face);
}

bool gridform_RIvidavSurface_exists(gridform_RIvidavSurface surface, int32_t index, int32_t kind) {
    auto guard = lockState();
    logCall("gridform_RIvidavSurface_exists", {static_cast<int64_t>(surface), index, kind});
    const SurfaceData* data = surfaceData(surface);
    if (!data) return false;
    if (kind == GRIDFORM_KIND_EDGE) return data->edgeExists(index);
    if (kind == GRIDFORM_KIND_VERTEX) return data->vertexExists(index);
    return false;
}

bool gridform_getFaceEdges(gridform_RIvidavSurface surface, int32_t face, int32_t* buffer, uint64_t capacity,
                           uint64_t* count) {
    auto guard = lockState();
    logCall("gridform_getFaceEdges", {static_cast<int64_t>(surface), face, static_cast<int64_t>(capacity)});
    if (!count) return false;
    const SurfaceData* data = surfaceData(surface);
    // An unknown surface or face is answered as a successful query with zero edges, and the buffer
    // is left alone.
    if (!data || !data->faceExists(face)) {
        *count = 0;
        return true;
    }
    const auto& edges = data->faces[static_cast<std::size_t>(face)].edges;
    *count = edges.size();
    // The count is already written here, so a caller may ask with capacity 0, read the size and
    // call again. With four edges and capacity 3, the count is 4, the result is false and nothing
    // is copied.
    if (capacity < edges.size() || (!buffer && !edges.empty())) return false;
    std::copy(edges.begin(), edges.end(), buffer);
    return true;
}

}  // extern "C"
