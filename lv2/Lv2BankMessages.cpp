/*
 * Builds and parses the patch messages that carry the bank between the effect and its UI.
 * mapBankUrids maps every URI once, and both forgers and the reader use its result. forgeBankSet
 * and forgeBankGet write one object at the forge's position. readBankMessage first checks an
 * incoming atom against the buffer it arrived in, then walks its properties with a bounded reader,
 * so no size inside the message is trusted beyond the bytes given.
 */
#include "Lv2BankMessages.h"

#include "Lv2Ports.h"
#include "StateImages.h"

#include "lv2/atom/util.h"
#include "lv2/patch/patch.h"

namespace lv2ports {

BankUrids mapBankUrids(LV2_URID_Map* map)
{
    BankUrids urids;
    // Without a map every URID stays 0, and readBankMessage then answers kNone to anything because
    // urids.bank is 0.
    if (!map)
        return urids;
    urids.atomChunk = map->map(map->handle, LV2_ATOM__Chunk);
    urids.atomObject = map->map(map->handle, LV2_ATOM__Object);
    urids.atomUrid = map->map(map->handle, LV2_ATOM__URID);
    urids.atomEventTransfer = map->map(map->handle, LV2_ATOM__eventTransfer);
    urids.atomInt = map->map(map->handle, LV2_ATOM__Int);
    urids.patchGet = map->map(map->handle, LV2_PATCH__Get);
    urids.patchSet = map->map(map->handle, LV2_PATCH__Set);
    urids.patchProperty = map->map(map->handle, LV2_PATCH__property);
    urids.patchValue = map->map(map->handle, LV2_PATCH__value);
    urids.patchSequenceNumber = map->map(map->handle, LV2_PATCH__sequenceNumber);
    urids.bank = map->map(map->handle, kBankStateUri);
    return urids;
}

bool forgeBankSet(LV2_Atom_Forge& forge, const BankUrids& urids, const unsigned char* chunk, std::int32_t sequence)
{
    LV2_Atom_Forge_Frame frame;
    if (!lv2_atom_forge_object(&forge, &frame, 0, urids.patchSet))
        return false;
    // Sequence 0 writes no patch:sequenceNumber key, and a reader takes a missing key as 0, so
    // both forms read back the same.
    const bool numbered = sequence == 0 || (lv2_atom_forge_key(&forge, urids.patchSequenceNumber) &&
                                            lv2_atom_forge_int(&forge, sequence));
    // The chain stops at the first forge call that fails; the frame is popped regardless so the
    // forge's nesting stays balanced, and false tells the caller the message is incomplete.
    const bool written = numbered && lv2_atom_forge_key(&forge, urids.patchProperty) && lv2_atom_forge_urid(&forge, urids.bank) &&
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

namespace {

// One property of an object body, bounded by the bytes left in the body.
struct PropertyReader {
    const unsigned char* next;
    std::uint32_t left;

    // The next property whose header and value lie wholly inside the body; null at the end or
    // when the rest does not form a property.
    const LV2_Atom_Property_Body* read()
    {
        // Fewer bytes than a property header mark the end of the body.
        if (left < sizeof(LV2_Atom_Property_Body))
            return nullptr;
        const auto* property = reinterpret_cast<const LV2_Atom_Property_Body*>(next);
        // Room is what follows the header; a value claiming more would run past the body.
        const std::uint32_t room = left - static_cast<std::uint32_t>(sizeof(LV2_Atom_Property_Body));
        if (property->value.size > room)
            return nullptr;
        const std::uint32_t used = static_cast<std::uint32_t>(sizeof(LV2_Atom_Property_Body)) + property->value.size;
        const std::uint32_t padded = lv2_atom_pad_size(used);
        // When the padded step reaches the end, left becomes 0 instead of wrapping. Example: left
        // 24, a 16-byte header plus a 4-byte value uses 20, padded to 24, so left is 0 and the
        // next read returns null.
        if (padded >= left) {
            left = 0;
        } else {
            next += padded;
            left -= padded;
        }
        return property;
    }
};

} // namespace

BankMessage readBankMessage(const LV2_Atom* atom, std::uint32_t bufferSize, const BankUrids& urids,
                            const unsigned char** chunk, std::int32_t* sequence)
{
    // The first size check keeps bufferSize - sizeof(LV2_Atom) from wrapping, and the last makes
    // sure otype can be read.
    if (!atom || !urids.bank || bufferSize < sizeof(LV2_Atom_Object) || atom->type != urids.atomObject ||
        atom->size > bufferSize - sizeof(LV2_Atom) || atom->size < sizeof(LV2_Atom_Object_Body))
        return BankMessage::kNone;
    const auto* object = reinterpret_cast<const LV2_Atom_Object*>(atom);
    // A get is recognised by its type alone; its properties are not checked.
    if (object->body.otype == urids.patchGet)
        return BankMessage::kGet;
    if (object->body.otype != urids.patchSet)
        return BankMessage::kNone;
    // Every property and its value must lie inside the object, the object inside the buffer.
    PropertyReader properties{reinterpret_cast<const unsigned char*>(&object->body + 1),
                              atom->size - static_cast<std::uint32_t>(sizeof(LV2_Atom_Object_Body))};
    const LV2_Atom* property = nullptr;
    const LV2_Atom* value = nullptr;
    const LV2_Atom* number = nullptr;
    while (const LV2_Atom_Property_Body* read = properties.read()) {
        // Only the first occurrence of each key counts; later duplicates are skipped.
        if (read->key == urids.patchProperty && !property)
            property = &read->value;
        else if (read->key == urids.patchValue && !value)
            value = &read->value;
        else if (read->key == urids.patchSequenceNumber && !number)
            number = &read->value;
    }
    // The property must be a URID atom naming exactly the bank.
    if (!property || property->type != urids.atomUrid || property->size != sizeof(LV2_URID) ||
        reinterpret_cast<const LV2_Atom_URID*>(property)->body != urids.bank)
        return BankMessage::kNone;
    // The value must be a Chunk of exactly kStateChunkSize bytes; *chunk then points into the
    // caller's buffer and is valid only as long as that buffer.
    if (!value || value->type != urids.atomChunk || value->size != static_cast<std::uint32_t>(kStateChunkSize))
        return BankMessage::kNone;
    *chunk = static_cast<const unsigned char*>(LV2_ATOM_BODY_CONST(value));
    // A caller that has no use for the number passes null.
    if (sequence) {
        // A number of another type or size counts as none.
        const bool isInt = number && number->type == urids.atomInt && number->size == sizeof(std::int32_t);
        *sequence = isInt ? reinterpret_cast<const LV2_Atom_Int*>(number)->body : 0;
    }
    return BankMessage::kSet;
}

} // namespace lv2ports
