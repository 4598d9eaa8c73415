// The binary streams: big-endian values, texts, running out of data, and the file envelopes.
#include <gtest/gtest.h>

#include <cmath>

#include "DataTestUtil.h"
#include "common/BinaryReadUtil.h"
#include "common/BinaryWriter.h"
#include "common/StreamReader.h"
#include "engine/base/RefObject.h"

using namespace datatest;

namespace {

// Feeds hand-made bytes, and bytes produced by BinaryWriter, to the two readers and checks values,
// positions and failures. Readers over memory take raw bytes, while the file variants of
// BinaryReadUtil first inflate a zlib or gzip envelope. A failed read is expected to give zero or
// false and to leave the reader usable, so many checks look at the position afterwards. The
// readers are autoreleased, which is why the tests open a PoolScope before creating one.
BinaryReadUtil* readerOver(std::initializer_list<uint8_t> bytes) {
    std::vector<uint8_t> v(bytes);
    // The vector is gone once this returns, while the tests read from the result afterwards, so
    // the reader must not depend on this buffer.
    return BinaryReadUtil::createWithData(v.data(), v.size(), "memory");
}

}  // namespace

TEST(BinaryReadUtil, ReadsBigEndianValues) {
    PoolScope pool;
    // The high byte comes first: 0x0102 is 1 * 256 + 2 = 258. Read the other way round, the same
    // four bytes would give a large negative number.
    EXPECT_EQ(readerOver({0x00, 0x00, 0x01, 0x02})->readInt(), 258);
    EXPECT_EQ(readerOver({0xFF, 0xFE})->readShort(), -2);
    // 0x3F800000 is the IEEE 754 bit pattern of 1.0f, so the four bytes are taken as bits and not
    // converted as an integer.
    EXPECT_EQ(readerOver({0x3F, 0x80, 0x00, 0x00})->readFloat(), 1.0f);
    EXPECT_EQ(readerOver({0x80})->readByte(), -128);
    EXPECT_TRUE(readerOver({0x02})->readBool());
    // Four bytes are enough for readLong: it is a 32-bit read here, and eight-byte values are left
    // to StreamReader's readInt64.
    EXPECT_EQ(readerOver({0xFF, 0xFF, 0xFF, 0xFE})->readLong(), -2);
}

TEST(BinaryReadUtil, TextsAndTextsThatDoNotFit) {
    PoolScope pool;
    // Two texts in a row, each with a two-byte length in front. The first fits; the second claims
    // five bytes and has one.
    BinaryReadUtil* r = readerOver({0x00, 0x03, 'a', 'b', 'c', 0x00, 0x05, 'x'});
    std::string s;
    EXPECT_TRUE(r->readUtf(s));
    EXPECT_EQ(s, "abc");
    // Two bytes of length plus three of text.
    EXPECT_EQ(r->getPosition(), 5);
    std::string cut;
    EXPECT_FALSE(r->readUtf(cut));
    EXPECT_EQ(cut, "");
    EXPECT_EQ(r->getPosition(), 7) << "the length is consumed, nothing after it";
    EXPECT_TRUE(r->ranOut());

    // A length of 32768 or more reads as negative: never fits.
    BinaryReadUtil* neg = readerOver({0x80, 0x01, 'a', 'b'});
    // 0x8001 as a signed short is -32767. The two length bytes are consumed here as well, and the
    // text after them is left alone.
    std::string n;
    EXPECT_FALSE(neg->readUtf(n));
    EXPECT_EQ(neg->getPosition(), 2);

    // Texts longer than one 1024-byte piece come out whole.
    BinaryWriter w;
    std::string big(3000, 'q');
    // A different last character shows that the final piece, 3000 - 2 * 1024 = 952 bytes, arrives
    // whole and in its place.
    big[2999] = 'z';
    ASSERT_TRUE(w.writeUtf(big));
    BinaryReadUtil* r2 = BinaryReadUtil::createWithData(w.bytes().data(), w.size());
    std::string back;
    EXPECT_TRUE(r2->readUtf(back));
    EXPECT_EQ(back, big);
}

