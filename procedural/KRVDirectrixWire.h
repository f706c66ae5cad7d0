#pragma once
// Private: directrix wire bodies for sweeps and lofts: the directrix trimmed to the
// solid's range, turned into a kernel wire body with its kernel curves, and a chain
// that comes back to its start and runs on cut there.

#include <gvx/Interval.h>
#include <krv/containers.h>

#include <utility>

class BODY;
class HISTORY_STREAM;
class curve;

namespace Import {
class ImportSettings;
}

namespace GVX {

class EventManager;
class ICurveData;
class TrimmedCurveData;

// The wire body (in the caller's stream) and the directrix's kernel curves in chain
// order, both the caller's; (null, none) when there is none.
using DirectrixWire = std::pair<BODY*, KRV::krv_array<curve*>>;

// Whether the range asks for a trim: both ends given and not the whole [0, 1] (which
// posts a warning).
bool CheckDirectrixTrimRange(Interval const& range, EventManager const* eventManager);
// The directrix trimmed to the range (a directrix that is trimmed already counts the
// range from its own start), new, or null when the range misses it.
TrimmedCurveData* TrimDirectrixCurveData(ICurveData const* directrix, Interval const& range);
// The directrix as a healed wire body; a branched one is rebuilt up to where the chain
// first comes back to its start. Needs every argument.
DirectrixWire ConvertDirectrixToKRVWireBody(ICurveData const* directrix, HISTORY_STREAM* stream,
                                            EventManager const* eventManager, Import::ImportSettings* importSettings);
DirectrixWire RebuildWireUpToStartPoint(KRV::krv_array<curve*> const& curves, HISTORY_STREAM* stream,
                                        EventManager const* eventManager, Import::ImportSettings* importSettings);
// Copies of the curves up to where a later curve comes back within `tolerance` of the
// first one's start (that curve limited there). Always true.
bool CutCurveChainAtStartPoint(KRV::krv_array<curve*> const& curves, double tolerance, KRV::krv_array<curve*>& out);

}  // namespace GVX
