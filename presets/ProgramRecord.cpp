#include "ProgramRecord.h"

#include <cstring>

void storeProgramName(ProgramRecord& record, const char* source)
{
    std::memset(record.name, 0, sizeof record.name);
    if (!source)
        return;
    for (int i = 0; i < kProgramNameLength && source[i] != 0; ++i)
        record.name[i] = source[i];
}

void readProgramName(const ProgramRecord& record, char* text)
{
    int length = 0;
    while (length < kProgramNameLength && record.name[length] != 0)
        ++length;
    std::memcpy(text, record.name, static_cast<std::size_t>(length));
    text[length] = 0;
}

void recordToBytes(const ProgramRecord& record, unsigned char* bytes)
{
    std::memcpy(bytes, record.name, kProgramNameLength);
    for (int i = 0; i < kNumParams; ++i) {
        const float value = record.values[i];
        std::memcpy(bytes + kProgramNameLength + 4 * i, &value, sizeof value);
    }
}

void recordFromBytes(const unsigned char* bytes, ProgramRecord& record)
{
    std::memcpy(record.name, bytes, kProgramNameLength);
    for (int i = 0; i < kNumParams; ++i) {
        float value;
        std::memcpy(&value, bytes + kProgramNameLength + 4 * i, sizeof value);
        record.values[i] = value;
    }
}
