// The bank between the effect and its UI, as patch messages on the two atom ports: a patch:Get
// asks the effect for its bank, a patch:Set carries the bank (the state chunk's bytes as an
// atom:Chunk) either way.
#pragma once

#include "lv2/atom/forge.h"
#include "lv2/urid/urid.h"

#include <cstdint>

namespace lv2ports {

struct BankUrids {
    LV2_URID atomChunk = 0;
    LV2_URID atomObject = 0;
    LV2_URID atomUrid = 0;
    LV2_URID atomEventTransfer = 0;
    LV2_URID atomInt = 0;
    LV2_URID patchGet = 0;
    LV2_URID patchSet = 0;
    LV2_URID patchProperty = 0;
    LV2_URID patchValue = 0;
    LV2_URID patchSequenceNumber = 0;
    LV2_URID bank = 0;
};

BankUrids mapBankUrids(LV2_URID_Map* map);

// Room a patch:Set with the bank takes in a sequence, event header included.
constexpr std::uint32_t kBankMessageSpace = 2560;

// Write one message at the forge's position; false when it did not fit. A set with a sequence
// number other than 0 carries it as patch:sequenceNumber: the editor numbers its banks, and the
// effect's banks carry the number of the last one it took.
bool forgeBankSet(LV2_Atom_Forge& forge, const BankUrids& urids, const unsigned char* chunk,
                  std::int32_t sequence = 0);
bool forgeBankGet(LV2_Atom_Forge& forge, const BankUrids& urids);

enum class BankMessage { kNone, kGet, kSet };

// What an atom of at most bufferSize bytes (header included) says. For a set, *chunk points at
// the kStateChunkSize bytes of the bank inside the atom, and *sequence (when asked) its sequence
// number, 0 without one. Anything else is kNone.
BankMessage readBankMessage(const LV2_Atom* atom, std::uint32_t bufferSize, const BankUrids& urids,
                            const unsigned char** chunk, std::int32_t* sequence = nullptr);

} // namespace lv2ports
