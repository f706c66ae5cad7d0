/*
 * gridform: a small T-spline library with a C interface.
 *
 * Every library object is an opaque 8-byte handle; 0 is the null handle and
 * handles are compared by value. Handles are never reused within a process, so
 * a stale handle is recognised and ignored instead of being dereferenced.
 *
 * Ownership of answered handles:
 *   - gridform_ChainGroup_createChain answers a new reference: the caller
 *     releases it with gridform_ChainGroup_decRefCount.
 *   - Every other function answering a SurfInst, ChainGroup or GeomInst answers
 *     a borrowed handle; keep it with gridform_ChainGroup_incRefCount.
 *   - Raw surfaces, chain locks, surface references, callback tables and combs
 *     have a single owner and a matching destroy function.
 *   - A SurfManip is borrowed from its write lock and dies with it.
 *   - An ExtOutcome handed to the caller carries one reference.
 *
 * The library may be called from several threads; its state is guarded by one
 * recursive mutex. Chain locks do not block: instances are immutable, a read
 * lock pins one, and a write lock works on a new instance of its own (see
 * gridform_acquireChainLock).
 */
#ifndef GRIDFORM_GRIDFORM_H
#define GRIDFORM_GRIDFORM_H

#include <stdint.h>
#ifndef __cplusplus
#include <stdbool.h>
#endif

#if defined(GRIDFORM_BUILDING)
#define GRIDFORM_API __attribute__((visibility("default")))
#else
#define GRIDFORM_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------- handles */

typedef uint64_t gridform_Handle;
typedef gridform_Handle gridform_SurfInst;        /* counted surface instance of a chain */
typedef gridform_Handle gridform_ChainGroup;      /* counted group of chains */
typedef gridform_Handle gridform_ExtOutcome;      /* counted extended outcome */
typedef gridform_Handle gridform_ChainLock;       /* single owner */
typedef gridform_Handle gridform_SurfRef;         /* single owner */
typedef gridform_Handle gridform_SurfManip;       /* borrowed from a write lock */
typedef gridform_Handle gridform_RIvidavSurface;  /* raw surface (single owner) or a lock's surface (borrowed) */
typedef gridform_Handle gridform_GeomInst;        /* starting geometry of a lock's edits */
typedef gridform_Handle gridform_ContCallbacks;   /* container callback table */
typedef gridform_Handle gridform_Comb;            /* display comb */
typedef gridform_Handle gridform_CNetInst;        /* control-net instance (counted) */

/* ------------------------------------------------------- platform values */

/* Outcome codes answered by the library. */
enum {
    GRIDFORM_OK = 1,                  /* success */
    GRIDFORM_OK_UNCHANGED = 3,        /* success, nothing changed */
    GRIDFORM_NOTHING_TO_DO = 23,      /* neutral: counts as success, folds away */
    GRIDFORM_ERR_MISSING_INSTANCE = 74, /* an instance that does not exist */

    GRIDFORM_ERR_BAD_HANDLE = 80,     /* unknown, stale or wrong-kind handle */
    GRIDFORM_ERR_BAD_CONTAINER = 81,  /* null pair/container or a table missing a needed callback */
    GRIDFORM_ERR_NOT_RAW = 82,        /* construction into a surface that is not an empty raw surface */
    GRIDFORM_ERR_BAD_INDEX = 83,      /* a corner index outside the control points */
    GRIDFORM_ERR_SHORT_FACE = 84,     /* a face of fewer than three corners */
    GRIDFORM_ERR_REPEATED_CORNER = 85,/* a vertex used twice in one face */
    GRIDFORM_ERR_FACE_SIZES = 86,     /* face sizes do not add up to the number of corner indices */
    GRIDFORM_ERR_BAD_POINT = 87,      /* a control point that is not finite or has weight <= 0 */
    GRIDFORM_ERR_NON_MANIFOLD = 88,   /* an edge used by more than two faces, or twice by one face */
    GRIDFORM_ERR_NO_ELEMENT = 89,     /* a crease/update names an element the surface lacks */
    GRIDFORM_ERR_EDIT_CLOSED = 90     /* an edit operation used after finalize */
};

/* Element kinds of gridform_RIvidavSurface_exists and of topology elements. */
enum { GRIDFORM_KIND_EDGE = 0, GRIDFORM_KIND_VERTEX = 3 };

