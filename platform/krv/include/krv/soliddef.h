#pragma once
// The lightweight solid definition (KRV::soliddef): abstract body, face, loop, coedge,
// edge, vertex, point, curve and surface classes that a host implements over its own
// data, so that the kernel can facet or copy a boundary model without owning it.
//
// The host owns every object; the kernel only reads them through these interfaces and
// never deletes one. Operations marked "kernel's own" have their implementation here
// (src/topology/soliddef.cpp); a host may override the virtual ones.
//
// Senses: an edge's sense is true when it runs against its curve; a coedge's sense is
// true when it runs against its edge; a face's sense is true when its outward normal is
// opposite to its surface's normal. Edge intervals are in the edge's own direction
// (negated curve parameters for a reversed edge, the kernel convention).

#include "krv/values.h"

class curve;
class surface;

namespace KRV::soliddef {

class sbody;
class sface;
class sloop;
class scoedge;
class sedge;
class svertex;
class spoint;
class scurve;
class ssurface;

// Codes answered by the kernel's own type(); a host class that derives directly from
// stopology (a lump, a shell) answers its own code (0).
enum stype : int {
    stype_none = 0,
    stype_body = 1,
    stype_face = 2,
    stype_loop = 3,
    stype_coedge = 4,
    stype_edge = 5,
    stype_vertex = 6,
    stype_point = 7,
    stype_curve = 8,
    stype_surface = 9,
};

// Base of every topological object of a solid definition.
class stopology {
public:
    virtual ~stopology();
    // The host's pointer for this object (its source data).
    virtual void* user_ptr() const = 0;
    // Kernel's own: the box of the vertex points this object reaches (empty when none).
    virtual KRV::box get_box() const;
    // The object this one belongs to (a face's body, a loop's face ...), or null.
    virtual stopology* owner() const = 0;
    virtual int type() const = 0;
};

// Base of the geometry objects (curves and surfaces).
class sgeometry {
public:
    virtual ~sgeometry();
    virtual void* user_ptr() const = 0;
    virtual int type() const = 0;
};

// A curve: the kernel curve it carries and a kind code for the faceter (0 straight,
// 1 ellipse, 2 any other).
class scurve : public sgeometry {
public:
    int type() const override;  // kernel's own: stype_curve
    virtual ::curve* geometry() const = 0;
    virtual int kind() const = 0;
};

// A surface: the kernel surface and a kind code (0 plane, 1 sphere, 2 cone, 3 torus,
// 4 any other).
class ssurface : public sgeometry {
public:
    int type() const override;  // kernel's own: stype_surface
    virtual ::surface* geometry() const = 0;
    virtual int kind() const = 0;
};

// A point: three coordinates in kernel units.
class spoint {
public:
    virtual ~spoint();
    virtual void* user_ptr() const = 0;
    virtual int type() const;  // kernel's own: stype_point
    virtual double const* position() const = 0;
};

class sbody : public stopology {
public:
    int type() const override;  // kernel's own: stype_body
    // The faces: count and a pointer to the first of `count` face pointers.
    virtual void faces(int& count, sface* const*& first) const = 0;
    KRV::box get_box() const override;
};

class sface : public stopology {
public:
    int type() const override;  // kernel's own: stype_face
    virtual void loops(int& count, sloop* const*& first) const = 0;
    virtual bool sense() const = 0;
    virtual ssurface* surface() const = 0;
    virtual sbody* body() const = 0;
    // Kernel's own: the surface's parameter range (empty without surface).
    virtual KRV::par_box get_uv_box() const;
    KRV::box get_box() const override;
};

class sloop : public stopology {
public:
    int type() const override;  // kernel's own: stype_loop
    virtual void coedges(int& count, scoedge* const*& first) const = 0;
    virtual sface* face() const = 0;
    KRV::box get_box() const override;
};

class scoedge : public stopology {
public:
    int type() const override;  // kernel's own: stype_coedge
    virtual scoedge* partner() const = 0;
    virtual scoedge* next() const = 0;
    virtual scoedge* previous() const = 0;
    virtual sedge* edge() const = 0;
    virtual sloop* loop() const = 0;
    virtual bool sense() const = 0;
    // Kernel's own: the coedge's first and last vertex, from its edge and sense (null
    // without edge).
    svertex* start() const;
    svertex* end() const;
    KRV::box get_box() const override;
};

class sedge : public stopology {
public:
    int type() const override;  // kernel's own: stype_edge
    virtual svertex* start() const = 0;
    virtual svertex* end() const = 0;
    virtual double tolerance() const = 0;
    virtual KRV::interval interval() const = 0;
    virtual bool sense() const = 0;
    virtual scurve* curve() const = 0;
    // A coedge on this edge (the last one recorded), or null.
    virtual scoedge* coedge() const = 0;
    KRV::box get_box() const override;
};

class svertex : public stopology {
public:
    int type() const override;  // kernel's own: stype_vertex
    virtual spoint* point() const = 0;
    virtual double tolerance() const = 0;
    KRV::box get_box() const override;
};

}  // namespace KRV::soliddef
