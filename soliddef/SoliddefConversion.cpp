// SoliddefConversion: one framework body into a solid definition it keeps until the next
// conversion; builder failures become an exception event and a null result.
#include <gvxkrv/SoliddefConversion.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVWarnings.h"
#include "soliddef/SoliddefBody.h"
#include "soliddef/SoliddefEdge.h"
#include "soliddef/SoliddefFace.h"

#include <gvx/Events.h>
#include <gvx/Exception.h>

#include <memory>

namespace GVX {

class SoliddefConversionImpl {
public:
    SoliddefConversionImpl(SoliddefSettings const* settings, EventManager const* events)
        : settings(settings), events(events) {}
    ~SoliddefConversionImpl() { delete current; }

    SoliddefSettings const* settings;
    EventManager const* events;
    SoliddefBody* current = nullptr;
};

SoliddefConversion::SoliddefConversion(SoliddefSettings const* settings, EventManager const* events)
    : impl_(new SoliddefConversionImpl(settings, events)) {}

SoliddefConversion::~SoliddefConversion() { delete impl_; }

KRV::soliddef::sbody const* SoliddefConversion::ConvertIBrepBody(IBodyData const* body) const {
    try {
        // The previous result goes first, whatever becomes of this one.
        SoliddefBody* previous = impl_->current;
        impl_->current = new SoliddefBody(body, impl_->settings);
        delete previous;
        impl_->current->BuildSolidDefinition();
        return impl_->current;
    } catch (GeneralException const& e) {
        // A manager that throws in turn must not carry the failure to the host.
        try {
            ReportExceptionEvent(e, impl_->events);
        } catch (...) {
            RunAssertionHook("SoliddefConversion: posting the exception event failed");
        }
    } catch (...) {
        RunAssertionHook(nullptr);
    }
    return nullptr;
}

IEdgeData const* SoliddefConversion::EdgeData(KRV::soliddef::sedge const* edge) const {
    auto const* made = dynamic_cast<SoliddefEdge const*>(edge);
    return made ? made->Source() : nullptr;
}

IFaceData const* SoliddefConversion::FaceData(KRV::soliddef::sface const* face) const {
    auto const* made = dynamic_cast<SoliddefFace const*>(face);
    return made ? made->Source() : nullptr;
}

}  // namespace GVX
