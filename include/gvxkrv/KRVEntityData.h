#pragma once
// KRVEntityData<I>: common base of the read adapters that present one kernel entity
// (or one B-spline definition) as the framework data interface I; answers DataId.

#include <gvx/IBaseData.h>
#include <gvx/StringUtil.h>
#include <gvx/String.h>

#include <krv/attributes.h>
#include <krv/containers.h>
#include <krv/entity.h>

#include <cstdint>

namespace GVX {

template <class I>
class KRVEntityData : public I {
public:
    explicit KRVEntityData(IBaseData const* owner) : I(owner) {}
    ~KRVEntityData() override = default;

    // The entity's first data-exchange id and name, else "_KRVEntityID_<object id>"
    // and the entity name. Always answers kDataSuccess and replaces both outputs.
    DataReturnCodeEnum DataId(UTF8String& id, UTF16String& name) const override {
        ENTITY* entity = GetEntity();
        if (entity) {
            KRV::krv_array<DXID_DATA> ids;
            outcome read = zki_get_datax_id(entity, ids);
            read.set_checked();
            if (read.ok() && !ids.empty()) {
                id = UTF8String(ids[0].dx_id());
                name = UTF16String::FromUTF8(UTF8String(ids[0].dx_name()));
                return kDataSuccess;
            }
        }
        id = UTF8String("_KRVEntityID_") + StringUtil::FromUnsignedlong(GetKRVEntityID(), "%lu");
        char const* own = GetName();
        name = own ? UTF16String::FromUTF8(UTF8String(own)) : UTF16String();
        return kDataSuccess;
    }

protected:
    // The kernel entity presented; null for adapters over a B-spline definition,
    // which is no entity and is never asked of the kernel.
    virtual ENTITY* GetEntity() const = 0;
    virtual char const* GetName() const { return "KRV ENTITY"; }
    // What the adapter presents, entity or not: its address is the fallback id.
    virtual void const* PresentedObject() const { return GetEntity(); }

    // The low 32 bits of an address (explicitly: unsigned long is 64-bit here).
    static std::uint32_t LowBits(void const* p) {
        return static_cast<std::uint32_t>(reinterpret_cast<std::uintptr_t>(p) & 0xffffffffu);
    }

private:
    // The entity's kernel object id, or the low 32 bits of the presented address.
    unsigned long GetKRVEntityID() const {
        ENTITY* entity = GetEntity();
        if (entity) {
            unsigned long number = 0;
            outcome got = ZKI_OBJECT_ID().get_id(entity, number);
            got.set_checked();
            if (got.ok()) return static_cast<std::uint32_t>(number);
        }
        return LowBits(PresentedObject());
    }
};

}  // namespace GVX
