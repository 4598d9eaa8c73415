// Sound recipes (".snd"): effects and looping music described in text and rendered by Synth.
// The language is described in SoundRecipe.cpp and content/sound/README.md.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "sound/Synth.h"

namespace zxc {

// Throws ContentError with file:line:column for a bad recipe.
Render renderSoundText(const std::string& text, const std::string& fileName);
Render renderSoundFile(const std::string& path);

// 16-bit PCM WAV and Ogg Vorbis (mono). A looping render gets LOOPSTART/LOOPLENGTH comments,
// which players that know them use for a gapless loop.
std::vector<uint8_t> encodeWav(const Render& r);
std::vector<uint8_t> encodeOgg(const Render& r, const std::string& name, float quality = 0.5f);

}  // namespace zxc
