// WAV and Ogg Vorbis writers for rendered sounds.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <ctime>

#include "Commands.h"
#include "sound/SoundRecipe.h"
#include "util/ContentError.h"
#include "util/FileIO.h"

namespace zxc {
namespace {

// WAV fields are little-endian, so the low byte goes first whatever the host's byte order: 0x1234
// is stored as 34 12.
void le16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void le32(std::vector<uint8_t>& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}

// Byte by byte: GCC 12 at -O2 reports a vector insert of a short list as an overflow.
void tag(std::vector<uint8_t>& b, const char* fourChars) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(fourChars[i]));
}

// libogg's page points into the stream's own buffers, which the next call on the stream may reuse,
// so both parts are copied out at once.
void appendPage(std::vector<uint8_t>& out, const ogg_page& page) {
    out.insert(out.end(), page.header, page.header + page.header_len);
    out.insert(out.end(), page.body, page.body + page.body_len);
}

}  // namespace

std::vector<uint8_t> encodeWav(const Render& r) {
    std::vector<uint8_t> b;
    // Two bytes per sample. The longest recipe, 240 s at 96000 Hz, gives 46,080,000 bytes, which
    // fits the 32-bit size field.
    uint32_t dataBytes = static_cast<uint32_t>(r.samples.size() * 2);
    tag(b, "RIFF");
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data chunk's header make 36.
    le32(b, 36 + dataBytes);
    tag(b, "WAVE");
    tag(b, "fmt ");
    le32(b, 16);
    le16(b, 1);  // PCM
    le16(b, 1);  // mono
    le32(b, static_cast<uint32_t>(r.rate));
    le32(b, static_cast<uint32_t>(r.rate * 2));
    le16(b, 2);
    le16(b, 16);
    tag(b, "data");
    le32(b, dataBytes);
    // Clamping comes before scaling because a sample past full scale would wrap round: 1.1 becomes
    // 36044, which reads as -29492 in 16 bits.
    for (float s : r.samples)
        le16(b, static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767))));
    return b;
}

std::vector<uint8_t> encodeOgg(const Render& r, const std::string& name, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Only the info struct exists at this point, so it is all that has to be released before
    // throwing.
    if (vorbis_encode_init_vbr(&vi, 1, r.rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw ContentError(name + ": the Vorbis encoder refused rate " + std::to_string(r.rate));
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "zxc");
    // The whole render is the loop, so it starts at 0 and its length is the sample count: 2 s at
    // 44100 Hz gives 88200.
    if (r.loop) {
        vorbis_comment_add_tag(&vc, "LOOPSTART", "0");
        vorbis_comment_add_tag(&vc, "LOOPLENGTH", std::to_string(r.samples.size()).c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // A fixed serial keeps rebuilt files identical.
    ogg_stream_init(&os, 0x5A58);
    ogg_packet header, comments, code;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &code);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &code);
    std::vector<uint8_t> out;
    // Flushing now ends the header pages, since Vorbis in Ogg requires the audio to begin on a
    // fresh page.
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) appendPage(out, page);

    const std::size_t chunk = 1024;
    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples go in as 1024, 1024 and 452; the next turn gets 0 and ends the stream. An
        // empty render gets 0 on its first turn.
        std::size_t n = std::min(chunk, r.samples.size() - pos);
        if (n == 0) {
            // Writing zero samples tells the encoder that the input is over, so it pads out its
            // last blocks and marks the final packet.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            std::copy(r.samples.begin() + static_cast<long>(pos), r.samples.begin() + static_cast<long>(pos + n),
                      buf[0]);
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            pos += n;
        }
        // The encoder buffers input until it has a full block, so one chunk may yield no block or
        // several.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    appendPage(out, page);
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
        if (n == 0) {
            // Page-out only hands over pages that are full enough, so the last, partly filled one
            // has to be forced out.
            while (ogg_stream_flush(&os, &page) != 0) {
                appendPage(out, page);
                if (ogg_page_eos(&page)) eos = true;
            }
            eos = true;
        }
    }
    // The DSP state refers to the info struct, so the info is cleared last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

int soundMain(const std::vector<std::string>& args) {
    if (args.size() != 2) throw ContentError("usage: zxc sound <recipe.snd> <out.ogg|out.wav>");
    Render r = renderSoundFile(args[0]);
    // The extension is examined after rendering, so a faulty recipe is reported before a wrong
    // output name.
    std::string ext = extensionOf(args[1]);
    if (ext == "ogg")
        writeFile(args[1], encodeOgg(r, args[0]));
    else if (ext == "wav")
        writeFile(args[1], encodeWav(r));
    else
        throw ContentError(args[1] + ": sounds are written as .ogg or .wav");
    return 0;
}

}  // namespace zxc
