// ICurve: destructor and the framework's own answers.
#include <gvx/ICurve.h>

namespace GVX {

ICurve::~ICurve() = default;
bool ICurve::IsGraphicPMI_ex() const { return false; }
SubEntityToStylesMap* ICurve::StylesMap() const { return nullptr; }

}  // namespace GVX