/* Surface reference kinds (gridform_SurfRef_type). */
enum {
    GRIDFORM_REF_EDGES = 0,        /* topology reference holding only edges */
    GRIDFORM_REF_SURFACE = 1,      /* whole surface, over a client SurfInst holder */
    GRIDFORM_REF_READER = 2,       /* holds a read access, released before edits */
    GRIDFORM_REF_VERTICES = 3,     /* topology reference holding only vertices */
    GRIDFORM_REF_TOPO_MIXED = 5,   /* topology reference: mixed kinds or empty */
    GRIDFORM_REF_POSITIONS = 6,    /* surface positions (32-byte elements) */
    GRIDFORM_REF_ORIENTATIONS = 7  /* surface orientations (32-byte elements) */
};

/* gridform_currentBehaviorVersion fills this; surfaces accept tags 0..this. */
#define GRIDFORM_BEHAVIOR_VERSION 2u
/* Two control points closer than this (each coordinate, and equal weight
   within it) are coincident for the repair. */
#define GRIDFORM_COINCIDENCE_TOLERANCE 1e-9

/* ------------------------------------------------------- element layouts */

/* Outcome as the client holds it; the library reads and writes it through
   gridform_Outcome_addPartialOutcome. The client's outcome type must have this
   layout (code, instance, extended). */
typedef struct gridform_OutcomeData {
    uint8_t code;
    gridform_SurfInst instance;
    gridform_ExtOutcome extended;
} gridform_OutcomeData;

typedef struct gridform_ControlPoint { double x, y, z, w; } gridform_ControlPoint;

/* Selected topology element: 16 bytes; kind 3 vertex, 0 edge. */
typedef struct gridform_TopoElementData {
    gridform_SurfInst instance;
    int32_t index;
    int32_t kind;
} gridform_TopoElementData;

/* One instance replacement noted by an edit: 24 bytes, extra always -1. */
typedef struct gridform_InstanceRecordData {
    gridform_SurfInst from;
    gridform_SurfInst to;
    int32_t extra;
} gridform_InstanceRecordData;

/* A position on a face: parameters (u, v) in the face's frame at corner 0
   (u along the first edge, v along the last edge towards corner 0), the face,
   and a spoke (corner number) used by orientations. 24 bytes. */
typedef struct gridform_SurfPos {
    double u, v;
    int32_t face;
    uint32_t spoke;
} gridform_SurfPos;

/* Element of position (kind 6) and orientation (kind 7) references: 32 bytes. */
typedef struct gridform_SurfPosElement {
    gridform_SurfPos pos;
    gridform_SurfInst instance;
} gridform_SurfPosElement;

/* ------------------------------------------------------------ containers */

/* A client container as the library sees it: a callback table and the
   container's address. Functions taking "a pair" take the address of one. */
typedef struct gridform_Container {
    gridform_ContCallbacks table;
    void* container;
} gridform_Container;

/* Iterators are element addresses kept in a pointer-sized slot. */
typedef uint64_t (*gridform_ContSizeFn)(const void* container);
typedef void (*gridform_ContClearFn)(void* container);
typedef void* (*gridform_ContIteratorCreateFn)(void);
typedef void (*gridform_ContIteratorBeginFn)(const void* container, void** slot);
typedef void (*gridform_ContIteratorEndFn)(const void* container, void** slot);
typedef void (*gridform_ContIteratorAssignFn)(void** slot, void* value);
typedef void (*gridform_ContIteratorDestroyFn)(void* iterator);
typedef void* (*gridform_ContIteratorDerefFn)(void* iterator);
typedef void (*gridform_ContIteratorIncFn)(void** slot);
typedef bool (*gridform_ContIteratorNotEqualFn)(const void* a, const void* b);
typedef const void* (*gridform_ContDataFn)(const void* container);
typedef void* (*gridform_ContDataMutableFn)(void* container);
typedef void (*gridform_ContReserveFn)(void* container, uint64_t count);
typedef void (*gridform_ContResizeFn)(void* container, uint64_t count);
typedef void (*gridform_ContAddFn)(void* container, const void* element);
typedef void (*gridform_ContDestroyFn)(void* container);

