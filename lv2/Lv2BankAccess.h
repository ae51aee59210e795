// The effect's bank read directly by a UI in the same process. Hosts that offer instance access
// hand the UI the effect's handle, and the instance behind it starts with this record: the UI
// then reads the bank as the VST2 editor reads its effect's, without waiting for the effect to
// run. The functions live in the effect's binary, so the UI needs nothing of its layout but this.
#pragma once

#include <cstdint>
#include <cstring>

namespace lv2ports {

constexpr std::uint32_t kBankAccessMagic = 0x51474241;  // "QGBA"

struct BankAccess {
    std::uint32_t magic;
    std::uint32_t size;  // of this record: a later one may only grow
    // Changes whenever a whole bank replaces the effect's (a state restore, a bank from a UI); odd
    // while one is being replaced.
    std::uint32_t (*version)(const BankAccess* access);
    // Copies the effect's bank (kStateChunkSize bytes) with the sequence number of the last bank
    // a UI sent that it took, and the version the copy belongs to. False when a bank was being
    // replaced meanwhile: the copy is then mixed and not to be used.
    bool (*read)(const BankAccess* access, unsigned char* image, std::int32_t* sequence, std::uint32_t* version);
};

// The record at the start of a handle a host passed as instance access; null when it is not ours.
inline const BankAccess* bankAccessAt(const void* handle)
{
    if (!handle)
        return nullptr;
    BankAccess head;
    std::memcpy(&head, handle, sizeof head.magic + sizeof head.size);
    if (head.magic != kBankAccessMagic || head.size < sizeof(BankAccess))
        return nullptr;
    const auto* access = static_cast<const BankAccess*>(handle);
    return access->version && access->read ? access : nullptr;
}

} // namespace lv2ports
