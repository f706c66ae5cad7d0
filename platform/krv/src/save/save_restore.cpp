// ZKI_SAVE and ZKI_RESTORE: the kernel's container format over BinaryFile (layout in
// krv/save_restore.h), geometry through the engine's shape formats.
#include <algorithm>
#include <memory>
#include <sstream>

#include <BRepBuilderAPI_MakeEdge.hxx>
#include <BRepTools.hxx>
#include <BRep_Builder.hxx>
#include <BRep_Tool.hxx>
#include <BinTools.hxx>
#include <Standard_Failure.hxx>
#include <TopExp.hxx>
#include <TopTools_IndexedMapOfShape.hxx>
#include <TopoDS.hxx>
#include <TopoDS_Compound.hxx>
#include <TopoDS_Edge.hxx>
#include <TopoDS_Iterator.hxx>

#include "bridge/bridge.h"
#include "geometry/geometry_impl.h"
#include "krv/entity.h"
#include "krv/errors.h"
#include "krv/geometry.h"
#include "krv/modeler.h"
#include "krv/save_restore.h"
#include "krv/testing.h"
#include "krv/topology.h"
#include "save/save_internal.h"

namespace {

using KRV::detail::memory_file;

// Lower bound for the major version, both when one is chosen for saving and when a file is
// restored.
constexpr int kFirstSupportedVersion = 200;
// This limit and the next three cap the lengths and counts taken from a file, so a wrong number is
// refused before the data behind it is read.
constexpr std::size_t kMaxHeaderText = 256;
constexpr std::size_t kMaxPayload = std::size_t(1) << 31;
constexpr std::size_t kMaxAttributeText = std::size_t(1) << 20;
constexpr std::int64_t kMaxCount = 1 << 24;
enum root_kind : std::int64_t { root_body = 1, root_edge = 2 };

// Mixes in one byte after the other, wrapping at 64 bits, so the order of the bytes counts. The
// saver and the restorer must use the same constants, or files already written no longer match.
// The loop takes unsigned char so that the result does not depend on the sign of plain char.
std::uint64_t checksum(std::string const& bytes) {
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// ---- attributes ------------------------------------------------------------------

void write_attributes(BinaryFile& out, KRV::attribute_set const& a) {
    // Each list is preceded by its count. read_attributes takes the fields in the same order, so
    // the two functions have to change together.
    out.write_integer(static_cast<std::int64_t>(a.dxids.size()));
    for (DXID_DATA const& d : a.dxids) {
        // Bit 1 stands for a name and bit 2 for an id, so 3 means both. The flags tell an unset
        // text from an empty one; both texts are written in either case, which keeps the layout
        // fixed.
        out.write_integer((d.has_dx_name() ? 1 : 0) | (d.has_dx_id() ? 2 : 0));
        out.write_text(d.dx_name());
        out.write_text(d.dx_id());
    }
    out.write_integer(static_cast<std::int64_t>(a.named.size()));
    for (KRV::named_attribute const& n : a.named) {
        out.write_text(n.name);
        out.write_text(n.value);
        out.write_integer(n.split);
        out.write_integer(n.merge);
        out.write_integer(n.trans);
        out.write_integer(n.copy);
    }
}

bool read_count(BinaryFile& in, std::int64_t& n) { return in.read_integer(n) && n >= 0 && n <= kMaxCount; }

// Accepts 0 to 2 only, before the value is cast to one of the action enums.
bool read_action(BinaryFile& in, int& v) {
    std::int64_t x;
    if (!in.read_integer(x) || x < 0 || x > 2) return false;
    v = static_cast<int>(x);
    return true;
}

// On failure the set may already hold some of the attributes; parse_payload then gives up the
// whole record.
bool read_attributes(BinaryFile& in, KRV::attribute_set& a) {
    std::int64_t n;
    if (!read_count(in, n)) return false;
    for (std::int64_t i = 0; i < n; ++i) {
        std::int64_t flags;
        std::string name, id;
        if (!in.read_integer(flags) || flags < 0 || flags > 3 || !in.read_text(name, kMaxAttributeText) ||
            !in.read_text(id, kMaxAttributeText))
            return false;
        DXID_DATA d;
        // A text is set only if its flag is there, so an unset name does not come back as an empty
        // one.
        if (flags & 1) d.set_dx_name(name.c_str());
        if (flags & 2) d.set_dx_id(id.c_str());
        a.dxids.push_back(d);
    }
    if (!read_count(in, n)) return false;
    for (std::int64_t i = 0; i < n; ++i) {
        KRV::named_attribute att;
        int s, m, t, c;
        if (!in.read_text(att.name, kMaxAttributeText) || !in.read_text(att.value, kMaxAttributeText) ||
            !read_action(in, s) || !read_action(in, m) || !read_action(in, t) || !read_action(in, c))
            return false;
        att.split = static_cast<KRV::ga_split_action>(s);
        att.merge = static_cast<KRV::ga_merge_action>(m);
        att.trans = static_cast<KRV::ga_trans_action>(t);
        att.copy = static_cast<KRV::ga_copy_action>(c);
        a.named.push_back(std::move(att));
    }
    return true;
}

// The entity kinds whose attributes travel keyed by a shape.
enum entity_kind : std::int64_t { k_body = 1, k_lump, k_shell, k_face, k_loop, k_wire, k_edge, k_vertex, k_coedge };

// The values are stored in files, so their numbering must stay. Other entities give 0, and
// save_entities writes no record for them.
entity_kind kind_of(ENTITY const* e) {
    if (dynamic_cast<BODY const*>(e)) return k_body;
    if (dynamic_cast<LUMP const*>(e)) return k_lump;
    if (dynamic_cast<SHELL const*>(e)) return k_shell;
    if (dynamic_cast<FACE const*>(e)) return k_face;
    if (dynamic_cast<LOOP const*>(e)) return k_loop;
    if (dynamic_cast<WIRE const*>(e)) return k_wire;
    if (dynamic_cast<EDGE const*>(e)) return k_edge;
    if (dynamic_cast<VERTEX const*>(e)) return k_vertex;
    if (dynamic_cast<COEDGE const*>(e)) return k_coedge;
    return entity_kind(0);
}

// An attribute carrier of the kind, outside every stream (deleted after the restore).
ENTITY* carrier(entity_kind k) {
    ENTITY* e = nullptr;
    // An unknown kind leaves the pointer null; parse_payload lets only the listed kinds through to
    // build().
    switch (k) {
        case k_body: e = new BODY(); break;
        case k_lump: e = new LUMP(); break;
        case k_shell: e = new SHELL(); break;
        case k_face: e = new FACE(); break;
        case k_loop: e = new LOOP(); break;
        case k_wire: e = new WIRE(); break;
        case k_edge: e = new EDGE(); break;
        case k_vertex: e = new VERTEX(); break;
        case k_coedge: e = new COEDGE(); break;
    }
    if (e) e->make_free_standing();
    return e;
}

// One attribute record: the entity's kind, its shape's index in the map of all
// shapes, and for a coedge the index of its face or wire and its direction there.
struct attribute_record {
    // Kind and shape are set for each record that is written. Shape indices start at 1, and 0
    // means the shape was not found.
    std::int64_t kind = 0;
    std::int64_t shape = 0;
    // Owner and direction stay 0 for anything but a coedge.
    std::int64_t owner = 0;
    std::int64_t reversed = 0;
    KRV::attribute_set attributes;
};

bool reversed_in(TopoDS_Shape const& owner, TopoDS_Shape const& edge) {
    // The direction is relative to the owner: a reversed edge in a reversed face counts as
    // forward, and only unlike orientations count as reversed. build() relies on this when it sets
    // the owner to forward.
    return (edge.Orientation() == TopAbs_REVERSED) != (owner.Orientation() == TopAbs_REVERSED);
}

// ---- roots -----------------------------------------------------------------------

void write_transform(BinaryFile& out, KRV::transf const* t) {
    // A leading 1 or 0 tells whether a transform follows. Then come thirteen reals, nine for the
    // matrix by rows, three for the translation and one for the scale, and last the flags.
    out.write_integer(t ? 1 : 0);
    if (!t) return;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) out.write_real(t->affine().element(i, j));
    for (int j = 0; j < 3; ++j) out.write_real(t->translation().coordinate(j));
    out.write_real(t->scaling());
    // Rotation counts 1, reflection 2 and shear 4, so 5 stands for a transform with rotation and
    // shear.
    out.write_integer((t->rotate() ? 1 : 0) | (t->reflect() ? 2 : 0) | (t->shear() ? 4 : 0));
}

bool read_transform(BinaryFile& in, std::optional<KRV::transf>& t) {
    std::int64_t has;
    if (!in.read_integer(has) || (has != 0 && has != 1)) return false;
    if (!has) return true;
    // Filled in the order of write_transform: 0 to 8 are the matrix rows, 9 to 11 the translation
    // and 12 the scale.
    double v[13];
    for (double& x : v)
        if (!in.read_real(x)) return false;
    std::int64_t flags;
    if (!in.read_integer(flags) || flags < 0 || flags > 7) return false;
    KRV::matrix m(KRV::vector(v[0], v[1], v[2]), KRV::vector(v[3], v[4], v[5]), KRV::vector(v[6], v[7], v[8]));
    t.emplace(m, KRV::vector(v[9], v[10], v[11]), v[12], flags & 1, flags & 2, flags & 4);
    return true;
}

// A free edge's kernel data beside its engine edge.
struct edge_record {
    bool negated = false;
    std::optional<KRV::interval> limits;
    std::optional<KRV::interval> bounds;
    bool reversed = false;
    double tolerance = 0.0;
};

void write_interval(BinaryFile& out, std::optional<KRV::interval> const& i) {
    // The presence mark keeps an interval that was not set apart from one that is set but
    // infinite.
    out.write_integer(i ? 1 : 0);
    if (!i) return;
    out.write_integer(i->type());
    out.write_real(i->start_pt());
    out.write_real(i->end_pt());
}

bool read_interval(BinaryFile& in, std::optional<KRV::interval>& i) {
    std::int64_t has;
    if (!in.read_integer(has) || (has != 0 && has != 1)) return false;
    if (!has) return true;
    std::int64_t type;
    double a, b;
    // Written as !(a <= b), the test also refuses a NaN bound. It applies to finite intervals
    // only, because the others do not use both ends.
    if (!in.read_integer(type) || type < KRV::interval_finite || type > KRV::interval_infinite || !in.read_real(a) ||
        !in.read_real(b) || (type == KRV::interval_finite && !(a <= b)))
        return false;
    i.emplace(static_cast<KRV::interval_type>(type), a, b);
    return true;
}

// ---- saving ----------------------------------------------------------------------

struct save_job {
    // The payload is complete in memory before the header is written, since the header holds its
    // checksum.
    memory_file payload;
    // Holds one child for each saved entity, in list order; build() pairs children and roots by
    // that order.
    TopoDS_Compound geometry;
    std::vector<attribute_record> records;
};

outcome engine_edge(EDGE const* e, TopoDS_Shape& out) {
    curve const* c = e->geometry();
    if (!c || c->data().geom.IsNull()) return outcome(KRV::err::bad_geometry);
    KRV::interval b = e->bounds();
    // An engine edge needs two finite ends, so an edge on an unbounded curve without bounds of its
    // own cannot be saved.
    if (!b.finite()) return outcome(KRV::err::bad_argument);
    double u1 = c->data().to_engine(b.start_pt()), u2 = c->data().to_engine(b.end_pt());
    // A curve that runs against its engine geometry maps to falling parameters, say 4 and 1, while
    // the engine wants them rising. No direction is lost, because save_entities stores the negated
    // flag and the bounds separately.
    if (u1 > u2) std::swap(u1, u2);
    BRepBuilderAPI_MakeEdge make(c->data().geom, u1, u2);
    if (!make.IsDone()) return outcome(KRV::err::bad_geometry);
    out = make.Edge();
    return {};
}

// Builds the payload in the order parse_payload reads it: root count, data of each root, record
// count, attribute records and the engine geometry last. Only bodies and edges can be roots. On an
// error the job is left partly filled and execute_save drops it.
outcome save_entities(ENTITY_LIST& list, bool text, save_job& job) {
    job.payload.set_text_mode(text);
    BRep_Builder builder;
    builder.MakeCompound(job.geometry);
    std::vector<std::pair<ENTITY const*, TopoDS_Shape>> placed;  // entity -> shape, per root
    std::vector<KRV::bridge::materialised> bodies;
    // Reserving a place for each root keeps the materialised bodies from being moved while the
    // vector fills.
    bodies.reserve(static_cast<std::size_t>(list.count()));
    job.payload.write_integer(list.count());
    for (ENTITY* e : list) {
        if (!KRV::is_alive(e)) return outcome(KRV::err::entity_not_found);
        if (auto b = dynamic_cast<BODY*>(e)) {
            bodies.emplace_back();
            outcome o = KRV::bridge::materialise(b, bodies.back(), false);
            if (!o.ok()) return o;
            builder.Add(job.geometry, bodies.back().shape);
            job.payload.write_integer(root_body);
            write_transform(job.payload, b->transform());
        } else if (auto ed = dynamic_cast<EDGE*>(e)) {
            TopoDS_Shape s;
            outcome o = engine_edge(ed, s);
            if (!o.ok()) return o;
            builder.Add(job.geometry, s);
            // Remembered for later: attribute records need shape indices, which exist only once
            // the compound is complete.
            placed.emplace_back(ed, s);
            curve const* c = ed->geometry();
            job.payload.write_integer(root_edge);
            job.payload.write_integer(c->data().negated ? 1 : 0);
            write_interval(job.payload, c->data().limits);
            // Bounds are written only if the edge has its own, so an edge without them is restored
            // without them.
            write_interval(job.payload, ed->has_bounds() ? std::optional<KRV::interval>(ed->bounds()) : std::nullopt);
            job.payload.write_integer(ed->reversed() ? 1 : 0);
            job.payload.write_real(ed->tolerance());
        } else {
            return outcome(KRV::err::wrong_entity_type);
        }
    }
    // Attributes by their shapes' places in the whole geometry (found the same way
    // in the geometry read back).
    TopTools_IndexedMapOfShape all;
    TopExp::MapShapes(job.geometry, all);
    auto add_record = [&](ENTITY const* e, TopoDS_Shape const& s, TopoDS_Shape const* owner) {
        // An entity without attributes gets no record, which keeps the payload to what has to
        // travel.
        if (e->attributes().empty()) return;
        attribute_record r;
        r.kind = kind_of(e);
        // FindIndex returns 0 for a shape that is not in the compound; such a record is dropped
        // below, as there would be nothing to attach it to.
        r.shape = all.FindIndex(s);
        if (owner) {
            r.owner = all.FindIndex(*owner);
            r.reversed = reversed_in(*owner, s) ? 1 : 0;
            if (!r.owner) return;
        }
        if (!r.kind || !r.shape) return;
        r.attributes = e->attributes();
        job.records.push_back(std::move(r));
    };
    for (auto const& [e, s] : placed) add_record(e, s, nullptr);
    for (KRV::bridge::materialised const& m : bodies) {
        std::vector<std::pair<ENTITY const*, TopoDS_Shape const*>> order;
        for (auto const& [e, s] : m.shape_of) order.emplace_back(e, &s);
        // Sorting by object id makes the order of the records independent of the order in which
        // shape_of is walked.
        std::sort(order.begin(), order.end(),
                  [](auto const& a, auto const& b) { return a.first->object_id() < b.first->object_id(); });
        for (auto const& [e, s] : order) {
            if (auto c = dynamic_cast<COEDGE const*>(e)) {
                // An edge shared by two faces has one shape but two coedges, so the edge's index
                // alone does not name a coedge. The face of its loop, or else its wire, together
                // with the direction there tells the uses apart. A coedge without such an owner
                // gets no record.
                ENTITY const* owner_entity = c->loop() ? static_cast<ENTITY const*>(c->loop()->face())
                                                       : static_cast<ENTITY const*>(c->wire());
                TopoDS_Shape const* owner = owner_entity ? m.find(owner_entity) : nullptr;
                if (owner) add_record(e, *s, owner);
            } else {
                add_record(e, *s, nullptr);
            }
        }
    }
    // Taken after the filtering in add_record, so the count matches the records that follow.
    job.payload.write_integer(static_cast<std::int64_t>(job.records.size()));
    for (attribute_record const& r : job.records) {
        job.payload.write_integer(r.kind);
        job.payload.write_integer(r.shape);
        job.payload.write_integer(r.owner);
        job.payload.write_integer(r.reversed);
        write_attributes(job.payload, r.attributes);
    }
    std::ostringstream engine;
    try {
        // The engine format follows the container's mode; parse_payload chooses its reader by the
        // same flag.
        if (text)
            BRepTools::Write(job.geometry, engine);
        else
            BinTools::Write(job.geometry, engine);
    } catch (Standard_Failure const&) {
        return outcome(KRV::err::save_failed);
    }
    // A stream can fail without an exception, so its state is tested as well.
    if (!engine) return outcome(KRV::err::save_failed);
    job.payload.write_text(engine.str());
    return {};
}

// Writes the four mark bytes, the product text, scale, version and checksum, then the payload as
// one text with its length. execute_restore reads the same fields in the same order.
void write_container(BinaryFile& out, bool text, std::string const& product, double scale, int major, int minor,
                     int point, std::string const& payload) {
    // The fourth byte tells the reader which mode to use and so must come before anything that
    // depends on the mode.
    out.write_raw(text ? "KRVT" : "KRVB", 4);
    out.set_text_mode(text);
    // read_token skips line breaks before a token, so this one and the one before the payload do
    // not disturb reading.
    if (text) out.write_raw("\n", 1);
    out.write_text(product);
    out.write_real(scale);
    out.write_integer(major);
    out.write_integer(minor);
    out.write_integer(point);
    // The cast keeps all 64 bits, so the number may show as negative in text form; the restorer
    // casts it back before comparing.
    out.write_integer(static_cast<std::int64_t>(checksum(payload)));
    if (text) out.write_raw("\n", 1);
    out.write_text(payload);
}

}  // namespace

