#pragma once
// The kernel's result value: an error number (0 = success) and a "checked" flag
// that callers set once they looked at the result. The flag is mutable so that a
// result handed around by const reference can still be marked.

class outcome {
public:
    outcome() = default;
    // Any number is accepted (tests build failures with arbitrary numbers).
    outcome(int error_number) : error_number_(error_number) {}

    int error_number() const { return error_number_; }
    bool ok() const { return error_number_ == 0; }

    void set_checked() const { checked_ = true; }
    bool checked() const { return checked_; }

private:
    int error_number_ = 0;
    mutable bool checked_ = false;
};
