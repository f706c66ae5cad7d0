// Texts of the kernel error numbers, expanded from the table in krv/errors.h.
#include "krv/errors.h"

namespace {

struct error_entry {
    int number;
    char const* ident;
    char const* message;
};

#define KRV_ERROR_ENTRY(name, number, ident, message) {number, ident, message},
// Each table row passes through KRV_ERROR_ENTRY, which drops the row's symbolic name and keeps
// three values.
constexpr error_entry kErrors[] = {KRV_ERROR_TABLE(KRV_ERROR_ENTRY)};
#undef KRV_ERROR_ENTRY

// Scans in table order, so the first of two rows with one number would win; null means unknown.
error_entry const* lookup(int number) {
    for (auto const& e : kErrors)
        if (e.number == number) return &e;
    return nullptr;
}

}  // namespace

bool KRV::err::is_known(int error_number) { return lookup(error_number) != nullptr; }

char const* find_err_mess(int error_number) {
    error_entry const* e = lookup(error_number);
    // An unknown number yields a fixed text, not null.
    return e ? e->message : "unknown kernel error";
}

char const* find_err_ident(int error_number) {
    error_entry const* e = lookup(error_number);
    return e ? e->ident : "KRV_ERR_UNKNOWN";
}
