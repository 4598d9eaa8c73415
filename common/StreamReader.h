// Big-endian reader over a private copy of bytes already in memory (packed image headers etc.).
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/RefObject.h"

// Same reading rules as BinaryReadUtil: a value that does not fit yields 0 and leaves the position.
class StreamReader : public kite::RefObject {
public:
    StreamReader() = default;
    ~StreamReader() override;

    static StreamReader* create(const signed char* bytes, int length);
    // Reads the file whole; null when it does not exist. An empty file gives an empty reader.
    static StreamReader* create(const std::string& path);

    bool init(const signed char* bytes, int length);
    bool init(const std::string& path);

    // False for a negative n, or while the position lies outside the data.
    bool checkSize(int n) const;
    int8_t readByte();
    bool readBool();
    int16_t readShort();
    int32_t readInt();
    int32_t readLong() { return readInt(); }
    int64_t readInt64();
    float readFloat();
    // Copies n bytes and advances, or does nothing when fewer are left.
    void readBytes(signed char* out, int n);
    // A 16-bit length then that many bytes; empty (with the length consumed) when they do not fit.
    std::string readUtf();
    bool skip(int n);

    int position() const { return pos; }
    // No bounds test here: reads check the position themselves.
    void setPosition(int p) { pos = p; }
    void reset() { pos = 0; }
    const signed char* getData() const { return data; }
    int getDataSize() const { return dataSize; }
    void setReleaseData(bool release) { bReleaseData = release; }

private:
    void freeData();

    signed char* data = nullptr;
    int dataSize = 0;
    int pos = 0;
    bool bReleaseData = true;
};
