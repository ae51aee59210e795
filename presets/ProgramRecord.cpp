/*
 * Converts between the atomic stored form of a program record and plain text or bytes. Names are
 * stored raw as 24 bytes, with a terminator only when the name is shorter.
 */
#include "ProgramRecord.h"

#include "TextEncoding.h"

#include <cstring>

void storeProgramName(ProgramRecord& record, const char* source)
{
    const std::string_view text = source ? std::string_view(source) : std::string_view();
    char stored[kProgramNameLength + 1];
    // The stored name is compared only up to its first NUL.
    readProgramName(record, stored);
    // The same name again (the panel's unchanged edit, a host's echo) keeps every stored byte,
    // those after a NUL inside the name among them.
    if (text == stored)
        return;
    const size_t length = qgui::characterCutLength(text, kProgramNameLength);
    for (int i = 0; i < kProgramNameLength; ++i)
        record.name.set(i, static_cast<size_t>(i) < length ? text[i] : 0);
}

void readProgramName(const ProgramRecord& record, char* text)
{
    int length = 0;
    // Reading stops at the first NUL or after 24 bytes, so text needs 25 bytes.
    while (length < kProgramNameLength && record.name[length] != 0)
        ++length;
    for (int i = 0; i < length; ++i)
        text[i] = record.name[i];
    text[length] = 0;
}

void recordToBytes(const ProgramRecord& record, unsigned char* bytes)
{
    for (int i = 0; i < kProgramNameLength; ++i)
        bytes[i] = static_cast<unsigned char>(record.name[i]);
    for (int i = 0; i < kNumParams; ++i) {
        const float value = record.values[i];
        // Each value is copied in this machine's byte order; loadChunkImage swaps the order for
        // images from machines of the other order.
        std::memcpy(bytes + kProgramNameLength + 4 * i, &value, sizeof value);
    }
}

void recordFromBytes(const unsigned char* bytes, ProgramRecord& record)
{
    storeNameBytes(record, bytes);
    for (int i = 0; i < kNumParams; ++i) {
        float value;
        std::memcpy(&value, bytes + kProgramNameLength + 4 * i, sizeof value);
        record.values[i] = value;
    }
}

void storeNameBytes(ProgramRecord& record, const unsigned char* bytes)
{
    for (int i = 0; i < kProgramNameLength; ++i)
        record.name.set(i, static_cast<char>(bytes[i]));
}
