// The LV2 bank message reader with any atom: the input is the whole buffer, so that a property or
// value that claims more than the buffer holds is read past its end unless the reader bounds it.
#include "Lv2BankMessages.h"
#include "StateImages.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Small fixed numbers, the same the seed corpus uses (tests/fuzz/make-seeds.py).
lv2ports::BankUrids fixedUrids()
{
    lv2ports::BankUrids urids;
    urids.atomChunk = 1;
    urids.atomObject = 2;
    urids.atomUrid = 3;
    urids.atomEventTransfer = 4;
    urids.patchGet = 5;
    urids.patchSet = 6;
    urids.patchProperty = 7;
    urids.patchValue = 8;
    urids.bank = 9;
    return urids;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const lv2ports::BankUrids urids = fixedUrids();
    if (size < sizeof(LV2_Atom) || size > 1u << 16)
        return 0;
    // A block of exactly the input's size (malloc aligns it for atoms), so that AddressSanitizer
    // sees any read past the message.
    auto* buffer = static_cast<unsigned char*>(std::malloc(size));
    std::memcpy(buffer, data, size);
    const unsigned char* chunk = nullptr;
    if (lv2ports::readBankMessage(reinterpret_cast<const LV2_Atom*>(buffer), static_cast<std::uint32_t>(size), urids,
                                  &chunk) == lv2ports::BankMessage::kSet) {
        if (chunk < buffer || chunk + kStateChunkSize > buffer + size) {
            std::fprintf(stderr, "bank outside the message\n");
            std::abort();
        }
        unsigned char copy[kStateChunkSize];
        std::memcpy(copy, chunk, kStateChunkSize);
    }
    std::free(buffer);
    return 0;
}
