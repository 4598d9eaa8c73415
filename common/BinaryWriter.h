// Writer of the big-endian data format that BinaryReadUtil and StreamReader read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/DataCompression.h"

// Used by the content compiler and by tests to produce tables, stage scripts and other data files.
class BinaryWriter {
public:
    void writeByte(int8_t v) { buf.push_back(static_cast<uint8_t>(v)); }
    void writeBool(bool v) { buf.push_back(v ? 1 : 0); }
    void writeShort(int16_t v);
    void writeInt(int32_t v);
    void writeInt64(int64_t v);
    void writeFloat(float v);
    void writeBytes(const void* bytes, std::size_t n);
    // A 16-bit length then the bytes. Texts over 32767 bytes cannot be read back: false, nothing written.
    bool writeUtf(const std::string& s);

    // The data table envelope: version, free text and record count.
    void writeTableHeader(int32_t version, const std::string& param, int32_t count);

    const std::vector<uint8_t>& bytes() const { return buf; }
    std::size_t size() const { return buf.size(); }
    void clear() { buf.clear(); }
    // The bytes deflated into a zlib (the shipped form) or gzip envelope.
    std::vector<uint8_t> compressed(zx::DeflateEnvelope envelope = zx::DeflateEnvelope::Zlib) const;
    // Writes the compressed bytes to `path`; false (and `error` set) when the file cannot be written.
    bool saveCompressed(const std::string& path, std::string* error = nullptr,
                        zx::DeflateEnvelope envelope = zx::DeflateEnvelope::Zlib) const;

    static constexpr int kMaxUtfBytes = 32767;

private:
    std::vector<uint8_t> buf;
};