struct ZKI_SAVE::impl {
    BinaryFile* stream = nullptr;
    FILE* file = nullptr;
    bool text = false;
    std::string product;
    double scale = 10.0;
    int major = 0, minor = 0, point = 0;
};

ZKI_SAVE::ZKI_SAVE(BinaryFile* file, char const* product_id, double scale, int major, int minor, int point, bool)
    : impl_(new impl) {
    KRV_NOTE("ZKI_SAVE::ZKI_SAVE", product_id ? product_id : "", scale, major, minor, point);
    // Only one of stream and file is set by a constructor. With a stream the text flag stays
    // false, and the container is written in binary.
    impl_->stream = file;
    impl_->product = product_id ? product_id : "";
    impl_->scale = scale;
    impl_->major = major;
    impl_->minor = minor;
    impl_->point = point;
}

ZKI_SAVE::ZKI_SAVE(FILE* file, bool as_text, char const* product_id, double scale, int major, int minor, int point,
                   bool)
    : impl_(new impl) {
    KRV_NOTE("ZKI_SAVE::ZKI_SAVE", as_text, product_id ? product_id : "", scale, major, minor, point);
    impl_->file = file;
    impl_->text = as_text;
    impl_->product = product_id ? product_id : "";
    impl_->scale = scale;
    // A major version of 0 means the modeler's current one.
    impl_->major = major ? major : KRV::get_major_version();
    impl_->minor = minor;
    impl_->point = point;
}

