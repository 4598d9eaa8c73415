// Binary layout of the animation file: header, image list, frame list, animation list.
#include <cstring>

#include "anim/AnimModel.h"
#include "common/BinaryWriter.h"
#include "common/DataCompression.h"
#include "util/ContentError.h"

namespace zxc {
namespace {

// Converts an AmFile to compressed bytes and back. encodeAm writes the header, images, frames and
// animations through a BinaryWriter and compresses the result; decodeAm inflates the bytes and
// takes the same fields in the same order from a Reader. The format has no field tags, so a change
// to the order or width of a field on one side must be made on the other too. Each list is
// preceded by a signed 16-bit count, which checkCount guards when writing and Reader::count when
// reading.
void checkCount(std::size_t n, const std::string& name, const std::string& what) {
    if (n > 32767) throw ContentError(name + ": " + what + " has " + std::to_string(n) + " entries, at most 32767 fit");
}

void writeRect(BinaryWriter& w, const AmRect& r) {
    w.writeShort(r.x);
    w.writeShort(r.y);
    w.writeShort(r.w);
    w.writeShort(r.h);
}

// Big-endian reader that names the record being read when the data runs out.
class Reader {
public:
    // Keeps references to the data and the name, so both must outlive the reader.
    Reader(const std::vector<uint8_t>& data, const std::string& name) : d(data), name(name) {}

