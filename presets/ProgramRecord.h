// One program: a fixed-width name and the twelve normalised parameter values.
#pragma once

#include <atomic>
#include <cstddef>

constexpr int kNumParams = 12;
constexpr int kNumPresetPrograms = 33;
constexpr int kProgramNameLength = 24;

// A bank value: written by automation on the audio thread while state calls read and copy it on
// another, so every access is a relaxed atomic one. Reads as and assigns from a plain float.
class StoredValue {
public:
    StoredValue() noexcept : value(0.0f) {}
    StoredValue(float v) noexcept : value(v) {}
    StoredValue(const StoredValue& other) noexcept : value(float(other)) {}
    StoredValue& operator=(const StoredValue& other) noexcept { return *this = float(other); }
    StoredValue& operator=(float v) noexcept
    {
        value.store(v, std::memory_order_relaxed);
        return *this;
    }
    operator float() const noexcept { return value.load(std::memory_order_relaxed); }

private:
    std::atomic<float> value;
};
static_assert(std::atomic<float>::is_always_lock_free, "the audio thread stores bank values without a lock");
static_assert(sizeof(StoredValue) == sizeof(float) && alignof(StoredValue) == alignof(float),
              "a bank value occupies a float's bytes");

// A program name: renamed and loaded on one thread while the editor or the host reads it on
// another, so each byte is a relaxed atomic one as well.
class StoredName {
public:
    StoredName() noexcept = default;
    StoredName(const StoredName& other) noexcept { *this = other; }
    StoredName& operator=(const StoredName& other) noexcept
    {
        for (int i = 0; i < kProgramNameLength; ++i)
            set(i, other[i]);
        return *this;
    }
    char operator[](int i) const noexcept { return bytes[i].load(std::memory_order_relaxed); }
    void set(int i, char c) noexcept { bytes[i].store(c, std::memory_order_relaxed); }

private:
    std::atomic<char> bytes[kProgramNameLength] = {};
};
static_assert(sizeof(StoredName) == kProgramNameLength, "a name occupies its 24 bytes");

struct ProgramRecord {
    StoredName name;  // no terminator when the name fills all 24 bytes
    StoredValue values[kNumParams];
};
static_assert(sizeof(ProgramRecord) == 72, "ProgramRecord is stored as 72 bytes in chunks and files");

// Stores a name by the one rule every writer uses: shorter names are zero-padded, longer ones
// keep as many of their first 24 bytes as end between characters, without terminator when all
// 24 do. A null source stores ""; the name already stored leaves the bytes as they are.
void storeProgramName(ProgramRecord& record, const char* source);

// Copies the name with a terminator into text, which must hold kProgramNameLength + 1 bytes.
void readProgramName(const ProgramRecord& record, char* text);

// The record's 72 stored bytes in this machine's byte order: the name, then the values.
// Each value is read once, so a copy made during automation holds either its old or its new value.
void recordToBytes(const ProgramRecord& record, unsigned char* bytes);
// The 24 name bytes as they are, terminator or not.
void storeNameBytes(ProgramRecord& record, const unsigned char* bytes);
// The inverse of recordToBytes, values taken as they are.
void recordFromBytes(const unsigned char* bytes, ProgramRecord& record);
