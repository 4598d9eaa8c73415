// Decoding the built sound files back to samples, and the measures the sound tests apply to them.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace zxsound {

struct DecodedSound {
    int rate = 0;
    std::vector<float> samples;               // channels mixed to mono, -1..1
    std::map<std::string, std::string> tags;  // Vorbis comments, upper-case keys
};

// False with `error` saying why when the bytes are not a sound this game ships (Ogg Vorbis, or
// 16-bit PCM WAV).
bool decodeOgg(const std::vector<uint8_t>& bytes, DecodedSound& out, std::string& error);
bool decodeWav(const std::vector<uint8_t>& bytes, DecodedSound& out, std::string& error);

float peakOf(const std::vector<float>& s);
double decibels(double amplitude);
double rmsOf(const std::vector<float>& s, std::size_t from, std::size_t to);

// How rough the join from the last sample back to the first is, against the roughest point of the
// sound within `window` samples on either side of it (second differences: a click is a kink the
// waveform around it does not have). Below 1 the seam is no rougher than the music around it;
// kinks too small to hear over the codec's noise do not count.
double seamRoughness(const std::vector<float>& s, std::size_t window = 1024);

}  // namespace zxsound