    // Called before bytes are taken, so pos never passes the end and left() cannot wrap below
    // zero. pos has not moved when this throws, so the message gives the start of the field: with
    // 11 bytes and pos 10, need(2) reports byte 10 of 11.
    void need(std::size_t n) {
        if (pos + n > d.size())
            throw ContentError(name + ": file ends inside " + where + " (at byte " + std::to_string(pos) + " of " +
                               std::to_string(d.size()) + ")");
    }
    int16_t s16() {
        need(2);
        // The bytes widen to int before the shift, and the cast restores the sign: FF FE gives
        // 65534, then -2.
        int16_t v = static_cast<int16_t>((d[pos] << 8) | d[pos + 1]);
        pos += 2;
        return v;
    }
    int32_t s32() {
        need(4);
        // Each of the upper bytes is made unsigned first, so that shifting a byte of 80 or more by
        // 24 does not overflow a signed int.
        uint32_t v = (uint32_t(d[pos]) << 24) | (uint32_t(d[pos + 1]) << 16) | (uint32_t(d[pos + 2]) << 8) | d[pos + 3];
        pos += 4;
        return static_cast<int32_t>(v);
    }
    bool b() {
        need(1);
        return d[pos++] != 0;
    }
    float f32() {
        uint32_t bits = static_cast<uint32_t>(s32());
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // The length counts bytes, which are copied as they stand. It is read as signed, so a stored
    // length above 32767 shows up as negative and is refused before the cast to size_t could make
    // it huge.
    std::string utf() {
        int16_t len = s16();
        if (len < 0) throw ContentError(name + ": negative text length in " + where);
        need(static_cast<std::size_t>(len));
        std::string s(reinterpret_cast<const char*>(d.data() + pos), static_cast<std::size_t>(len));
        pos += static_cast<std::size_t>(len);
        return s;
    }
    // A negative count would make the caller's loop run zero times and the following records be
    // read from the wrong place, so it is refused here, where the message can still name the
    // record.
    int16_t count(const char* what) {
        int16_t n = s16();
        if (n < 0) throw ContentError(name + ": negative " + what + " in " + this->where);
        return n;
    }
    AmRect rect() {
        AmRect r;
        r.x = s16();
        r.y = s16();
        r.w = s16();
        r.h = s16();
        return r;
    }
    std::size_t left() const { return d.size() - pos; }

    // decodeAm updates this before each record, and the error messages quote it. The initial text
    // also covers the image count.
    std::string where = "the header";

private:
    const std::vector<uint8_t>& d;
    const std::string& name;
    std::size_t pos = 0;
};

}  // namespace

std::vector<uint8_t> encodeAm(const AmFile& am, const std::string& name) {
    BinaryWriter w;
    w.writeInt(am.format);
    w.writeInt(am.headerA);
    w.writeInt(am.headerB);
    // For other formats just the three header integers are written, matching the early return in
    // decodeAm.
    if (am.format == 100) {
        checkCount(am.images.size(), name, "the image list");
        w.writeShort(static_cast<int16_t>(am.images.size()));
        for (std::size_t i = 0; i < am.images.size(); ++i) {
            const AmImage& img = am.images[i];
            if (!w.writeUtf(img.name)) throw ContentError(name + ": image " + std::to_string(i) + " name is too long");
            w.writeBool(img.enabled);
            checkCount(img.rects.size(), name, "image " + std::to_string(i));
            w.writeShort(static_cast<int16_t>(img.rects.size()));
            for (const AmRect& r : img.rects) writeRect(w, r);
        }
        checkCount(am.frames.size(), name, "the frame list");
        w.writeShort(static_cast<int16_t>(am.frames.size()));
        for (std::size_t f = 0; f < am.frames.size(); ++f) {
            const AmFrame& fr = am.frames[f];
            checkCount(fr.parts.size(), name, "frame " + std::to_string(f));
            w.writeShort(static_cast<int16_t>(fr.parts.size()));
            for (const AmPart& p : fr.parts) {
                w.writeShort(p.image);
                w.writeShort(p.rect);
                w.writeShort(p.x);
                w.writeShort(p.y);
                w.writeShort(p.rotation);
                w.writeBool(p.flipX);
                w.writeFloat(p.scaleX);
                w.writeFloat(p.scaleY);
                // On disk the flag sits between the scales and alpha, and decodeAm reads it at the
                // same place.
                w.writeBool(p.flag);
                w.writeFloat(p.alpha);
            }
            writeRect(w, fr.attack);
            writeRect(w, fr.body);
        }
        checkCount(am.animations.size(), name, "the animation list");
        w.writeShort(static_cast<int16_t>(am.animations.size()));
        for (std::size_t a = 0; a < am.animations.size(); ++a) {
            const AmAnimation& an = am.animations[a];
            w.writeShort(an.value);
            checkCount(an.steps.size(), name, "animation " + std::to_string(a));
            w.writeShort(static_cast<int16_t>(an.steps.size()));
            for (const AmStep& s : an.steps) {
                w.writeShort(s.frame);
                w.writeShort(s.duration);
                w.writeBool(s.flagA);
                w.writeBool(s.flagB);
                for (float v : s.values) w.writeFloat(v);
                w.writeBool(s.attackOff);
            }
        }
    }
    return w.compressed(zx::DeflateEnvelope::Zlib);
}

AmFile decodeAm(const std::vector<uint8_t>& bytes, const std::string& name) {
    std::vector<uint8_t> data;
    std::string why;
    if (zx::inflateData(bytes.data(), bytes.size(), data, &why) != zx::InflateResult::Ok)
        throw ContentError(name + ": not a compressed animation file" + (why.empty() ? "" : " (" + why + ")"));
    Reader r(data, name);
    AmFile am;
    am.format = r.s32();
    am.headerA = r.s32();
    am.headerB = r.s32();
    if (am.format != 100) return am;
    int16_t images = r.count("image count");
    for (int i = 0; i < images; ++i) {
        r.where = "image " + std::to_string(i);
        AmImage img;
        img.name = r.utf();
        img.enabled = r.b();
        int16_t rects = r.count("rectangle count");
        for (int k = 0; k < rects; ++k) img.rects.push_back(r.rect());
        am.images.push_back(std::move(img));
    }
    // Reset before the count is read, so that data ending here is not blamed on the last image.
    r.where = "the frame list";
    int16_t frames = r.count("frame count");
    for (int f = 0; f < frames; ++f) {
        r.where = "frame " + std::to_string(f);
        AmFrame fr;
        int16_t parts = r.count("part count");
        for (int k = 0; k < parts; ++k) {
            AmPart p;
            p.image = r.s16();
            p.rect = r.s16();
            p.x = r.s16();
            p.y = r.s16();
            p.rotation = r.s16();
            p.flipX = r.b();
            p.scaleX = r.f32();
            p.scaleY = r.f32();
            p.flag = r.b();
            p.alpha = r.f32();
            fr.parts.push_back(p);
        }
        fr.attack = r.rect();
        fr.body = r.rect();
        am.frames.push_back(std::move(fr));
    }
    r.where = "the animation list";
    int16_t anims = r.count("animation count");
    for (int a = 0; a < anims; ++a) {
        r.where = "animation " + std::to_string(a);
        AmAnimation an;
        an.value = r.s16();
        int16_t steps = r.count("step count");
        for (int k = 0; k < steps; ++k) {
            AmStep s;
            s.frame = r.s16();
            s.duration = r.s16();
            s.flagA = r.b();
            s.flagB = r.b();
            for (float& v : s.values) v = r.f32();
            s.attackOff = r.b();
            an.steps.push_back(s);
        }
        am.animations.push_back(std::move(an));
    }
    // Bytes left over mean the counts did not describe the whole file, so the result is refused
    // instead of being returned with data ignored.
    if (r.left() != 0)
        throw ContentError(name + ": " + std::to_string(r.left()) + " unexpected bytes after the animation list");
    return am;
}

}  // namespace zxc
