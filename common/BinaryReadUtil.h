// Reader of the game's compressed big-endian data files (tables, stage scripts, animations).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/RefObject.h"

// Loads a file from the resources, inflates it and hands out big-endian values in order. A value
// that no longer fits in the data yields 0 / false / an unchanged string and leaves the position
// where it was; ranOut() then tells that the data was shorter than its reader expected.
class BinaryReadUtil : public kite::RefObject {
public:
    enum class Status {
        Ok,
        Empty,        // the file has no bytes: every read yields 0
        NotInflated,  // the file is not a readable zlib/gzip stream: every read yields 0
    };

    // Resolves `name` through the resource search paths, reads and inflates it. Null when the file
    // cannot be found or read (lastOpenError() says why). An empty or non-inflating file still gives
    // a reader, with status() telling what is wrong and error() the message naming the file.
    // Autoreleased: a caller that keeps it until close() retains it first.
    static BinaryReadUtil* create(const char* name);
    // The same over the raw (still compressed) bytes of a file already in memory; `name` is used in
    // messages only.
    static BinaryReadUtil* createWithFileBytes(const uint8_t* bytes, std::size_t length, const std::string& name);
    // A reader over bytes that are already inflated.
    static BinaryReadUtil* createWithData(const uint8_t* bytes, std::size_t length, const std::string& name = "");
    // Why the last create(name) returned null, naming the file.
    static const std::string& lastOpenError();

    // Frees the data and releases the reader once, balancing the caller's retain.
    void close();

    bool checkSize(int n) const;
    int8_t readByte();
    bool readBool();
    bool readBoolean() { return readBool(); }
    int16_t readShort();
    int32_t readInt();
    int32_t readLong() { return readInt(); }
    float readFloat();
    // Appends a 16-bit-length-prefixed UTF-8 text to `out`. False, with only the length consumed,
    // when fewer bytes are left than the length says (a negative length never fits).
    bool readUtf(std::string& out);

    int getSize() const { return size; }
    int getPosition() const { return position; }
    bool ranOut() const { return bRanOut; }
    Status status() const { return fileStatus; }
    // The file's name as given to create(), and its full path once resolved.
    const std::string& getName() const { return name; }
    const std::string& getPath() const { return path; }
    // Message naming the file when status() is not Ok.
    const std::string& error() const { return errorText; }

private:
    BinaryReadUtil() = default;
    bool initWithFileBytes(const uint8_t* bytes, std::size_t length);
    bool take(int n);

    std::vector<uint8_t> data;
    int size = 0;
    int position = 0;
    bool bRanOut = false;
    Status fileStatus = Status::Ok;
    std::string name;
    std::string path;
    std::string errorText;
};