ZKI_SAVE::~ZKI_SAVE() { delete impl_; }

bool ZKI_SAVE::valid_save_file_version(int major, int point) {
    KRV_NOTE("ZKI_SAVE::valid_save_file_version", major, point);
    // Accepts major versions from the oldest supported one up to the modeler's own, and no point
    // release.
    return point == 0 && major >= kFirstSupportedVersion && major <= KRV::get_major_version();
}

outcome ZKI_SAVE::set_file_version(int major, int minor) {
    KRV_ENTRY("ZKI_SAVE::set_file_version", major, minor);
    // A refused version leaves the one set before in place.
    if (!valid_save_file_version(major, 0)) return outcome(KRV::err::restore_version);
    impl_->major = major;
    impl_->minor = minor;
    return {};
}

outcome ZKI_SAVE::execute_save(ENTITY_LIST& list) {
    KRV_ENTRY("ZKI_SAVE::execute_save", list.count());
    if (!impl_->stream && !impl_->file) return outcome(KRV::err::null_argument);
    if (list.empty()) return outcome(KRV::err::bad_argument);
    save_job job;
    // All entities go into memory first, so an entity that cannot be saved is reported before a
    // byte reaches the output.
    outcome o = save_entities(list, impl_->text, job);
    if (!o.ok()) return o;
    if (impl_->stream) {
        write_container(*impl_->stream, false, impl_->product, impl_->scale, impl_->major, impl_->minor, impl_->point,
                        job.payload.data());
        return {};
    }
    KRV::detail::std_file f(impl_->file);
    write_container(f, impl_->text, impl_->product, impl_->scale, impl_->major, impl_->minor, impl_->point,
                    job.payload.data());
    // Flushing brings out errors of data still held in the C buffer, such as a full disk. The file
    // stays open and remains the caller's to close.
    if (f.failed() || std::fflush(impl_->file) != 0) return outcome(KRV::err::save_failed);
    return {};
}

