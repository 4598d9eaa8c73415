// Small sound files written by the tests themselves: a tone as WAV or as Ogg Vorbis.
#pragma once

#include <string>

namespace kite::soundtest {

// 16-bit mono PCM at 22050 Hz.
void writeToneWav(const std::string& path, float seconds);
// Mono Ogg Vorbis at 22050 Hz.
void writeToneOgg(const std::string& path, float seconds);

}  // namespace kite::soundtest
