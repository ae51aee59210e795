// Identities that hosts store in sessions and preset files: they must never change.
#pragma once

#include <cstdint>

namespace formatids {

// CLAP plug-in id (reverse domain).
constexpr const char* kClapPluginId = "eu.quorvel-audio.graywick";

// VST3 class ids as four 32-bit words, most significant byte of each word first.
struct ClassWords {
    uint32_t w0, w1, w2, w3;
};
constexpr ClassWords kVst3ProcessorClass{0x05BCE243u, 0x26944F81u, 0x881653F5u, 0x69097F7Bu};
constexpr ClassWords kVst3ControllerClass{0xE4918E6Au, 0xD52F47C0u, 0xBAC7A22Eu, 0xB312C199u};

constexpr const char* kVendorUrl = "http://quorvel-audio.eu/";

} // namespace formatids
