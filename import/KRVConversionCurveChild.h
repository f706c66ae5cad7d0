#pragma once
// Private: how an import adapter makes a curve child: through the factory, with itself
// as owner and no work data (children are never counted).

#include <gvxkrv/KRVConversionDataUtility.h>

#include <memory>

namespace GVX::detail {

inline auto CurveChildMaker(EntityDataInterface const* owner) {
    return [owner](ICurveData* answer) {
        return KRVConversionDataUtility::CreateCurveDI(answer, owner, std::shared_ptr<KRVConvertWorkData>());
    };
}

}  // namespace GVX::detail