TEST(BinaryReadUtil, RunningOutYieldsZerosAndKeepsThePosition) {
    PoolScope pool;
    BinaryReadUtil* r = readerOver({0x01, 0x02, 0x03});
    // An int needs four bytes and there are three, so nothing is consumed and the shorter reads
    // below can still use them.
    EXPECT_EQ(r->readInt(), 0);
    EXPECT_EQ(r->getPosition(), 0);
    EXPECT_EQ(r->readFloat(), 0.0f);
    EXPECT_TRUE(r->ranOut());
    EXPECT_EQ(r->readShort(), 0x0102) << "reading goes on from the same place";
    EXPECT_EQ(r->readByte(), 3);
    EXPECT_EQ(r->readByte(), 0);
    EXPECT_FALSE(r->readBool());
    EXPECT_FALSE(r->checkSize(1));
    // A negative size is refused too, so a bad length cannot pass as one that fits.
    EXPECT_FALSE(r->checkSize(-1));
}

TEST(BinaryReadUtil, ZlibAndGzipFilesReadTheSame) {
    PoolScope pool;
    BinaryWriter w;
    w.writeInt(123456);
    w.writeUtf("表格");
    w.writeFloat(-2.5f);
    for (auto env : {zx::DeflateEnvelope::Zlib, zx::DeflateEnvelope::Gzip}) {
        std::vector<uint8_t> file = w.compressed(env);
        BinaryReadUtil* r = BinaryReadUtil::createWithFileBytes(file.data(), file.size(), "t.xd");
        ASSERT_EQ(r->status(), BinaryReadUtil::Status::Ok);
        // The size is that of the inflated data: 4 for the int, 2 + 6 for the text (two characters
        // of three UTF-8 bytes) and 4 for the float, 16 in all.
        EXPECT_EQ(r->getSize(), static_cast<int>(w.size()));
        EXPECT_EQ(r->readInt(), 123456);
        std::string s;
        r->readUtf(s);
        EXPECT_EQ(s, "表格");
        EXPECT_EQ(r->readFloat(), -2.5f);
    }
}

TEST(BinaryReadUtil, BrokenFilesGiveAnEmptyReaderThatNamesTheFile) {
    PoolScope pool;
    BinaryWriter w;
    for (int i = 0; i < 500; ++i) w.writeInt(i);
    std::vector<uint8_t> good = w.compressed();
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> damaged = good;
    // XOR with a non-zero mask is sure to change the byte, whatever the compressor put there.
    damaged[damaged.size() / 2] ^= 0xFF;
    damaged[damaged.size() / 2 + 1] ^= 0x55;
    std::vector<uint8_t> plain = w.bytes();  // never compressed

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        BinaryReadUtil::Status status;
    } cases[] = {
        {"empty", {}, BinaryReadUtil::Status::Empty},
        {"cut short", cut, BinaryReadUtil::Status::NotInflated},
        {"damaged", damaged, BinaryReadUtil::Status::NotInflated},
        {"not compressed", plain, BinaryReadUtil::Status::NotInflated},
    };
    // The cases share one warning text, even for a file that is not empty; status() is what tells
    // an empty file from one that could not be inflated.
    for (const auto& c : cases) {
        LogCapture log;
        BinaryReadUtil* r = BinaryReadUtil::createWithFileBytes(c.bytes.data(), c.bytes.size(), "data/broken.xd");
        ASSERT_NE(r, nullptr) << c.what;
        EXPECT_EQ(r->status(), c.status) << c.what;
        EXPECT_EQ(r->getSize(), 0) << c.what;
        EXPECT_EQ(r->readInt(), 0) << c.what;
        EXPECT_NE(r->error().find("data/broken.xd"), std::string::npos) << c.what;
        EXPECT_TRUE(log.has("[BinaryReadUtil] warning: file length zero! file:data/broken.xd")) << c.what;
    }
}

TEST(BinaryReadUtil, MissingFileIsNullWithAMessageNamingIt) {
    PoolScope pool;
    TempAssets assets;
    // A file that cannot be opened gives null, unlike a broken one, which gives an empty reader.
    // With no object to ask, the reason comes from the static lastOpenError.
    EXPECT_EQ(BinaryReadUtil::create("data/nothing_here.xd"), nullptr);
    EXPECT_NE(BinaryReadUtil::lastOpenError().find("data/nothing_here.xd"), std::string::npos);
}

TEST(BinaryReadUtil, RetainBeforeCloseBalancesTheAutorelease) {
    TempAssets assets;
    BinaryWriter w;
    w.writeInt(7);
    assets.write("data/seven.xd", w.compressed());
    // Counted before the pool opens, so that the comparison at the end covers whatever is created
    // inside the block.
    long before = kite::RefObject::liveCount();
    {
        PoolScope pool;
        BinaryReadUtil* r = BinaryReadUtil::create("data/seven.xd");
        ASSERT_NE(r, nullptr);
        // The reader starts with the pool's reference. retain makes it two, close gives one back,
        // and the end of the block drops the last.
        r->retain();
        EXPECT_EQ(r->readInt(), 7);
        r->close();
        EXPECT_EQ(r->refCount(), 1) << "the pool's reference is still there";
    }
    EXPECT_EQ(kite::RefObject::liveCount(), before);
}