/* A new table with no callbacks set; destroy it with gridform_destroyContCallbacks. */
GRIDFORM_API gridform_ContCallbacks gridform_createContCallbacks(void);
GRIDFORM_API void gridform_destroyContCallbacks(gridform_ContCallbacks table);
GRIDFORM_API void gridform_setContCallbacks_size(gridform_ContCallbacks table, gridform_ContSizeFn fn);
GRIDFORM_API void gridform_setContCallbacks_clear(gridform_ContCallbacks table, gridform_ContClearFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorCreate(gridform_ContCallbacks table, gridform_ContIteratorCreateFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorBegin(gridform_ContCallbacks table, gridform_ContIteratorBeginFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorEnd(gridform_ContCallbacks table, gridform_ContIteratorEndFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorAssign(gridform_ContCallbacks table, gridform_ContIteratorAssignFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorDestroy(gridform_ContCallbacks table, gridform_ContIteratorDestroyFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorDeref(gridform_ContCallbacks table, gridform_ContIteratorDerefFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorInc(gridform_ContCallbacks table, gridform_ContIteratorIncFn fn);
GRIDFORM_API void gridform_setContCallbacks_iteratorNotEqual(gridform_ContCallbacks table, gridform_ContIteratorNotEqualFn fn);
GRIDFORM_API void gridform_setContCallbacks_data(gridform_ContCallbacks table, gridform_ContDataFn fn);
GRIDFORM_API void gridform_setContCallbacks_dataMutable(gridform_ContCallbacks table, gridform_ContDataMutableFn fn);
GRIDFORM_API void gridform_setContCallbacks_reserve(gridform_ContCallbacks table, gridform_ContReserveFn fn);
GRIDFORM_API void gridform_setContCallbacks_resize(gridform_ContCallbacks table, gridform_ContResizeFn fn);
GRIDFORM_API void gridform_setContCallbacks_add(gridform_ContCallbacks table, gridform_ContAddFn fn);
GRIDFORM_API void gridform_setContCallbacks_destroy(gridform_ContCallbacks table, gridform_ContDestroyFn fn);

/* Access through a table's callbacks. A missing callback or unknown table
   answers 0 / null and does nothing; in particular _destroy through a table
   without a destroy callback leaves the container alone. */
GRIDFORM_API uint64_t gridform_Container_size(gridform_ContCallbacks table, const void* container);
GRIDFORM_API const void* gridform_Container_data(gridform_ContCallbacks table, const void* container);
GRIDFORM_API void* gridform_Container_dataMutable(gridform_ContCallbacks table, void* container);
GRIDFORM_API void gridform_Container_clear(gridform_ContCallbacks table, void* container);
GRIDFORM_API void gridform_Container_add(gridform_ContCallbacks table, void* container, const void* element);
GRIDFORM_API void gridform_Container_destroy(gridform_ContCallbacks table, void* container);

/* ------------------------------------------------------ reference counts */

/* Counts a SurfInst or a ChainGroup handle; 0 and stale handles are accepted
   and ignored. An instance is freed with its last reference. */
GRIDFORM_API void gridform_ChainGroup_incRefCount(gridform_Handle handle);
GRIDFORM_API void gridform_ChainGroup_decRefCount(gridform_Handle handle);

GRIDFORM_API void gridform_ExtOutcome_incRefCount(gridform_ExtOutcome outcome);
/* Answers true when this released the last reference; the caller then frees
   it with gridform_destroyExtOutcome. 0 answers false. */
GRIDFORM_API bool gridform_ExtOutcome_decRefCount(gridform_ExtOutcome outcome);
/* Frees an extended outcome whose references are all released (one still
   referenced is left alone). */
GRIDFORM_API void gridform_destroyExtOutcome(gridform_ExtOutcome outcome);

/* --------------------------------------------------------------- outcomes */

/* 1, 3 and 23 are successes; every other code is a failure. */
GRIDFORM_API bool gridform_Outcome_isSuccess(uint8_t code);
/* Folds a later step's outcome into a running total:
     partial 23            -> total unchanged
     total 23              -> total takes the partial's code
     total is a failure    -> total unchanged (the first failure is the cause)
     partial is a failure  -> total takes the failure
     both successes        -> 3 when both are 3, else 1
   When the total takes the partial's code, it also takes the partial's
   extended outcome (counted; the total's previous one is released). The
   instance field is left alone. */
GRIDFORM_API void gridform_Outcome_addPartialOutcome(gridform_OutcomeData* total, const gridform_OutcomeData* partial);

/* -------------------------------------------------------------- surfaces */

/* Fills *tag with GRIDFORM_BEHAVIOR_VERSION. */
GRIDFORM_API void gridform_currentBehaviorVersion(uint32_t* tag);
/* A new empty raw surface, or 0 for a null tag or a tag above the current version. */
GRIDFORM_API gridform_RIvidavSurface gridform_createRIvidavSurface_VersionTag(const uint32_t* tag);
/* Frees a raw surface no chain took; anything else is ignored. */
GRIDFORM_API void gridform_destroyRIvidavSurface(gridform_RIvidavSurface surface);

/* Builds the surface from a simple polygon mesh:
     points      gridform_ControlPoint elements (vertex i = point i),
     flatIndices int32 corner indices of all faces, concatenated,
     faceSizes   uint32 corner count of each face.
   Face k is the k-th face; edge j of face k runs from corner j to corner j+1
   (last to first); an edge shared by two faces is one edge. Edges are
   numbered in order of first use. Answers 1, 23 for no points or no faces
   (surface stays empty), or a GRIDFORM_ERR_* code (surface stays empty). */
GRIDFORM_API uint8_t gridform_SimpleMesh_constructRIvidav_faces(gridform_RIvidavSurface surface,
    const gridform_Container* points, const gridform_Container* flatIndices, const gridform_Container* faceSizes);

GRIDFORM_API bool gridform_Face_exists(gridform_RIvidavSurface surface, int32_t face);
/* kind 0 edge, 3 vertex; other kinds answer false. Vertices merged away by a
   repair no longer exist, the numbering of the others stays. */
GRIDFORM_API bool gridform_RIvidavSurface_exists(gridform_RIvidavSurface surface, int32_t index, int32_t kind);
/* Edge indices of a face, edge j from corner j to j+1. Answers false with
   *count = the needed size when capacity is too small (buffer untouched);
   a missing face answers true with *count = 0. */
GRIDFORM_API bool gridform_getFaceEdges(gridform_RIvidavSurface surface, int32_t face, int32_t* buffer,
    uint64_t capacity, uint64_t* count);

/* ------------------------------------------------------ chains and groups */

/* The library's default group (borrowed, lives for the process). */
GRIDFORM_API gridform_ChainGroup gridform_getDefaultChainGroup(void);
/* Makes parent the parent of *group (feature flags are inherited). A group
   that is its own parent, or a parent that would close a cycle, is ignored. */
GRIDFORM_API void gridform_setChainGroupParent(gridform_ChainGroup parent, gridform_ChainGroup* group);
/* Releases a group made by the library's owner; the default group is never destroyed. */
GRIDFORM_API void gridform_destroyChainGroup(gridform_ChainGroup group);
/* A new chain in the group (0: the default group) that takes the raw surface.
   A null surface makes a chain without surface (its locks have no surface).
   Answers a new reference, or 0 for an unknown group or a surface that is not
   a raw surface. */
GRIDFORM_API gridform_SurfInst gridform_ChainGroup_createChain(gridform_ChainGroup group, gridform_RIvidavSurface surface);
/* The instance to write-lock for an edit of this one: the chain's newest
   instance when it exists, else the instance itself (borrowed). */
GRIDFORM_API gridform_SurfInst gridform_ChainGroup_getInstance(gridform_SurfInst instance);
/* Whether the group or one of its ancestors has the flag ("suppress_repairs"). */
GRIDFORM_API bool gridform_ChainGroup_hasFeatureFlag(gridform_ChainGroup group, const char* flag);
/* Both instances exist and hold equal surfaces (points, faces, edges, creases). */
GRIDFORM_API bool gridform_ChainGroup_isSameSurface(gridform_SurfInst a, gridform_SurfInst b);
GRIDFORM_API bool gridform_SurfInst_exists(gridform_SurfInst instance);
/* Creation order of instances; 0 for a missing instance. */
GRIDFORM_API uint32_t gridform_SurfInst_index(gridform_SurfInst instance);

/* ------------------------------------------------------------------ locks */

/* mode 0 read, 1 write; 0 for a missing instance or another mode.
   A read lock pins the instance. A write lock makes a new instance of the
   same chain at once (a working copy of the locked one): gridform_ChainLock_surfInst
   answers it from the start, its edit operation (gridform_ChainLock_getOp)
   changes it, and gridform_SurfManip_finalize makes it the chain's newest,
   immutable instance. A write lock destroyed before finalize discards the
   edit: its instance then no longer exists. Chains without surface give
   write locks without edit operation. */
GRIDFORM_API gridform_ChainLock gridform_acquireChainLock(gridform_SurfInst instance, int32_t mode);
GRIDFORM_API void gridform_destroyChainLock(gridform_ChainLock lock);
/* The locked surface (borrowed, valid while the lock lives); 0 for a null lock
   or a chain without surface. */
GRIDFORM_API gridform_RIvidavSurface gridform_ChainLock_surface(gridform_ChainLock lock);
/* The instance under the lock (borrowed); for a write lock the new instance. */
GRIDFORM_API gridform_SurfInst gridform_ChainLock_surfInst(gridform_ChainLock lock);
/* The edit operation of a write lock (slot 0 only), else 0. */
GRIDFORM_API gridform_SurfManip gridform_ChainLock_getOp(gridform_ChainLock lock, int32_t slot);
/* The instance the lock's edits start from (borrowed): the locked instance
   unless set otherwise. */
GRIDFORM_API gridform_SurfInst gridform_ChainLock_originalSurfInst(gridform_ChainLock lock);
GRIDFORM_API void gridform_ChainLock_setOriginalSurfInst(gridform_ChainLock lock, gridform_SurfInst instance);
/* The starting geometry of the lock's edits, to link a second lock to it. */
GRIDFORM_API gridform_GeomInst gridform_ChainLock_originalGeomInst(gridform_ChainLock lock);
GRIDFORM_API void gridform_ChainLock_setOriginalRef(gridform_ChainLock lock, gridform_GeomInst geometry);

/* ---------------------------------------------------------------- edits */

/* Crease (full true) or uncrease (full false) the listed edges / vertices
   (int32 index elements). Answers 1, 23 for an empty list, or a failure
   (GRIDFORM_ERR_NO_ELEMENT: nothing is changed). Each element whose state
   changes counts as one change of the edit. */
GRIDFORM_API uint8_t gridform_FnCrease_creaseSym_EdgeSet(gridform_SurfManip op, const gridform_Container* edges, bool full);
GRIDFORM_API uint8_t gridform_FnCrease_creaseSym_VertSet(gridform_SurfManip op, const gridform_Container* vertices, bool full);
/* Repair for hand-out: merges coincident control points whose faces stay valid
   (the lower index survives; merged-away vertices and edges no longer exist,
   numbering is kept, creases carry over), then orients faces consistently
   (a reversed face runs c0, c(n-1), ..., c1; its corners and edges keep their
   numbering, so gridform_getFaceEdges still answers edge j from corner j to
   j+1 as constructed). Each merge and each reversal counts as one change.
   Answers 1 or a failure. */
GRIDFORM_API uint8_t gridform_FnRepair_prepareForDocument(gridform_SurfManip op);
/* Ends the edit: the lock's instance becomes the chain's newest. Answers 1,
   or GRIDFORM_ERR_EDIT_CLOSED when called twice. */
GRIDFORM_API uint8_t gridform_SurfManip_finalize(gridform_SurfManip op);
/* Number of changes the edit made so far. */
GRIDFORM_API uint32_t gridform_SurfManip_getManipCount(gridform_SurfManip op);

/* ---------------------------------------------------- surface references */

/* Reference to the whole surface held by a client holder (the address of a
   SurfInst, e.g. of a client surface object whose only field is its instance).
   The reference keeps the address: the holder must outlive it. Updates rewrite
   the holder in place (releasing the old instance, counting the new). */
GRIDFORM_API gridform_SurfRef gridform_createSurfRef_Surface(gridform_SurfInst* holder);
/* Reference to topology elements (pair of gridform_TopoElementData). The
   elements are copied (instances counted by the reference), so the client's
   container may end right after. Kind 3 when all are vertices, 0 when all are
   edges, else 5. */
GRIDFORM_API gridform_SurfRef gridform_createSurfRef_Topo(const gridform_Container* elements);
GRIDFORM_API gridform_SurfRef gridform_copySurfRef(gridform_SurfRef ref);
GRIDFORM_API void gridform_destroySurfRef(gridform_SurfRef ref);
/* Empties the reference: elements released, holder forgotten, read access ended. */
GRIDFORM_API void gridform_SurfRef_clear(gridform_SurfRef ref);
/* GRIDFORM_REF_* kind; -1 for a null or unknown reference. */
GRIDFORM_API int32_t gridform_SurfRef_type(gridform_SurfRef ref);
/* The reference's own element array (null for whole-surface and reader
   references and for empty references). */
GRIDFORM_API const void* gridform_SurfRef_data(gridform_SurfRef ref);
/* Whether the reference names *instance (holder, reader or an element). */
GRIDFORM_API bool gridform_SurfRef_hasSurface(gridform_SurfRef ref, const gridform_SurfInst* instance);
/* The reference's element container as a pair over a library-side table
   ({0, null} for references without elements). Elements are
   gridform_TopoElementData (kinds 0, 3, 5) or gridform_SurfPosElement (6, 7). */
GRIDFORM_API gridform_Container gridform_SurfRef_opaqueContainer(gridform_SurfRef ref);
GRIDFORM_API gridform_Container gridform_SurfRef_mutable_opaqueContainer(gridform_SurfRef ref);
/* Ends the read access of a reader reference; other kinds are unaffected. */
GRIDFORM_API void gridform_SurfRef_releaseReader(gridform_SurfRef ref);
/* Brings the reference forward along the records (pair of
   gridform_InstanceRecordData): every instance it names follows from -> to
   repeatedly; topology indices follow the merges of the edits in between.
   Idempotent. Answers 1 when something changed, 23 when nothing did, or a failure. */
GRIDFORM_API uint8_t gridform_SurfRef_runUpdates(gridform_SurfRef ref, const gridform_Container* records);

/* Position update: *instance follows the records; every position (pair of
   gridform_SurfPos, rewritten in place) is carried to the new instance (faces
   reversed in between swap u and v). Answers 1, 23 when the instance did not
   move, 74 for a missing instance, GRIDFORM_ERR_NO_ELEMENT when a position's
   face is missing on the new instance (positions then left as they were). */
GRIDFORM_API uint8_t gridform_updatePos(const gridform_Container* positions, gridform_SurfInst* instance,
    const gridform_Container* records);
/* As gridform_updatePos, and the spokes (pair of uint32, rewritten in place)
   follow reversed faces: spoke s of an n-gon becomes (n - s) mod n. */
GRIDFORM_API uint8_t gridform_updateOrients(const gridform_Container* positions, const gridform_Container* spokes,
    gridform_SurfInst* instance, const gridform_Container* records);
/* *instance follows the records. Answers 1 when it moved, 23 when not, 74 when missing. */
GRIDFORM_API uint8_t gridform_updateSurface(gridform_SurfInst* instance, const gridform_Container* records);
/* The element's spoke reduced to its face's corner count on the surface;
   unchanged when the face is missing. */
GRIDFORM_API uint32_t gridform_SurfOrient_ngonSpoke(const gridform_SurfPosElement* element, uint32_t spoke,
    gridform_RIvidavSurface surface);

/* --------------------------------------------------- process-wide objects */

/* A display comb (density -1: automatic; scale). Single owner. */
GRIDFORM_API gridform_Comb gridform_createComb(int32_t density, double scale);
GRIDFORM_API void gridform_destroyComb(gridform_Comb comb);
/* Releases a control-net instance; 0 is accepted. */
GRIDFORM_API void gridform_CNetInst_decRefCount(gridform_CNetInst net);

/* ------------------------------------------------------------------ debug */

/* Text sink of the debug streams; its answer is not used. The library also
   writes its own diagnostics (rejected input) to the log sink. */
typedef int (*gfdebug_TextCallback)(const char* text);
/* The installed sinks (see gridform/testing.h), null when none. */
GRIDFORM_API gfdebug_TextCallback gfdebug_DebugStream_getLogCallback(void);
GRIDFORM_API gfdebug_TextCallback gfdebug_DebugStream_getOutCallback(void);

#ifdef __cplusplus
}
#endif

#endif
