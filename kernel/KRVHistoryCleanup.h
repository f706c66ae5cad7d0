#pragma once

class HISTORY_STREAM;

namespace GVX {

// KRVHistoryUtil::Clear for clean-up paths (destructors, deleters): the switch
// of the default away from the stream is checked with report policy 1, so a
// refusal reaches the assertion hook instead of throwing; the stream is
// cleared either way (the kernel keeps an emptied stream valid). Nothing else
// can escape either. With `destroy` the emptied stream is freed too: for a stream the
// library made for one call, which nobody holds afterwards.
void ClearHistoryStreamNoThrow(HISTORY_STREAM* stream, bool destroy = false) noexcept;

}  // namespace GVX
