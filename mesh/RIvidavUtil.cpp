/*
 * Converts a polygon mesh to a T-spline surface once and keeps the result. MeshConverter forwards
 * to MeshConverterImpl, which runs ConvertMeshToRIvidav and stores the surface only on plain
 * success. Exceptions thrown by the conversion are caught here and posted when there is an event
 * manager; the caller just gets null. The mesh and the event manager are held as plain pointers
 * and must stay valid until the first ToRIvidav call has returned.
 */
#include <gvxkrv/RIvidavUtil.h>

#include "kernel/KRVWarnings.h"
#include "mesh/RIvidavUtilConversion.h"
#include "mesh/gridform/ClientUnitObjects.h"

#include <gvx/Assert.h>
#include <gvx/Events.h>
#include <gvx/Exception.h>

namespace GVX {
namespace RIvidavUtil {

namespace {

char const kUnexpectedExceptionText[] = "Exceptions caught in MeshConverterImpl::ToRIvidav.";

void PostAbortedConversion(EventManager const& eventManager, Exception const& exception) {
    ReportExceptionEvent(exception, &eventManager);
}

}  // namespace

MeshConverter::MeshConverter(IPolygonMesh const* mesh, EventManager const* eventManager)
    : m_impl(std::make_unique<MeshConverterImpl>(mesh, eventManager)) {}

// Defined here, where MeshConverterImpl is a complete type, as its unique_ptr needs for the
// deletion.
MeshConverter::~MeshConverter() = default;

gridform::Surface* MeshConverter::ToRIvidav() const {
    return m_impl->ToRIvidav();
}

MeshConverterImpl::MeshConverterImpl(IPolygonMesh const* mesh, EventManager const* eventManager)
    : m_mesh(mesh), m_eventManager(eventManager) {}

MeshConverterImpl::~MeshConverterImpl() = default;

gridform::Surface* MeshConverterImpl::ToRIvidav() {
    if (m_done) {
        return m_surface.get();  // a failed conversion is not retried
    }
    // Stays local until the outcome is known, so a failed or aborted conversion leaves m_surface
    // null.
    auto holder = std::make_unique<gridform::Surface>();
    gridform::Outcome outcome(gridform::kOutcomeSuccess);
    try {
        outcome = ConvertMeshToRIvidav(m_mesh, holder.get());
        m_done = true;
        if (outcome.code == gridform::kOutcomeSuccess) {
            m_surface = std::move(holder);
        }
    } catch (GeneralException const& exception) {
        // The throw skipped the assignment in the try block; without this one the next call would
        // convert again.
        m_done = true;
        if (m_eventManager != nullptr) {
            PostAbortedConversion(*m_eventManager, exception);
        }
    } catch (...) {
        m_done = true;
        if (m_eventManager != nullptr) {
            GeneralException exception(kUnexpectedExceptionText);
            exception.SetReporter(kComponentRoleUnspecified);
            auto const event = std::make_unique<ExceptionEvent>(ExceptionEvent::kExceptionAborted, exception);
            m_eventManager->PostExceptionEvent(event.get());
            if (AssertOption::IsAssertEnabled()) {
                AssertMutexLockGuard const guard;
                AssertOption::Report(kUnexpectedExceptionText);
            }
        }
    }
    return m_surface.get();
}

}  // namespace RIvidavUtil
}  // namespace GVX
