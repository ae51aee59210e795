// Our declarations of the VST3 base interfaces: the object model (FUnknown), streams and the
// factory. Ids, method order, layouts and calling conventions are those of the public format.
#pragma once

#include <cstdint>

#ifdef _WIN32
// The format uses stdcall on Windows, so every interface method carries this macro.
#define QG_VST3_API __stdcall
// Selects HRESULT-style result codes and GUID byte order for ids.
#define QG_VST3_COM_LAYOUT 1
#else
#define QG_VST3_API
#define QG_VST3_COM_LAYOUT 0
#endif

// Structures follow the format's 8-byte packing on Windows; elsewhere natural alignment is the same.
#ifdef _WIN32
#pragma pack(push, 8)
#endif

namespace vst3 {

using int8 = std::int8_t;
using int16 = std::int16_t;
using int32 = std::int32_t;
using int64 = std::int64_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;
using tresult = std::int32_t;
using TBool = std::uint8_t;
using char8 = char;
using char16 = char16_t;
using TChar = char16;
using String128 = char16[128];
using FIDString = const char8*;
using TUID = char[16];

#if QG_VST3_COM_LAYOUT
// On Windows the codes are COM HRESULT values. kResultOk and kResultTrue are both 0, so either one
// signals success.
constexpr tresult kNoInterface = static_cast<tresult>(0x80004002u);
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = static_cast<tresult>(0x80070057u);
constexpr tresult kNotImplemented = static_cast<tresult>(0x80004001u);
constexpr tresult kInternalError = static_cast<tresult>(0x80004005u);
constexpr tresult kNotInitialized = static_cast<tresult>(0x8000FFFFu);
constexpr tresult kOutOfMemory = static_cast<tresult>(0x8007000Eu);
#else
// Elsewhere the codes are small integers, with kNoInterface negative.
constexpr tresult kNoInterface = -1;
constexpr tresult kResultOk = 0;
constexpr tresult kResultTrue = 0;
constexpr tresult kResultFalse = 1;
constexpr tresult kInvalidArgument = 2;
constexpr tresult kNotImplemented = 3;
constexpr tresult kInternalError = 4;
constexpr tresult kNotInitialized = 5;
constexpr tresult kOutOfMemory = 6;
#endif

// A class or interface id. The format writes ids as four 32-bit words; on Windows the bytes of
// the first two words lie as in a COM GUID, elsewhere every word is stored most significant first.
struct Uid {
    char bytes[16];
};

// Returns the byte of word that starts at bit shift.
constexpr char byteOf(uint32 word, int shift)
{
    return static_cast<char>(static_cast<unsigned char>((word >> shift) & 0xFFu));
}

// For example, w0 0x11223344 and w1 0x55667788 give the bytes 44 33 22 11 66 55 88 77 under the
// COM layout, and 11 22 33 44 55 66 77 88 elsewhere. w2 and w3 are always stored most significant
// byte first.
constexpr Uid makeUid(uint32 w0, uint32 w1, uint32 w2, uint32 w3)
{
#if QG_VST3_COM_LAYOUT
    return Uid{{byteOf(w0, 0), byteOf(w0, 8), byteOf(w0, 16), byteOf(w0, 24), byteOf(w1, 16), byteOf(w1, 24),
                byteOf(w1, 0), byteOf(w1, 8), byteOf(w2, 24), byteOf(w2, 16), byteOf(w2, 8), byteOf(w2, 0),
                byteOf(w3, 24), byteOf(w3, 16), byteOf(w3, 8), byteOf(w3, 0)}};
#else
    return Uid{{byteOf(w0, 24), byteOf(w0, 16), byteOf(w0, 8), byteOf(w0, 0), byteOf(w1, 24), byteOf(w1, 16),
                byteOf(w1, 8), byteOf(w1, 0), byteOf(w2, 24), byteOf(w2, 16), byteOf(w2, 8), byteOf(w2, 0),
                byteOf(w3, 24), byteOf(w3, 16), byteOf(w3, 8), byteOf(w3, 0)}};
#endif
}

// Ids arrive as raw pointers from hosts: compare byte by byte, a null id matches nothing.
inline bool sameUid(const char* id, const Uid& uid)
{
    if (!id)
        return false;
    // Reads exactly 16 bytes from id; the caller must supply that many.
    for (int i = 0; i < 16; ++i)
        if (id[i] != uid.bytes[i])
            return false;
    return true;
}

// Virtual method order fixes the vtable layout that hosts call through, so methods may not be
// reordered or added.
class FUnknown {
public:
    virtual tresult QG_VST3_API queryInterface(const TUID iid, void** object) = 0;
    virtual uint32 QG_VST3_API addRef() = 0;
    virtual uint32 QG_VST3_API release() = 0;
};
constexpr Uid kFUnknownIid = makeUid(0x00000000, 0x00000000, 0xC0000000, 0x00000046);

class IPluginBase : public FUnknown {
public:
    virtual tresult QG_VST3_API initialize(FUnknown* context) = 0;
    virtual tresult QG_VST3_API terminate() = 0;
};
constexpr Uid kIPluginBaseIid = makeUid(0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625);

class IBStream : public FUnknown {
public:
    // Seek modes from the start, from the current position and from the end.
    enum SeekMode : int32 { kSeekSet = 0, kSeekCur = 1, kSeekEnd = 2 };
    virtual tresult QG_VST3_API read(void* buffer, int32 bytes, int32* bytesRead) = 0;
    virtual tresult QG_VST3_API write(void* buffer, int32 bytes, int32* bytesWritten) = 0;
    virtual tresult QG_VST3_API seek(int64 position, int32 mode, int64* result) = 0;
    virtual tresult QG_VST3_API tell(int64* position) = 0;
};
constexpr Uid kIBStreamIid = makeUid(0xC3BF6EA2, 0x30994752, 0x9B6BF990, 0x1EE33E9B);

struct PFactoryInfo {
    // Flag bits that the factory reports in PFactoryInfo::flags.
    enum : int32 { kNoFlags = 0, kClassesDiscardable = 1 << 0, kUnicode = 1 << 4 };
    char8 vendor[64];
    char8 url[256];
    char8 email[128];
    int32 flags;
};

// Cardinality for a class that may be instantiated any number of times.
constexpr int32 kManyInstances = 0x7FFFFFFF;

struct PClassInfo {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
};

struct PClassInfo2 {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char8 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char8 vendor[64];
    char8 version[64];
    char8 sdkVersion[64];
};

// Same fields as PClassInfo2, but name, vendor and the version strings use char16.
struct PClassInfoW {
    TUID cid;
    int32 cardinality;
    char8 category[32];
    char16 name[64];
    uint32 classFlags;
    char8 subCategories[128];
    char16 vendor[64];
    char16 version[64];
    char16 sdkVersion[64];
};

class IPluginFactory : public FUnknown {
public:
    virtual tresult QG_VST3_API getFactoryInfo(PFactoryInfo* info) = 0;
    virtual int32 QG_VST3_API countClasses() = 0;
    virtual tresult QG_VST3_API getClassInfo(int32 index, PClassInfo* info) = 0;
    virtual tresult QG_VST3_API createInstance(FIDString cid, FIDString iid, void** object) = 0;
};
constexpr Uid kIPluginFactoryIid = makeUid(0x7A4D811C, 0x52114A1F, 0xAED9D2EE, 0x0B43BF9F);

class IPluginFactory2 : public IPluginFactory {
public:
    virtual tresult QG_VST3_API getClassInfo2(int32 index, PClassInfo2* info) = 0;
};
constexpr Uid kIPluginFactory2Iid = makeUid(0x0007B650, 0xF24B4C0B, 0xA464EDB9, 0xF00B2ABB);

// Adds Unicode class info and a host context to the factory.
class IPluginFactory3 : public IPluginFactory2 {
public:
    virtual tresult QG_VST3_API getClassInfoUnicode(int32 index, PClassInfoW* info) = 0;
    virtual tresult QG_VST3_API setHostContext(FUnknown* context) = 0;
};
constexpr Uid kIPluginFactory3Iid = makeUid(0x4555A2AB, 0xC1234E57, 0x9B122910, 0x36878931);

} // namespace vst3

#ifdef _WIN32
#pragma pack(pop)
#endif
