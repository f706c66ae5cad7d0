// Editable primitive solids: the dimension getters of the five kinds.
#include <gvx/EditablePrimitiveSolidData.h>

namespace GVX {

// Keeps the dimensions of five primitive solids and hands them out one at a time. The constructors
// store the numbers as given, without checking sign or size, and each getter passes its own name,
// the stored value and the caller's output to AnswerValue, whose status it returns.
EditableBlockSolidData::EditableBlockSolidData(double width, double depth, double height, IBaseData const* owner)
    : EditablePrimitiveSolidData(owner), m_width(width), m_depth(depth), m_height(height) {}
EditableBlockSolidData::~EditableBlockSolidData() = default;
// The string must stay equal to the method name, since a misspelt one still compiles.
DataReturnCodeEnum EditableBlockSolidData::Width(double& value) const { return AnswerValue("Width", m_width, value); }
DataReturnCodeEnum EditableBlockSolidData::Depth(double& value) const { return AnswerValue("Depth", m_depth, value); }
DataReturnCodeEnum EditableBlockSolidData::Height(double& value) const { return AnswerValue("Height", m_height, value); }

// Height comes before radius. Both are doubles, so swapped arguments compile and give a different
// solid: (10, 2) is tall and thin, (2, 10) low and wide.
EditableCylinderSolidData::EditableCylinderSolidData(double height, double radius, IBaseData const* owner)
    : EditablePrimitiveSolidData(owner), m_height(height), m_radius(radius) {}
EditableCylinderSolidData::~EditableCylinderSolidData() = default;
DataReturnCodeEnum EditableCylinderSolidData::Height(double& value) const {
    return AnswerValue("Height", m_height, value);
}
DataReturnCodeEnum EditableCylinderSolidData::Radius(double& value) const {
    return AnswerValue("Radius", m_radius, value);
}

// The order is the cylinder's, height first, and only the bottom radius is kept.
EditableConeSolidData::EditableConeSolidData(double height, double bottomRadius, IBaseData const* owner)
    : EditablePrimitiveSolidData(owner), m_height(height), m_bottomRadius(bottomRadius) {}
EditableConeSolidData::~EditableConeSolidData() = default;
DataReturnCodeEnum EditableConeSolidData::Height(double& value) const { return AnswerValue("Height", m_height, value); }
DataReturnCodeEnum EditableConeSolidData::BottomRadius(double& value) const {
    return AnswerValue("BottomRadius", m_bottomRadius, value);
}

EditableSphereSolidData::EditableSphereSolidData(double radius, IBaseData const* owner)
    : EditablePrimitiveSolidData(owner), m_radius(radius) {}
EditableSphereSolidData::~EditableSphereSolidData() = default;
DataReturnCodeEnum EditableSphereSolidData::Radius(double& value) const {
    return AnswerValue("Radius", m_radius, value);
}

// Takes its three sizes in the same order as the block, width, depth, height.
EditablePyramidSolidData::EditablePyramidSolidData(double width, double depth, double height, IBaseData const* owner)
    : EditablePrimitiveSolidData(owner), m_width(width), m_depth(depth), m_height(height) {}
EditablePyramidSolidData::~EditablePyramidSolidData() = default;
DataReturnCodeEnum EditablePyramidSolidData::Width(double& value) const { return AnswerValue("Width", m_width, value); }
DataReturnCodeEnum EditablePyramidSolidData::Depth(double& value) const { return AnswerValue("Depth", m_depth, value); }
DataReturnCodeEnum EditablePyramidSolidData::Height(double& value) const {
    return AnswerValue("Height", m_height, value);
}

}  // namespace GVX
