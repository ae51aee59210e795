/*
 * Keeps a bank of 33 program records behind a host that sees one program: getProgram reports 0,
 * setProgram does nothing, and selectProgram moves the current index and replays that record's
 * values through setParameter. Parameter writes and renames go to the record at the current index.
 * The host saves and restores one 2408-byte chunk: a 32-byte header (tag, identifier, record
 * count, current index), then each record as 72 bytes. writeChunkImage builds it; loadChunkImage
 * reads it back, swapping byte order when the identifier arrives reversed.
 */
#include "CPresetSystemEffect.h"

#include "CPresetSystemEditor.h"

#include <cstring>

CPresetSystemEffect::CPresetSystemEffect(audioMasterCallback audioMaster, VstInt32 numPrograms,
                                         VstInt32 numParams)
    : AudioEffectX(audioMaster, numPrograms, numParams),
      bank(new ProgramRecord[kNumPresetPrograms]()),
      chunkBuffer(new unsigned char[kStateChunkSize]())
{
    // The host then saves and restores state through getChunk and setChunk instead of reading
    // parameters one by one.
    programsAreChunks(true);
}

CPresetSystemEffect::~CPresetSystemEffect() = default;

void CPresetSystemEffect::setParameter(VstInt32 index, float value)
{
    if (index < 0 || index >= kNumParams)
        return;
    currentProgramRecord().values[index] = value;
}

CPresetSystemEditor* CPresetSystemEffect::presetEditor()
{
    // Null when there is no editor or it is of another type; callers then skip the panel update.
    return dynamic_cast<CPresetSystemEditor*>(editor);
}

void CPresetSystemEffect::setProgramName(char* name)
{
    ProgramRecord& record = currentProgramRecord();
    storeProgramName(record, name);
    if (CPresetSystemEditor* presets = presetEditor()) {
        // The name is read back after storing so the panel shows the stored text, cut to 24 bytes,
        // not the host's longer input.
        char stored[kProgramNameLength + 1];
        readProgramName(record, stored);
        presets->setProgramNameDisplay(stored);
    }
}

void CPresetSystemEffect::getProgramName(char* name)
{
    readProgramName(currentProgramRecord(), name);
}

bool CPresetSystemEffect::getProgramNameIndexed(VstInt32 /*category*/, VstInt32 index, char* text)
{
    // Outside 0..32 the call fails and text is left untouched; the category is ignored.
    if (index < 0 || index >= kNumPresetPrograms)
        return false;
    readProgramName(bank[index], text);
    return true;
}

void CPresetSystemEffect::selectProgram(int index)
{
    // The base class's index stays at 0, so the host keeps seeing one program.
    curProgram = 0;
    // There is no bounds check here, so an index outside 0..32 would read past the bank.
    currentProgram.store(index, std::memory_order_relaxed);
    // Copy first: each setParameter stores back into the same record.
    ProgramRecord applied = bank[index];
    for (int i = 0; i < kNumParams; ++i)
        setParameter(i, applied.values[i]);
    updateDisplay();
    beginEdit(0);
    endEdit(0);
}

void CPresetSystemEffect::renameCurrentProgram(const char* name)
{
    curProgram = 0;
    // A null name keeps the current name, unlike storeProgramName, which would store "".
    if (name)
        storeProgramName(currentProgramRecord(), name);
    updateDisplay();
}

void CPresetSystemEffect::requestStoredDefaults()
{
    if (CPresetSystemEditor* presets = presetEditor())
        presets->loadStoredDefaults();
}

VstInt32 CPresetSystemEffect::getChunk(void** data, bool /*isPreset*/)
{
    // On failure the size is 0 and *data is left unset.
    if (!data || !chunkBuffer)
        return 0;
    // The same buffer is rewritten on every call, so a pointer returned earlier now holds the new
    // image.
    writeChunkImage(chunkBuffer.get());
    *data = chunkBuffer.get();
    return kStateChunkSize;
}

void CPresetSystemEffect::writeChunkImage(unsigned char* chunk)
{
    // Zeroing fills bytes 16..31, which sit between the index word and the records. Words go in
    // this machine's byte order.
    std::memset(chunk, 0, kStateChunkSize);
    writeWord(chunk, kChunkTagOffset, kChunkTag);
    writeWord(chunk, kChunkIdentifierOffset, static_cast<std::uint32_t>(fileIdentifier()));
    writeWord(chunk, kChunkCountOffset, kNumPresetPrograms);
    writeWord(chunk, kChunkIndexOffset, static_cast<std::uint32_t>(currentProgramIndex()));
    for (int k = 0; k < kNumPresetPrograms; ++k)
        recordToBytes(bank[k], chunk + kChunkRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord)));
}

VstInt32 CPresetSystemEffect::setChunk(void* data, VstInt32 byteSize, bool /*isPreset*/)
{
    if (!chunkBuffer || !data || byteSize != kStateChunkSize)
        return -1;
    // Hosts often hand back the very buffer getChunk gave them.
    std::memmove(chunkBuffer.get(), data, kStateChunkSize);
    // Loading works on our copy, so the in-place byte swap never alters the host's memory.
    const VstInt32 result = loadChunkImage(chunkBuffer.get());
    // The editor is also told after a wrong tag, which returns 0 with nothing loaded.
    if (result == 0)
        if (CPresetSystemEditor* presets = presetEditor())
            presets->bankLoadedByHost();
    return result;
}

VstInt32 CPresetSystemEffect::loadChunkImage(unsigned char* chunk)
{
    const std::uint32_t identifier = static_cast<std::uint32_t>(fileIdentifier());
    const std::uint32_t storedIdentifier = readWord(chunk, kChunkIdentifierOffset);
    // An identifier that reads the same swapped fails the second test and is taken as this
    // machine's order.
    if (storedIdentifier == swapBytes32(identifier) && storedIdentifier != identifier) {
        // Written on a machine of the other byte order: every number but the identifier, no name.
        swapWordInPlace(chunk, kChunkTagOffset);
        // This swaps the count, the index and the reserved words at 16..28.
        for (int offset = kChunkCountOffset; offset < kChunkRecordsOffset; offset += 4)
            swapWordInPlace(chunk, offset);
        for (int k = 0; k < kNumPresetPrograms; ++k) {
            // The values start 24 bytes into each record; for record 1 that is 32 + 72 + 24 = 128.
            int values = kChunkRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord)) + kProgramNameLength;
            for (int i = 0; i < kNumParams; ++i)
                swapWordInPlace(chunk, values + 4 * i);
        }
    } else if (storedIdentifier != identifier) {
        return -1;
    }

    if (readWord(chunk, kChunkTagOffset) != kChunkTag)
        return 0;
    if (readWord(chunk, kChunkCountOffset) != static_cast<std::uint32_t>(kNumPresetPrograms))
        return -1;
    for (int k = 0; k < kNumPresetPrograms; ++k) {
        const unsigned char* source = chunk + kChunkRecordsOffset + k * static_cast<int>(sizeof(ProgramRecord));
        ProgramRecord& record = bank[k];
        storeNameBytes(record, source);
        // Kept as setParameter would apply them, so that every image saved later loads again.
        for (int i = 0; i < kNumParams; ++i)
            record.values[i] = clampedStoredValue(wordToFloat(readWord(source, kProgramNameLength + 4 * i)));
    }
    std::uint32_t index = readWord(chunk, kChunkIndexOffset);
    // An index outside the bank still leaves the new records loaded, but the current program is
    // not switched and its values are not replayed.
    if (index < static_cast<std::uint32_t>(kNumPresetPrograms))
        selectProgram(static_cast<int>(index));
    return 0;
}
