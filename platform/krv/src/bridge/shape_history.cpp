// Which kernel entities each engine result shape came from, and carrying their
// attributes onto the entities rebuilt from those shapes.
#include <algorithm>
#include <typeinfo>

#include <TopAbs_ShapeEnum.hxx>

#include "bridge/bridge.h"
#include "krv/attributes.h"

namespace KRV::bridge {

namespace {
// The engine shape type that stands for an entity's kind; entities of other kinds
// (coedges, geometry) carry no attributes through the engine.
bool carried(ENTITY const* e, TopoDS_Shape const& s) {
    if (s.IsNull()) return false;
    TopAbs_ShapeEnum t = s.ShapeType();
    // The kind the shape type names first (the common case, one cast).
    switch (t) {
        case TopAbs_VERTEX: if (dynamic_cast<VERTEX const*>(e)) return true; break;
        case TopAbs_EDGE: if (dynamic_cast<EDGE const*>(e)) return true; break;
        case TopAbs_WIRE: if (dynamic_cast<LOOP const*>(e) || dynamic_cast<WIRE const*>(e)) return true; break;
        case TopAbs_FACE: if (dynamic_cast<FACE const*>(e)) return true; break;
        default: break;
    }
    if (dynamic_cast<VERTEX const*>(e) || dynamic_cast<EDGE const*>(e) || dynamic_cast<LOOP const*>(e) ||
        dynamic_cast<WIRE const*>(e) || dynamic_cast<FACE const*>(e))
        return false;
    // A shell of wires only stands as its wire (or the compound of its wires).
    if (auto sh = dynamic_cast<SHELL const*>(e)) return t == TopAbs_SHELL || (sh->faces().empty() && t != TopAbs_FACE);
    return dynamic_cast<LUMP const*>(e) || dynamic_cast<BODY const*>(e);
}
}  // namespace

void shape_history::append(list_ends& list, ENTITY const* e) {
    for (std::uint32_t at = list.head; at; at = links_[at - 1].next)
        if (links_[at - 1].entity == e) return;
    links_.push_back(link{e, 0});
    auto const added = static_cast<std::uint32_t>(links_.size());
    if (list.tail)
        links_[list.tail - 1].next = added;
    else
        list.head = added;
    list.tail = added;
}

void shape_history::add(ENTITY const* source, TopoDS_Shape const& result) {
    if (!source || result.IsNull()) return;
    list_ends& list = sources_[result];
    std::size_t const before = links_.size();
    append(list, source);
    if (links_.size() == before) return;  // listed already
    carries_attributes_ = carries_attributes_ || !source->attributes().empty();
    first_result& r = results_[source];
    if (r.count++ == 0) r.shape = result;
}

shape_history::entity_list shape_history::sources(TopoDS_Shape const& result) const {
    list_ends const* list = result.IsNull() ? nullptr : sources_.seek(result);
    return list ? entity_list(&links_, list->head) : entity_list();
}

int shape_history::result_count(ENTITY const* source) const {
    auto it = results_.find(source);
    return it == results_.end() ? 0 : it->second.count;
}

bool shape_history::is_first_result(ENTITY const* source, TopoDS_Shape const& result) const {
    auto it = results_.find(source);
    return it != results_.end() && it->second.count > 0 && shape_traits::same(it->second.shape, shape_key(result));
}

namespace {
bool reversed_in(TopoDS_Shape const& owner, TopoDS_Shape const& edge) {
    return (edge.Orientation() == TopAbs_REVERSED) != (owner.Orientation() == TopAbs_REVERSED);
}

// The face or wire shape a coedge of the input was used in.
TopoDS_Shape const* coedge_owner(materialised const& input, COEDGE const* c) {
    if (c->loop() && c->loop()->face()) return input.find(c->loop()->face());
    if (c->wire()) return input.find(c->wire());
    return nullptr;
}
}  // namespace

void shape_history::add_use(ENTITY const* source, TopoDS_Shape const& owner, TopoDS_Shape const& edge) {
    if (!source || owner.IsNull() || edge.IsNull()) return;
    carries_attributes_ = carries_attributes_ || !source->attributes().empty();
    auto [at, fresh] = owner_index_.emplace(owner, static_cast<std::uint32_t>(owners_.size()));
    if (fresh) owners_.push_back(owner);
    uses_.push_back(use_entry{at->second, reversed_in(owner, edge), source, 0});
    auto const added = static_cast<std::uint32_t>(uses_.size());
    list_ends& list = uses_of_edge_[edge];
    if (list.tail)
        uses_[list.tail - 1].next = added;
    else
        list.head = added;
    list.tail = added;
}

ENTITY const* shape_history::use_source(TopoDS_Shape const& owner, TopoDS_Shape const& edge) const {
    list_ends const* list = edge.IsNull() ? nullptr : uses_of_edge_.seek(edge);
    if (!list) return nullptr;
    std::uint32_t const* in = owner_index_.seek(owner);
    if (!in) return nullptr;
    bool rev = reversed_in(owner, edge);
    for (std::uint32_t at = list->head; at; at = uses_[at - 1].next) {
        use_entry const& u = uses_[at - 1];
        if (u.owner == *in && u.reversed_in_owner == rev) return u.source;
    }
    return nullptr;
}

shape_history shape_history::identity(materialised const& input) {
    shape_history h;
    // An identity history only carries attributes (the rebuild finds sources and senses
    // through the materialised input itself): without any, it has nothing to hold.
    if (!input.attributes) return h;
    // Sized once: every entity stands for one shape.
    std::size_t const n = input.shape_of.size();
    h.sources_.reserve(n);
    h.results_.reserve(n);
    h.links_.reserve(n);
    for (auto const& [entity, shape] : input.shape_of) {
        // An engine edge stands for an edge or for a use of one (a coedge).
        if (!shape.IsNull() && shape.ShapeType() == TopAbs_EDGE) {
            if (dynamic_cast<EDGE const*>(entity)) {
                h.add(entity, shape);
                continue;
            }
            if (auto c = dynamic_cast<COEDGE const*>(entity)) {
                if (TopoDS_Shape const* owner = coedge_owner(input, c)) h.add_use(c, *owner, shape);
                continue;
            }
        }
        if (carried(entity, shape)) h.add(entity, shape);
    }
    return h;
}

void shape_history::add_generated(ENTITY const* source, TopoDS_Shape const& result) {
    if (!source || result.IsNull()) return;
    append(generated_[result], source);
    carries_attributes_ = carries_attributes_ || !source->attributes().empty();
}

shape_history::entity_list shape_history::generators(TopoDS_Shape const& result) const {
    list_ends const* list = result.IsNull() ? nullptr : generated_.seek(result);
    return list ? entity_list(&links_, list->head) : entity_list();
}

shape_history shape_history::of(BRepBuilderAPI_MakeShape& algorithm, std::vector<materialised const*> const& inputs) {
    shape_history h;
    auto untouched = [&algorithm](TopoDS_Shape const& s) {
        return !algorithm.IsDeleted(s) && algorithm.Modified(s).IsEmpty();
    };
    for (materialised const* input_ptr : inputs) {
    materialised const& input = *input_ptr;
    for (auto const& [entity, shape] : input.shape_of) {
        if (auto c = dynamic_cast<COEDGE const*>(entity)) {
            // A coedge lives on while both its edge and its face or wire are untouched.
            TopoDS_Shape const* owner = coedge_owner(input, c);
            if (owner && untouched(shape) && untouched(*owner)) h.add_use(c, *owner, shape);
            continue;
        }
        if (!carried(entity, shape)) continue;
        TopAbs_ShapeEnum t = shape.ShapeType();
        if (t == TopAbs_VERTEX || t == TopAbs_EDGE || t == TopAbs_FACE) {
            TopTools_ListOfShape const& generated = algorithm.Generated(shape);
            for (TopTools_ListOfShape::Iterator it(generated); it.More(); it.Next())
                if (it.Value().ShapeType() >= TopAbs_FACE) h.add_generated(entity, it.Value());  // not solids or shells
        }
        if (algorithm.IsDeleted(shape)) continue;
        TopTools_ListOfShape const& modified = algorithm.Modified(shape);
        if (modified.IsEmpty()) {
            h.add(entity, shape);
            continue;
        }
        for (TopTools_ListOfShape::Iterator it(modified); it.More(); it.Next()) h.add(entity, it.Value());
    }
    }
    return h;
}

void carry_attributes(shape_history const& history, TopoDS_Shape const& shape, ENTITY& target) {
    if (!history.carries_attributes()) return;
    shape_history::entity_list all = history.sources(shape);
    if (all.empty()) {
        // Made from entities of another kind: the attributes of the first that has any.
        for (ENTITY const* s : history.generators(shape))
            if (is_alive(s) && !s->attributes().empty()) {
                inherit_attributes(*s, target);
                return;
            }
        return;
    }
    // Sources of the target's kind; nothing to do while none has attributes.
    ENTITY const* only = nullptr;
    int same = 0;
    bool any = false;
    for (ENTITY const* s : all)
        if (is_alive(s) && typeid(*s) == typeid(target)) {
            if (same++ == 0) only = s;
            any = any || !s->attributes().empty();
        }
    if (!any) return;
    if (same > 1) {
        std::vector<ENTITY const*> sources;
        for (ENTITY const* s : all)
            if (is_alive(s) && typeid(*s) == typeid(target)) sources.push_back(s);
        merge_attributes(sources, target);
        return;
    }
    if (history.result_count(only) <= 1)
        inherit_attributes(*only, target);
    else
        split_attributes(*only, target, history.is_first_result(only, shape));
}

}  // namespace KRV::bridge
