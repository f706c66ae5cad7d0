#pragma once
// KRVConvertWorkData: the statistics of one conversion (face count and one counter per
// converted curve or surface kind). Implemented in import/KRVConvertWorkData.cpp.

#include <gvxkrv/Export.h>

#include <cstdint>
#include <map>
#include <string>

namespace GVX {

class KRVConvertWorkDataImpl;

class GVXKRV_EXPORT KRVConvertWorkData {
public:
    KRVConvertWorkData();
    KRVConvertWorkData(KRVConvertWorkData const& other);
    // Takes over the other's contents; the other holds nothing afterwards and may only be
    // destroyed or assigned to.
    KRVConvertWorkData(KRVConvertWorkData&& other) noexcept;
    ~KRVConvertWorkData();
    KRVConvertWorkData& operator=(KRVConvertWorkData const& other);
    KRVConvertWorkData& operator=(KRVConvertWorkData&& other) noexcept;

    std::uint64_t FaceCount() const;
    void IncreaseFaceCount();
    // Adds 1 to the counter `key` (a new key starts at 0, so it ends at 1).
    void IncreaseLocalMap(std::string const& key);
    // Sets the counter `key` to 1.
    void ResetLocalMap(std::string const& key);
    // The counters in byte-wise key order; a kind never met has no entry.
    std::map<std::string, std::uint64_t> const& LocalEntityCountMap() const;

private:
    KRVConvertWorkDataImpl* m_impl;
};

}  // namespace GVX
