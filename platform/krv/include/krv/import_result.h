#pragma once
// Diagnostic of the kernel's importer: an error code, a severity, the id of the
// entity concerned and a debug text.
//
// Severities (platform's choice): 0 info, 1 warning, 2 error, 3 fatal, 4 internal.
// Codes: 0 no problem; positive codes name the problem kind; negative codes are
// internal failures. Any value is stored as given.

#include <string>

class ImportResult {
public:
    enum ImportErrorSeverity : unsigned int {
        severity_info = 0,
        severity_warning = 1,
        severity_error = 2,
        severity_fatal = 3,
        severity_internal = 4,
    };

    ImportResult() = default;
    // Null texts are stored as "".
    ImportResult(int error_code, ImportErrorSeverity severity, char const* entity_id, char const* debug_text);

    int GetErrorCode() const { return code_; }
    ImportErrorSeverity GetErrSeverity() const { return severity_; }
    char const* GetEntityId() const { return entity_id_.c_str(); }
    char const* GetDebugString() const { return debug_.c_str(); }

private:
    int code_ = 0;
    ImportErrorSeverity severity_ = severity_info;
    std::string entity_id_;
    std::string debug_;
};