// ---- restoring -------------------------------------------------------------------

namespace {

// All that the payload says, read before a single entity is made. A root uses either its transform
// or its edge data, depending on its kind.
struct parsed {
    struct root {
        std::int64_t kind = 0;
        std::optional<KRV::transf> transform;
        edge_record edge;
    };
    std::vector<root> roots;
    std::vector<attribute_record> records;
    TopoDS_Shape geometry;
};

outcome parse_payload(std::string data, bool text, parsed& out) {
    memory_file in(std::move(data));
    in.set_text_mode(text);
    std::int64_t n;
    // A count of 0 is refused, in line with execute_save, which does not save an empty list.
    if (!read_count(in, n) || n == 0) return outcome(KRV::err::restore_bad_data);
    for (std::int64_t i = 0; i < n; ++i) {
        parsed::root r;
        if (!in.read_integer(r.kind)) return outcome(KRV::err::restore_bad_data);
        if (r.kind == root_body) {
            if (!read_transform(in, r.transform)) return outcome(KRV::err::restore_bad_data);
        } else if (r.kind == root_edge) {
            std::int64_t neg, rev;
            if (!in.read_integer(neg) || !read_interval(in, r.edge.limits) || !read_interval(in, r.edge.bounds) ||
                !in.read_integer(rev) || !in.read_real(r.edge.tolerance))
                return outcome(KRV::err::restore_bad_data);
            r.edge.negated = neg != 0;
            r.edge.reversed = rev != 0;
        } else {
            return outcome(KRV::err::restore_bad_data);
        }
        out.roots.push_back(std::move(r));
    }
    if (!read_count(in, n)) return outcome(KRV::err::restore_bad_data);
    for (std::int64_t i = 0; i < n; ++i) {
        attribute_record r;
        // The kind can be checked at once, but the shape and owner indices only against the
        // geometry, which comes last in the payload; build() does that.
        if (!in.read_integer(r.kind) || r.kind < k_body || r.kind > k_coedge || !in.read_integer(r.shape) ||
            !in.read_integer(r.owner) || !in.read_integer(r.reversed) || !read_attributes(in, r.attributes))
            return outcome(KRV::err::restore_bad_data);
        out.records.push_back(std::move(r));
    }
    std::string engine;
    if (!in.read_text(engine, kMaxPayload)) return outcome(KRV::err::restore_bad_data);
    std::istringstream stream(engine);
    try {
        if (text)
            BRepTools::Read(out.geometry, stream, BRep_Builder());
        else
            BinTools::Read(out.geometry, stream);
    } catch (Standard_Failure const&) {
        return outcome(KRV::err::restore_bad_data);
    }
    // The outermost shape has to be a compound, because build() takes its direct children as the
    // saved roots.
    if (out.geometry.IsNull() || out.geometry.ShapeType() != TopAbs_COMPOUND) return outcome(KRV::err::restore_bad_data);
    return {};
}

// Deletes the attribute carriers of a restore.
struct carriers {
    std::vector<ENTITY*> items;
    // Runs on each way out of build(), error returns included, so the carriers never outlive the
    // restore.
    ~carriers() {
        for (ENTITY* e : items) delete e;
    }
};

// Makes an edge from the engine's curve and the kernel data stored beside it; its vertices are
// computed anew from the ends of its bounds.
outcome make_edge(TopoDS_Shape const& s, parsed::root const& r, ENTITY*& out) {
    if (s.ShapeType() != TopAbs_EDGE) return outcome(KRV::err::restore_bad_data);
    double f, l;
    Handle(Geom_Curve) g = BRep_Tool::Curve(TopoDS::Edge(s), f, l);
    if (g.IsNull()) return outcome(KRV::err::restore_bad_data);
    curve* c = KRV::detail::new_curve(g, r.edge.negated, false);
    if (!c) return outcome(KRV::err::restore_bad_data);
    // Set before bounds() is asked for, as an edge without its own bounds takes its range from the
    // curve.
    if (r.edge.limits) c->data().limits = r.edge.limits;
    auto* e = new EDGE();
    e->set_geometry(c);
    if (r.edge.bounds) e->set_bounds(*r.edge.bounds);
    KRV::interval range = e->bounds();
    KRV::position p0, p1;
    // Both end points are evaluated before a vertex exists, so on failure only the edge and its
    // curve have to be deleted.
    if (!range.finite() || KRV::curve_const_xs(c).evaluate(range.start_pt(), p0) < 0 ||
        KRV::curve_const_xs(c).evaluate(range.end_pt(), p1) < 0) {
        delete e;
        delete c;
        return outcome(KRV::err::restore_bad_data);
    }
    auto* v0 = new VERTEX(p0);
    e->set_start(v0);
    // On a closed edge, such as a full circle, the engine has the same vertex at both ends; the
    // restored edge then shares one vertex too and does not get two at the same point.
    if (TopExp::FirstVertex(TopoDS::Edge(s)).IsSame(TopExp::LastVertex(TopoDS::Edge(s))))
        e->set_end(v0);
    else
        e->set_end(new VERTEX(p1));
    e->set_reversed(r.edge.reversed);
    e->set_tolerance(r.edge.tolerance);
    out = e;
    return {};
}

// Turns the parsed data into entities in two steps: attributes are first put on carrier entities
// tied to shapes, then each root is rebuilt and takes over what belongs to its shapes. The list is
// touched only if all roots succeed.
outcome build(parsed const& p, ENTITY_LIST& list) {
    std::vector<TopoDS_Shape> children;
    for (TopoDS_Iterator it(p.geometry); it.More(); it.Next()) children.push_back(it.Value());
    // Roots and children are matched by position, so their numbers have to agree.
    if (children.size() != p.roots.size()) return outcome(KRV::err::restore_bad_data);
    TopTools_IndexedMapOfShape all;
    // The map numbers the shapes in the same walk as on saving, which is what makes the stored
    // indices valid here.
    TopExp::MapShapes(p.geometry, all);
    // Has to live until the last root is built, since the history and edge_attributes point to
    // these entities.
    carriers dummies;
    KRV::bridge::shape_history history;
    std::vector<std::pair<std::int64_t, ENTITY*>> edge_attributes;  // for the free edges
    for (attribute_record const& r : p.records) {
        // The indices come from the file and are tested before they are used on the map, which
        // counts from 1.
        if (r.shape < 1 || r.shape > all.Extent()) return outcome(KRV::err::restore_bad_data);
        if (r.kind == k_coedge && (r.owner < 1 || r.owner > all.Extent())) return outcome(KRV::err::restore_bad_data);
        ENTITY* d = carrier(static_cast<entity_kind>(r.kind));
        dummies.items.push_back(d);
        d->attributes() = r.attributes;
        TopoDS_Shape const& s = all(static_cast<int>(r.shape));
        if (r.kind == k_coedge) {
            // The stored direction is relative to the owner. With the owner set to forward it can
            // be put on the edge directly: a record with reversed set to 1 gives a reversed edge
            // in a forward face.
            TopoDS_Shape owner = all(static_cast<int>(r.owner)).Oriented(TopAbs_FORWARD);
            history.add_use(d, owner, s.Oriented(r.reversed ? TopAbs_REVERSED : TopAbs_FORWARD));
        } else {
            history.add(d, s);
            // Holds the carriers of all kinds but coedges; the loop over free edges below picks
            // the EDGE ones.
            edge_attributes.emplace_back(r.shape, d);
        }
    }
    std::vector<ENTITY*> made;
    // Called on failure: deletes the entities made so far, so the caller receives all roots or
    // none.
    auto discard = [&made] {
        for (ENTITY* e : made) KRV::delete_entity_tree(e).set_checked();
    };
    for (std::size_t i = 0; i < children.size(); ++i) {
        parsed::root const& r = p.roots[i];
        ENTITY* e = nullptr;
        outcome o;
        try {
            if (r.kind == root_body) {
                BODY* b = nullptr;
                o = KRV::bridge::rebuild(children[i], b, &history);
                // The transform is stored beside the geometry and set again on the rebuilt body.
                if (o.ok() && r.transform) b->set_transform(*r.transform);
                e = b;
            } else {
                o = make_edge(children[i], r, e);
                if (o.ok()) {
                    // Free edges do not pass through rebuild(), so their attributes are found here
                    // by the shape's index.
                    int index = all.FindIndex(children[i]);
                    for (auto const& [at, d] : edge_attributes)
                        if (at == index && dynamic_cast<EDGE*>(d)) KRV::inherit_attributes(*d, *e);
                }
            }
        } catch (Standard_Failure const&) {
            o = outcome(KRV::err::restore_bad_data);
        }
        if (!o.ok() || !e) {
            // Whatever the failed root has left behind is deleted along with the earlier ones.
            if (e) made.push_back(e);
            discard();
            // Success without an entity is also treated as bad data, so a null never gets into the
            // list.
            return o.ok() ? outcome(KRV::err::restore_bad_data) : o;
        }
        made.push_back(e);
    }
    for (ENTITY* e : made) list.add(e);
    return {};
}

}  // namespace

