#pragma once

// Status and role enumerations shared by every framework interface.

namespace GVX {

// The component on whose behalf a report (warning, exception) is made.
enum ComponentRoleEnum : int {
    kComponentRoleUnspecified = 0,
    kComponentRoleReader = 1,     // a format reader (import side)
    kComponentRoleWriter = 2,     // a format writer (export side)
    kComponentRoleConverter = 3,  // a geometry converter between representations
    kComponentRoleHost = 4        // the host application itself
};

// Answer of every data getter. Values 0, 1, 2 and 5 are the ones callers test;
// 3 and 4 are used by the framework's own objects for bad arguments.
enum DataReturnCodeEnum : int {
    kDataSuccess = 0,
    kDataFailure = 1,
    kDataUnboundedOrDegenerate = 2,  // an unbounded or degenerate range
    kDataInvalidArgument = 3,
    kDataIndexOutOfRange = 4,
    kDataNotProvided = 5             // the reader falls back to its own default
};

// Answer of getters of optional values.
enum IsValueSpecifiedEnum : int {
    kValueNotSpecified = 0,
    kValueSpecified = 1
};

}  // namespace GVX
