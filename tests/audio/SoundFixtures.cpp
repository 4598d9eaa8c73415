/*
 * Makes a 440 Hz sine tone and stores it either as a WAV file, written field by field, or as Ogg
 * Vorbis through libvorbis and libogg. Both writers take their samples from tone(), so the two
 * formats carry the same sound at the same rate. The Ogg writer pushes chunks into the encoder and
 * copies each finished page to the file.
 */
#include "SoundFixtures.h"

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <vector>

namespace kite::soundtest {

namespace {
constexpr int kRate = 22050;

// Samples stay within -0.3 to 0.3. Two seconds give 2 * 22050 = 44100 of them.
std::vector<float> tone(float seconds) {
    std::vector<float> samples(static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * std::sin(2 * 3.14159265f * 440.0f * i / kRate);
    return samples;
}

// Writes the lowest byte first whatever the byte order of the machine, as RIFF wants: 22050 is
// 0x5622 and becomes 22 56 00 00.
void put32(std::ofstream& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void put16(std::ofstream& out, uint16_t v) {
    out.put(static_cast<char>(v & 0xFF));
    out.put(static_cast<char>(v >> 8));
}
}  // namespace

void writeToneWav(const std::string& path, float seconds) {
    std::vector<float> samples = tone(seconds);
    std::ofstream out(path, std::ios::binary);
    uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    out.write("RIFF", 4);
    // The RIFF size counts what follows it: 4 bytes for "WAVE", 24 for the format chunk, 8 for the
    // data chunk's header, then the samples.
    put32(out, 36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, 1);  // mono
    put32(out, kRate);
    put32(out, kRate * 2);
    put16(out, 2);
    put16(out, 16);
    out.write("data", 4);
    put32(out, dataBytes);
    // The cast goes through int16_t first, since turning a negative float straight into an
    // unsigned type is undefined.
    for (float s : samples) put16(out, static_cast<uint16_t>(static_cast<int16_t>(s * 32767)));
}

void writeToneOgg(const std::string& path, float seconds) {
    std::vector<float> samples = tone(seconds);
    std::ofstream out(path, std::ios::binary);
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, 0.1f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    // Flushing forces the three header packets out even though the page is not full, so that audio
    // starts on a fresh page, as Ogg Vorbis requires.
    while (ogg_stream_flush(&os, &page) != 0) {
        out.write(reinterpret_cast<char*>(page.header), page.header_len);
        out.write(reinterpret_cast<char*>(page.body), page.body_len);
    }

    // Takes every block the encoder has ready through to packets and writes the pages that are
    // full. A partly filled page stays in the stream for a later call or the last flush.
    auto drain = [&] {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    out.write(reinterpret_cast<char*>(page.header), page.header_len);
                    out.write(reinterpret_cast<char*>(page.body), page.body_len);
                }
            }
        }
    };
    const size_t chunk = 1024;
    for (size_t at = 0; at < samples.size(); at += chunk) {
        size_t n = std::min(chunk, samples.size() - at);
        float** buffer = vorbis_analysis_buffer(&vd, static_cast<int>(n));
        for (size_t i = 0; i < n; ++i) buffer[0][i] = samples[at + i];
        vorbis_analysis_wrote(&vd, static_cast<int>(n));
        drain();
    }
    // Zero samples tell the encoder that the input has ended, which lets drain() fetch the
    // remaining blocks and mark the last packet.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) {
        out.write(reinterpret_cast<char*>(page.header), page.header_len);
        out.write(reinterpret_cast<char*>(page.body), page.body_len);
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
}

}  // namespace kite::soundtest
