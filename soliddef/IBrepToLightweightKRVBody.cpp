// IBrepToLightweightKRVBody: each conversion makes its own solid definition and builder;
// only the last body pointer survives a call.
#include <gvxkrv/IBrepToLightweightKRVBody.h>

#include "kernel/KRVAssertionHook.h"
#include "kernel/KRVWarnings.h"
#include "soliddef/LightweightBodyBuilder.h"

#include <gvx/Events.h>
#include <gvx/Exception.h>
#include <gvxkrv/SoliddefConversion.h>

#include <memory>

namespace GVX {

class IBrepToLightweightKRVBodyImpl {
public:
    IBrepToLightweightKRVBodyImpl(IBodyData const* body, SoliddefSettings const* settings, EventManager const* events)
        : body(body), settings(settings), events(events) {}

    IBodyData const* body;
    SoliddefSettings const* settings;
    EventManager const* events;
    BODY* last = nullptr;
};

IBrepToLightweightKRVBody::IBrepToLightweightKRVBody(IBodyData const* body, SoliddefSettings const* settings,
                                                     EventManager const* events)
    : impl_(new IBrepToLightweightKRVBodyImpl(body, settings, events)) {}

IBrepToLightweightKRVBody::~IBrepToLightweightKRVBody() { delete impl_; }

IBrepToLightweightKRVBody::operator BODY*() { return ConvertIBrepBody(); }

IBrepToLightweightKRVBody::operator BODY const*() const { return ConvertIBrepBody(); }

BODY* IBrepToLightweightKRVBody::ConvertIBrepBody() const {
    try {
        // Without a manager of its own, the conversion reports its failures nowhere.
        SoliddefConversion conversion(impl_->settings, nullptr);
        KRV::soliddef::sbody const* solid = conversion.ConvertIBrepBody(impl_->body);
        // A failed solid definition answers null, not a body the caller already holds.
        BODY* body = nullptr;
        if (solid) {
            LightweightBodyBuilder builder(impl_->settings);
            body = builder.Build(solid);
        }
        impl_->last = body;
        return body;
    } catch (GeneralException const& e) {
        // A manager that throws in turn must not carry the failure to the host.
        try {
            ReportExceptionEvent(e, impl_->events);
        } catch (...) {
            RunAssertionHook("IBrepToLightweightKRVBody: posting the exception event failed");
        }
    } catch (...) {
        RunAssertionHook("IBrepToLightweightKRVBody: conversion failed");
    }
    return nullptr;
}

}  // namespace GVX