TEST(StreamReader, ReadsAndGuardsItsPosition) {
    PoolScope pool;
    BinaryWriter w;
    w.writeInt64(-1234567890123LL);
    w.writeShort(300);
    w.writeUtf("hi");
    w.writeBytes("\x01\x02\x03", 3);
    // The writer stays alive for the whole test, so its bytes outlast the reads. They are 8 + 2 +
    // (2 + 2) + 3 = 17 bytes.
    auto* r = StreamReader::create(reinterpret_cast<const signed char*>(w.bytes().data()), static_cast<int>(w.size()));
    EXPECT_EQ(r->readInt64(), -1234567890123LL);
    EXPECT_EQ(r->readShort(), 300);
    EXPECT_EQ(r->readUtf(), "hi");
    signed char out[3] = {0, 0, 0};
    r->readBytes(out, 4);  // more than is left: nothing copied
    EXPECT_EQ(out[0], 0);
    r->readBytes(out, 3);
    EXPECT_EQ(out[2], 3);
    EXPECT_FALSE(r->skip(1));
    EXPECT_EQ(r->readInt64(), 0);
    // setPosition takes positions outside the data on either side; it is the later check or read
    // that refuses them. reset then makes the reader usable again.
    r->setPosition(-8);
    EXPECT_FALSE(r->checkSize(1)) << "a position before the data reads nothing";
    EXPECT_EQ(r->readInt(), 0);
    r->setPosition(1 << 30);
    EXPECT_EQ(r->readByte(), 0);
    r->reset();
    EXPECT_TRUE(r->skip(8));
    EXPECT_EQ(r->position(), 8);
    EXPECT_FALSE(r->checkSize(-1));
}

TEST(StreamReader, FilesMissingAndEmpty) {
    PoolScope pool;
    TempAssets assets;
    EXPECT_EQ(StreamReader::create((assets.root() / "none.p").string()), nullptr);
    // An existing file of no bytes is a valid reader of size 0, and only the missing file above
    // gives null.
    assets.write("empty.p", {});
    StreamReader* empty = StreamReader::create((assets.root() / "empty.p").string());
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getDataSize(), 0);
    EXPECT_EQ(empty->readInt(), 0);
    assets.write("two.p", {0x12, 0x34});
    StreamReader* two = StreamReader::create((assets.root() / "two.p").string());
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(two->readShort(), 0x1234);
}

TEST(BinaryWriter, EveryTypeRoundTrips) {
    PoolScope pool;
    BinaryWriter w;
    w.writeByte(-5);
    w.writeBool(true);
    w.writeShort(-32768);
    w.writeInt(INT32_MIN);
    w.writeFloat(3.25f);
    // The float next above 1.0 differs in the last bit of the mantissa, so any rounding on the way
    // would show.
    w.writeFloat(std::nextafter(1.0f, 2.0f));
    EXPECT_TRUE(w.writeUtf(""));
    // The length is read back as a signed short, so the limit is 32767; 40000 would come back as
    // -25536. The refused text leaves nothing in the stream, or the position check at the end
    // would fail.
    EXPECT_FALSE(w.writeUtf(std::string(40000, 'x'))) << "too long for a 16-bit length";
    std::vector<uint8_t> file = w.compressed();
    BinaryReadUtil* r = BinaryReadUtil::createWithFileBytes(file.data(), file.size(), "w");
    EXPECT_EQ(r->readByte(), -5);
    EXPECT_TRUE(r->readBoolean());
    EXPECT_EQ(r->readShort(), -32768);
    EXPECT_EQ(r->readInt(), INT32_MIN);
    EXPECT_EQ(r->readFloat(), 3.25f);
    EXPECT_EQ(r->readFloat(), std::nextafter(1.0f, 2.0f));
    // An empty text reads successfully but leaves the caller's string as it was, so a caller that
    // reuses a string has to clear it first.
    std::string s = "keep";
    EXPECT_TRUE(r->readUtf(s));
    EXPECT_EQ(s, "keep");
    EXPECT_EQ(r->getPosition(), r->getSize());
    EXPECT_FALSE(r->ranOut());
}
