// ZKI_COPY: copies of entities with what they own, into the current default stream.
#include "geometry/geometry_impl.h"
#include "krv/geometry.h"
#include "krv/operations.h"
#include "krv/testing.h"

// Copies an entity and its tree through copy_entity_tree, with a filter deciding which attributes
// go along. The other entry points all come through here and ask for a deep copy. For a shallow
// one, the map from source to copy is used afterwards to point each copied curve and surface at
// its source's engine geometry, while the kernel entities stay separate.
outcome ZKI_COPY::copy(ENTITY* entity, ENTITY*& out, bool deep, ZKI_ATTRIB::filter const& filter) {
    KRV_ENTRY("ZKI_COPY::copy", entity, deep);
    out = nullptr;
    if (!entity) return outcome(KRV::err::null_argument);
    if (!KRV::is_alive(entity)) return outcome(KRV::err::entity_not_found);
    KRV::copy_map map;
    outcome o = KRV::copy_entity_tree(entity, filter, out, &map);
    if (!o.ok()) return o;
    if (!deep) {
        // A shallow copy shares the engine geometry of its source.
        for (ENTITY* source : KRV::collect_tree(entity)) {
            // A source without a copy gives null, which both casts below pass over. The static
            // casts of the source rely on a copy having the same type as its source.
            ENTITY* copy = map.find(source);
            if (auto c = dynamic_cast<curve*>(copy)) {
                c->data().geom = static_cast<curve*>(source)->data().geom;
                // Called after the new handle is in place, the same order transform_data keeps
                // when it changes geom.
                c->data().cache_line();
            }
            if (auto s = dynamic_cast<surface*>(copy)) s->data().geom = static_cast<surface*>(source)->data().geom;
        }
    }
    return {};
}

outcome ZKI_COPY::deep_copy(ENTITY* entity, ENTITY*& out, ZKI_ATTRIB::filter const& filter) {
    KRV_ENTRY("ZKI_COPY::deep_copy", entity);
    return copy(entity, out, true, filter);
}

namespace {

// Passes the attribute kinds asked for.
class kind_filter : public ZKI_ATTRIB::filter {
public:
    kind_filter(bool named, bool ids) : named_(named), ids_(ids) {}
    bool pass(DXID_DATA const&) const override { return ids_; }
    bool pass(KRV::named_attribute const&) const override { return named_; }

private:
    bool named_;
    bool ids_;
};

}  // namespace

outcome ZKI_COPY::deep_copy(ENTITY* entity, ENTITY*& out, bool copy_named_attributes, bool copy_ids) {
    KRV_ENTRY("ZKI_COPY::deep_copy", entity, copy_named_attributes, copy_ids);
    // The filter is a local, which is enough because it is used only during the call to copy.
    kind_filter filter(copy_named_attributes, copy_ids);
    return copy(entity, out, true, filter);
}

outcome ZKI_COPY::copy_face(FACE* face, FACE*& out) {
    KRV_ENTRY("ZKI_COPY::copy_face", face);
    out = nullptr;
    ENTITY* copied = nullptr;
    outcome o = copy(face, copied, true);
    // Cast only on success, so out stays null for a null or dead face.
    if (o.ok()) out = static_cast<FACE*>(copied);
    return o;
}
