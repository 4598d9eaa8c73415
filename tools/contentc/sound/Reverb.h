// A small room reverb for the synthesiser's mixes: parallel damped combs into series all-passes.
#pragma once

#include <vector>

namespace zxc {

struct Reverb {
    double size = 0;    // 0..1: room size (decay time)
    double damp = 0.4;  // 0..1: how quickly the highs die in the tail
    double mix = 0;     // level of the wet signal added to the dry one
};

// Adds the reverb's tail to `out` in place. With `wrap` the tail that rings past the end sounds at
// the start, so a loop stays seamless.
void applyReverb(std::vector<float>& out, int rate, const Reverb& reverb, bool wrap);

}  // namespace zxc
