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
    if (dynamic_cast<VERTEX const*>(e)) return t == TopAbs_VERTEX;
    if (dynamic_cast<EDGE const*>(e)) return t == TopAbs_EDGE;
    if (dynamic_cast<LOOP const*>(e) || dynamic_cast<WIRE const*>(e)) return t == TopAbs_WIRE;
    if (dynamic_cast<FACE const*>(e)) return t == TopAbs_FACE;
    // A shell of wires only stands as its wire (or the compound of its wires).
    if (auto sh = dynamic_cast<SHELL const*>(e)) return t == TopAbs_SHELL || (sh->faces().empty() && t != TopAbs_FACE);
    if (dynamic_cast<LUMP const*>(e) || dynamic_cast<BODY const*>(e)) return true;
    return false;
}
}  // namespace

void shape_history::add(ENTITY const* source, TopoDS_Shape const& result) {
    if (!source || result.IsNull()) return;
    if (!sources_.IsBound(result)) sources_.Bind(result, {});
    std::vector<ENTITY const*>& list = sources_.ChangeFind(result);
    for (ENTITY const* s : list)
        if (s == source) return;
    list.push_back(source);
    results_[source].push_back(result);
}

std::vector<ENTITY const*> const* shape_history::sources(TopoDS_Shape const& result) const {
    if (result.IsNull()) return nullptr;
    return sources_.Seek(result);
}

int shape_history::result_count(ENTITY const* source) const {
    auto it = results_.find(source);
    return it == results_.end() ? 0 : static_cast<int>(it->second.size());
}

bool shape_history::is_first_result(ENTITY const* source, TopoDS_Shape const& result) const {
    auto it = results_.find(source);
    return it != results_.end() && !it->second.empty() && it->second.front().IsSame(result);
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
    if (!uses_.IsBound(edge)) uses_.Bind(edge, {});
    uses_.ChangeFind(edge).push_back(use_entry{owner, reversed_in(owner, edge), source});
}

ENTITY const* shape_history::use_source(TopoDS_Shape const& owner, TopoDS_Shape const& edge) const {
    std::vector<use_entry> const* list = edge.IsNull() ? nullptr : uses_.Seek(edge);
    if (!list) return nullptr;
    bool rev = reversed_in(owner, edge);
    for (use_entry const& u : *list)
        if (u.owner.IsSame(owner) && u.reversed_in_owner == rev) return u.source;
    return nullptr;
}

shape_history shape_history::identity(materialised const& input) {
    shape_history h;
    // Sized once: every entity stands for one shape.
    h.sources_.ReSize(static_cast<int>(input.shape_of.size()));
    h.results_.reserve(input.shape_of.size());
    for (auto const& [entity, shape] : input.shape_of) {
        if (carried(entity, shape)) {
            h.add(entity, shape);
        } else if (auto c = dynamic_cast<COEDGE const*>(entity)) {
            if (TopoDS_Shape const* owner = coedge_owner(input, c)) h.add_use(c, *owner, shape);
        }
    }
    return h;
}

void shape_history::add_generated(ENTITY const* source, TopoDS_Shape const& result) {
    if (!source || result.IsNull()) return;
    if (!generated_.IsBound(result)) generated_.Bind(result, {});
    std::vector<ENTITY const*>& list = generated_.ChangeFind(result);
    if (std::find(list.begin(), list.end(), source) == list.end()) list.push_back(source);
}

std::vector<ENTITY const*> const* shape_history::generators(TopoDS_Shape const& result) const {
    if (result.IsNull()) return nullptr;
    return generated_.Seek(result);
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
    std::vector<ENTITY const*> const* all = history.sources(shape);
    if (!all) {
        // Made from entities of another kind: the attributes of the first that has any.
        if (auto const* from = history.generators(shape))
            for (ENTITY const* s : *from)
                if (is_alive(s) && !s->attributes().empty()) {
                    inherit_attributes(*s, target);
                    return;
                }
        return;
    }
    std::vector<ENTITY const*> same;
    for (ENTITY const* s : *all)
        if (is_alive(s) && typeid(*s) == typeid(target)) same.push_back(s);
    if (same.empty()) return;
    if (same.size() > 1) {
        merge_attributes(same, target);
        return;
    }
    ENTITY const* s = same.front();
    if (history.result_count(s) <= 1)
        inherit_attributes(*s, target);
    else
        split_attributes(*s, target, history.is_first_result(s, shape));
}

}  // namespace KRV::bridge
