/*
 * Keeps what an import reports about one entity, storing a null text as an empty one.
 */
#include "krv/import_result.h"

ImportResult::ImportResult(int error_code, ImportErrorSeverity severity, char const* entity_id,
                           char const* debug_text)
    : code_(error_code), severity_(severity), entity_id_(entity_id ? entity_id : ""),
      debug_(debug_text ? debug_text : "") {}
