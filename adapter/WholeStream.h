// Reading and writing a whole buffer through a host stream that may move fewer bytes than
// asked at a time (CLAP's clap_istream / clap_ostream, VST3's IBStream).
#pragma once

#include <cstddef>
#include <cstdint>

namespace adapter {

// move(bytes, count) moves up to count bytes and returns how many it moved (int64_t). Calls
// it until size bytes have moved; a call that moves 0 or fewer bytes, or more than asked, ends
// it. True only when all size bytes moved.
template <typename Move>
bool moveWhole(unsigned char* bytes, std::size_t size, Move&& move)
{
    std::size_t done = 0;
    while (done < size) {
        const std::int64_t moved = move(bytes + done, static_cast<std::uint64_t>(size - done));
        if (moved <= 0 || static_cast<std::uint64_t>(moved) > size - done)
            return false;
        done += static_cast<std::size_t>(moved);
    }
    return true;
}

} // namespace adapter
