/*
 * Builds a big-endian byte stream by appending to one buffer, then deflates the whole of it into a
 * vector or a file. The order of the calls is the layout: no type tags or padding are added, so a
 * reader must ask for the same types in the same order. Compressing and saving leave the buffer as
 * it was.
 */
#include "common/BinaryWriter.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

void BinaryWriter::writeShort(int16_t v) {
    auto u = static_cast<uint16_t>(v);
    buf.push_back(static_cast<uint8_t>(u >> 8));
    buf.push_back(static_cast<uint8_t>(u));
}

void BinaryWriter::writeInt(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    // The highest byte goes first: 0x01020304 is stored as 01 02 03 04.
    for (int shift = 24; shift >= 0; shift -= 8) buf.push_back(static_cast<uint8_t>(u >> shift));
}

void BinaryWriter::writeInt64(int64_t v) {
    auto u = static_cast<uint64_t>(v);
    for (int shift = 56; shift >= 0; shift -= 8) buf.push_back(static_cast<uint8_t>(u >> shift));
}

void BinaryWriter::writeFloat(float v) {
    uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    writeInt(static_cast<int32_t>(bits));
}

void BinaryWriter::writeBytes(const void* bytes, std::size_t n) {
    auto* p = static_cast<const uint8_t*>(bytes);
    buf.insert(buf.end(), p, p + n);
}

bool BinaryWriter::writeUtf(const std::string& s) {
    if (s.size() > static_cast<std::size_t>(kMaxUtfBytes)) return false;
    writeShort(static_cast<int16_t>(s.size()));
    writeBytes(s.data(), s.size());
    return true;
}

void BinaryWriter::writeTableHeader(int32_t version, const std::string& param, int32_t count) {
    writeInt(version);
    // An overlong text is cut first, because writeUtf() would refuse it and write not even a
    // length, and the reader would then take the count's bytes for the text.
    writeUtf(param.size() > static_cast<std::size_t>(kMaxUtfBytes) ? param.substr(0, kMaxUtfBytes) : param);
    writeInt(count);
}

std::vector<uint8_t> BinaryWriter::compressed(zx::DeflateEnvelope envelope) const {
    return zx::deflateData(buf.data(), buf.size(), envelope);
}

bool BinaryWriter::saveCompressed(const std::string& path, std::string* error, zx::DeflateEnvelope envelope) const {
    std::vector<uint8_t> out = compressed(envelope);
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
        return false;
    }
    bool ok = std::fwrite(out.data(), 1, out.size(), f) == out.size();
    // fclose() stands first in the expression so that the file is closed even after a short write.
    // Its result counts too, since buffered bytes may fail to reach the disk only then.
    ok = (std::fclose(f) == 0) && ok;
    if (!ok && error) *error = "cannot write \"" + path + "\": " + std::strerror(errno);
    return ok;
}
