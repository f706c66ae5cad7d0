/*
 * Gives exceptions a text and a polymorphic copy, so that a holder such as ExceptionEvent can keep
 * one without knowing its concrete type.
 */
#include <gvx/Exception.h>

#include <string>

namespace GVX {

Exception::Exception() = default;

Exception::Exception(UTF8String text) : m_text(std::move(text)) {}

Exception::~Exception() = default;

std::unique_ptr<Exception> Exception::Clone() const { return std::make_unique<Exception>(*this); }

UTF8String Exception::Text() const { return m_text; }

// Each derived class needs its own override; with the inherited one, the copy would be a plain
// Exception.
std::unique_ptr<Exception> GeneralException::Clone() const { return std::make_unique<GeneralException>(*this); }

std::unique_ptr<Exception> KRVException::Clone() const { return std::make_unique<KRVException>(*this); }

UTF8String KRVException::Text() const {
    UTF8String const own = Exception::Text();
    // An explicit text wins. Without one the message is built from the number, so 42 gives "KRV
    // error number 42".
    if (!own.IsEmpty()) return own;
    return UTF8String("KRV error number " + std::to_string(m_errorNumber));
}

}  // namespace GVX
