#include "Lv2BankMessages.h"

#include "Lv2Ports.h"
#include "StateImages.h"

#include "lv2/atom/util.h"
#include "lv2/patch/patch.h"

namespace lv2ports {

BankUrids mapBankUrids(LV2_URID_Map* map)
{
    BankUrids urids;
    if (!map)
        return urids;
    urids.atomChunk = map->map(map->handle, LV2_ATOM__Chunk);
    urids.atomObject = map->map(map->handle, LV2_ATOM__Object);
    urids.atomUrid = map->map(map->handle, LV2_ATOM__URID);
    urids.atomEventTransfer = map->map(map->handle, LV2_ATOM__eventTransfer);
    urids.patchGet = map->map(map->handle, LV2_PATCH__Get);
    urids.patchSet = map->map(map->handle, LV2_PATCH__Set);
    urids.patchProperty = map->map(map->handle, LV2_PATCH__property);
    urids.patchValue = map->map(map->handle, LV2_PATCH__value);
    urids.bank = map->map(map->handle, kBankStateUri);
    return urids;
}

bool forgeBankSet(LV2_Atom_Forge& forge, const BankUrids& urids, const unsigned char* chunk)
{
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.patchSet))
        return false;
    const bool written = lv2_atom_forge_key(&forge, urids.patchProperty) && lv2_atom_forge_urid(&forge, urids.bank) &&
                         lv2_atom_forge_key(&forge, urids.patchValue) &&
                         lv2_atom_forge_atom(&forge, kStateChunkSize, urids.atomChunk) &&
                         lv2_atom_forge_write(&forge, chunk, kStateChunkSize);
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

bool forgeBankGet(LV2_Atom_Forge& forge, const BankUrids& urids)
{
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.patchGet))
        return false;
    const bool written = lv2_atom_forge_key(&forge, urids.patchProperty) && lv2_atom_forge_urid(&forge, urids.bank);
    lv2_atom_forge_pop(&forge, &frame);
    return written;
}

BankMessage readBankMessage(const LV2_Atom* atom, std::uint32_t bufferSize, const BankUrids& urids,
                            const unsigned char** chunk)
{
    if (!atom || !urids.bank || bufferSize < sizeof(LV2_Atom_Object) || atom->type != urids.atomObject ||
        atom->size > bufferSize - sizeof(LV2_Atom) || atom->size < sizeof(LV2_Atom_Object_Body))
        return BankMessage::kNone;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    if (object->body.otype == urids.patchGet)
        return BankMessage::kGet;
    if (object->body.otype != urids.patchSet)
        return BankMessage::kNone;
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    lv2_atom_object_get(object, urids.patchProperty, &property, urids.patchValue, &value, 0);
    if (!property || property->type != urids.atomUrid || property->size != sizeof(LV2_URID) ||
        reinterpret_cast<const LV2_Atom_URID*>(property)->body != urids.bank)
        return BankMessage::kNone;
    if (!value || value->type != urids.atomChunk || value->size != static_cast<std::uint32_t>(kStateChunkSize))
        return BankMessage::kNone;
    *chunk = static_cast<const unsigned char*>(LV2_ATOM_BODY_CONST(value));
    return BankMessage::kSet;
}

} // namespace lv2ports