struct ZKI_RESTORE::impl {
    BinaryFile* stream = nullptr;
    FILE* file = nullptr;
    bool insecure = false;
    // Stay 0 until execute_restore has read a complete header.
    double major = 0, minor = 0, point = 0;
};

ZKI_RESTORE::ZKI_RESTORE(BinaryFile* file, int) : impl_(new impl) { impl_->stream = file; }
ZKI_RESTORE::ZKI_RESTORE(FILE* file, int) : impl_(new impl) { impl_->file = file; }
ZKI_RESTORE::~ZKI_RESTORE() { delete impl_; }

outcome ZKI_RESTORE::set_allow_insecure_restore(int allow) {
    KRV_ENTRY("ZKI_RESTORE::set_allow_insecure_restore", allow);
    // Lifts the test of the product text in execute_restore; the version and checksum tests apply
    // regardless.
    impl_->insecure = allow != 0;
    return {};
}

outcome ZKI_RESTORE::get_restore_file_version(double& major, double& minor, double& point) {
    KRV_ENTRY("ZKI_RESTORE::get_restore_file_version");
    major = impl_->major;
    minor = impl_->minor;
    point = impl_->point;
    return {};
}

// Reads the header, applies the version and product tests, then reads the payload and compares its
// checksum before parsing it. Entities are made only in build(), as the last step.
outcome ZKI_RESTORE::execute_restore(ENTITY_LIST& list) {
    KRV_ENTRY("ZKI_RESTORE::execute_restore", impl_->insecure);
    std::unique_ptr<KRV::detail::std_file> owned;
    BinaryFile* in = impl_->stream;
    if (!in && impl_->file) {
        // The wrapper is held by owned for the whole function, because in only points to it.
        owned = std::make_unique<KRV::detail::std_file>(impl_->file);
        in = owned.get();
    }
    if (!in) return outcome(KRV::err::null_argument);
    char magic[4];
    // These four bytes are the same in both modes, so they can be read before the mode is known.
    if (!in->read_bytes(magic, 4) || magic[0] != 'K' || magic[1] != 'R' || magic[2] != 'V' ||
        (magic[3] != 'B' && magic[3] != 'T'))
        return outcome(KRV::err::restore_bad_data);
    bool text = magic[3] == 'T';
    in->set_text_mode(text);
    std::string product;
    double scale;
    std::int64_t major, minor, point, sum;
    if (!in->read_text(product, kMaxHeaderText) || !in->read_real(scale) || !in->read_integer(major) ||
        !in->read_integer(minor) || !in->read_integer(point) || !in->read_integer(sum))
        return outcome(KRV::err::restore_bad_data);
    // Kept before the version test, so get_restore_file_version can still report the version of a
    // file that was refused.
    impl_->major = static_cast<double>(major);
    impl_->minor = static_cast<double>(minor);
    impl_->point = static_cast<double>(point);
    if (major < kFirstSupportedVersion || major > KRV::get_major_version()) return outcome(KRV::err::restore_version);
    // rfind with position 0 looks at the beginning only: the product text must start with these
    // letters, and a later occurrence does not count.
    if (!impl_->insecure && product.rfind("GVX", 0) != 0) return outcome(KRV::err::restore_insecure);
    std::string payload;
    if (!in->read_text(payload, kMaxPayload)) return outcome(KRV::err::restore_bad_data);
    // Compared before parsing, so damaged bytes are caught here and do not reach the engine's
    // readers.
    if (checksum(payload) != static_cast<std::uint64_t>(sum)) return outcome(KRV::err::restore_bad_data);
    parsed p;
    outcome o = parse_payload(std::move(payload), text, p);
    if (!o.ok()) return o;
    return build(p, list);
}
