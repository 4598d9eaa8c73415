/*
 * Turns compressed or plain bytes into a reader that hands out big-endian values from front to
 * back. The factories fill one in-memory buffer; those given a file's raw bytes go through
 * initWithFileBytes(), which inflates them and records what went wrong. Each read asks for room
 * first, then decodes at the position and moves it on. A refused request moves nothing but marks
 * the reader as run out, so a caller can read a whole record and check once afterwards.
 */
#include "common/BinaryReadUtil.h"

#include <cstring>

#include "common/DataCompression.h"
#include "common/ResourceFile.h"
#include "engine/base/Log.h"

namespace {
std::string g_lastOpenError;
}

BinaryReadUtil* BinaryReadUtil::create(const char* fileName) {
    std::string given = fileName ? fileName : "";
    std::vector<uint8_t> raw;
    std::string fullPath;
    if (!zx::readResourceFile(given, raw, &fullPath, &g_lastOpenError)) return nullptr;
    auto* reader = new BinaryReadUtil();
    reader->name = given;
    reader->path = fullPath;
    // The result is not needed here: when inflating fails the buffer is empty, and the caller
    // still gets a reader whose status tells why.
    reader->initWithFileBytes(raw.data(), raw.size());
    reader->autorelease();
    return reader;
}

BinaryReadUtil* BinaryReadUtil::createWithFileBytes(const uint8_t* bytes, std::size_t length, const std::string& n) {
    auto* reader = new BinaryReadUtil();
    reader->name = n;
    reader->path = n;
    reader->initWithFileBytes(bytes, length);
    reader->autorelease();
    return reader;
}

BinaryReadUtil* BinaryReadUtil::createWithData(const uint8_t* bytes, std::size_t length, const std::string& n) {
    auto* reader = new BinaryReadUtil();
    reader->name = n;
    reader->path = n;
    if (bytes && length > 0) reader->data.assign(bytes, bytes + length);
    // The formats index with 32-bit positions; a larger buffer is cut rather than overflowing them.
    if (reader->data.size() > 0x7fffffff) reader->data.resize(0x7fffffff);
    reader->size = static_cast<int>(reader->data.size());
    reader->autorelease();
    return reader;
}

const std::string& BinaryReadUtil::lastOpenError() {
    return g_lastOpenError;
}

bool BinaryReadUtil::initWithFileBytes(const uint8_t* bytes, std::size_t length) {
    std::string why;
    // Capping the output at 0x7fffffff keeps the conversion of the buffer length to int exact.
    zx::InflateResult result = zx::inflateData(bytes, length, data, &why, 0x7fffffff);
    size = static_cast<int>(data.size());
    position = 0;
    // A valid stream that inflates to zero bytes also falls through, and ends up as Empty rather
    // than Ok.
    if (result == zx::InflateResult::Ok && size > 0) return true;
    kite::log("[BinaryReadUtil] warning: file length zero! file:%s", path.c_str());
    if (result == zx::InflateResult::NotInflated) {
        fileStatus = Status::NotInflated;
        errorText = "data file \"" + path + "\" does not inflate (" + why + ")";
    } else {
        fileStatus = Status::Empty;
        errorText = "data file \"" + path + "\" is empty";
    }
    return false;
}

void BinaryReadUtil::close() {
    data.clear();
    data.shrink_to_fit();
    size = 0;
    position = 0;
    // Comes last because it may drop the final reference and destroy the reader, after which no
    // member may be touched.
    release();
}

bool BinaryReadUtil::checkSize(int n) const {
    // The position never passes the size, so the room left is never negative.
    return n >= 0 && n <= size - position;
}

bool BinaryReadUtil::take(int n) {
    if (checkSize(n)) return true;
    // No read sets this back, so one short read stays visible even if later, smaller reads
    // succeed.
    bRanOut = true;
    return false;
}

int8_t BinaryReadUtil::readByte() {
    if (!take(1)) return 0;
    return static_cast<int8_t>(data[position++]);
}

bool BinaryReadUtil::readBool() {
    if (!take(1)) return false;
    return data[position++] != 0;
}

int16_t BinaryReadUtil::readShort() {
    if (!take(2)) return 0;
    uint16_t v = static_cast<uint16_t>((data[position] << 8) | data[position + 1]);
    position += 2;
    return static_cast<int16_t>(v);
}

int32_t BinaryReadUtil::readInt() {
    if (!take(4)) return 0;
    // Each byte is widened to unsigned before the shift, so a top byte of 0x80 or more does not
    // shift into a sign bit.
    uint32_t v = (uint32_t(data[position]) << 24) | (uint32_t(data[position + 1]) << 16) |
                 (uint32_t(data[position + 2]) << 8) | uint32_t(data[position + 3]);
    position += 4;
    return static_cast<int32_t>(v);
}

float BinaryReadUtil::readFloat() {
    if (!checkSize(4)) {
        bRanOut = true;
        return 0.0f;
    }
    uint32_t bits = static_cast<uint32_t>(readInt());
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

bool BinaryReadUtil::readUtf(std::string& out) {
    if (!take(2)) return false;
    // Lengths from 0x8000 up come out negative here, and the next take() refuses them.
    int len = readShort();
    if (!take(len)) return false;
    // Pieces of at most 1024 bytes, as the file format's writer produced them; same result.
    int left = len;
    while (left > 0) {
        int piece = left < 1024 ? left : 1024;
        out.append(reinterpret_cast<const char*>(data.data() + position), piece);
        position += piece;
        left -= piece;
    }
    return true;
}
