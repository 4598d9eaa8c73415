/*
 * Copies bytes from memory or a file into its own buffer and reads big-endian values from it in
 * sequence. Both init() forms end in the same copy, and the readers share `pos`, which they move
 * forward only after checkSize() has accepted the read. A failed read looks like a real zero, so
 * callers that must tell them apart call checkSize() first.
 */
#include "common/StreamReader.h"

#include <cstdio>
#include <cstring>
#include <vector>

StreamReader::~StreamReader() {
    freeData();
}

void StreamReader::freeData() {
    // With the flag off the buffer is dropped but not deleted: whoever took it through getData()
    // must then delete[] it.
    if (bReleaseData) delete[] data;
    data = nullptr;
    dataSize = 0;
}

StreamReader* StreamReader::create(const signed char* bytes, int length) {
    auto* reader = new StreamReader();
    reader->init(bytes, length);
    reader->autorelease();
    return reader;
}

StreamReader* StreamReader::create(const std::string& path) {
    auto* reader = new StreamReader();
    if (!reader->init(path)) {
        reader->release();
        return nullptr;
    }
    reader->autorelease();
    return reader;
}

bool StreamReader::init(const signed char* bytes, int length) {
    // The old buffer goes first, so `bytes` must not point into it.
    freeData();
    pos = 0;
    if (!bytes || length <= 0) return true;
    data = new signed char[length];
    std::memcpy(data, bytes, static_cast<std::size_t>(length));
    dataSize = length;
    return true;
}

bool StreamReader::init(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return false;
    std::vector<signed char> bytes;
    signed char buf[65536];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) bytes.insert(bytes.end(), buf, buf + n);
    std::fclose(f);
    if (bytes.size() > 0x7fffffff) bytes.resize(0x7fffffff);
    return init(bytes.data(), static_cast<int>(bytes.size()));
}

bool StreamReader::checkSize(int n) const {
    if (n < 0 || pos < 0) return false;
    // Compared in 64 bits so that the sum cannot overflow. With 10 bytes and position 8, n = 2
    // fits and n = 3 does not.
    return static_cast<int64_t>(dataSize) >= static_cast<int64_t>(pos) + n;
}

int8_t StreamReader::readByte() {
    if (!checkSize(1)) return 0;
    return data[pos++];
}

bool StreamReader::readBool() {
    if (!checkSize(1)) return false;
    return data[pos++] != 0;
}

int16_t StreamReader::readShort() {
    if (!checkSize(2)) return 0;
    // Unsigned bytes keep sign bits from spreading into the higher ones: FF FE gives -2.
    auto* u = reinterpret_cast<const uint8_t*>(data + pos);
    pos += 2;
    return static_cast<int16_t>(static_cast<uint16_t>((u[0] << 8) | u[1]));
}

int32_t StreamReader::readInt() {
    if (!checkSize(4)) return 0;
    auto* u = reinterpret_cast<const uint8_t*>(data + pos);
    pos += 4;
    return static_cast<int32_t>((uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3]);
}

int64_t StreamReader::readInt64() {
    if (!checkSize(8)) return 0;
    auto* u = reinterpret_cast<const uint8_t*>(data + pos);
    uint64_t v = 0;
    for (int i = 0; i < 8; ++i) v = (v << 8) | u[i];
    pos += 8;
    return static_cast<int64_t>(v);
}

float StreamReader::readFloat() {
    if (!checkSize(4)) return 0.0f;
    uint32_t bits = static_cast<uint32_t>(readInt());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void StreamReader::readBytes(signed char* out, int n) {
    if (!out || !checkSize(n)) return;
    std::memcpy(out, data + pos, static_cast<std::size_t>(n));
    pos += n;
}

std::string StreamReader::readUtf() {
    if (!checkSize(2)) return {};
    // The length is signed, so one above 32767 turns negative and checkSize() refuses it.
    int len = readShort();
    if (!checkSize(len)) return {};
    std::string s(reinterpret_cast<const char*>(data + pos), static_cast<std::size_t>(len));
    pos += len;
    return s;
}

bool StreamReader::skip(int n) {
    if (!checkSize(n)) return false;
    pos += n;
    return true;
}
