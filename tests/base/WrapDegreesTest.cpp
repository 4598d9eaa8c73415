// Node rotations are reduced with wrapDegrees() instead of std::fmod: the transforms, hence the
// pictures and anything computed from them, must come out bit for bit as before.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Geometry.h"

namespace {

void expectSameBits(float degrees) {
    const float want = std::fmod(degrees, 360.0f), got = kite::wrapDegrees(degrees);
    if (std::isnan(want)) {
        EXPECT_TRUE(std::isnan(got)) << degrees;
        return;
    }
    EXPECT_EQ(std::bit_cast<uint32_t>(got), std::bit_cast<uint32_t>(want))
        << std::hexfloat << degrees << " gave " << got << " instead of " << want;
}

TEST(WrapDegrees, GivesFmodsBitsOnEdgesAndSpecialValues) {
    const float inf = std::numeric_limits<float>::infinity();
    const float cases[] = {0.0f, -0.0f, 90, 359, 360, -360, 720, -720, 450, -450, 1e-30f, -1e-30f,
                           // one float either side of each multiple, where the quotient rounds up
                           std::nextafter(360.0f, 0.0f), std::nextafter(360.0f, 1e9f), std::nextafter(-360.0f, 0.0f),
                           std::nextafter(-360.0f, -1e9f), std::nextafter(720.0f, 0.0f), std::nextafter(-1080.0f, 0.0f),
                           std::nextafter(4194304.0f, 0.0f), -std::nextafter(4194304.0f, 0.0f), 4194304.0f, 1e9f, -1e9f,
                           3.4e38f, inf, -inf, std::numeric_limits<float>::quiet_NaN()};
    for (float c : cases) expectSameBits(c);
}

TEST(WrapDegrees, GivesFmodsBitsOverTurnsOfEverySize) {
    // Angles that grow a little each frame, as turning sprites do, and a wide geometric sweep.
    for (float a = -1500.0f; a < 1500.0f; a += 0.37f) expectSameBits(a);
    for (float a = 1e-3f; a < 1e8f; a *= 1.0007f) {
        expectSameBits(a);
        expectSameBits(-a);
        expectSameBits(std::nextafter(a, 0.0f));
    }
}

}  // namespace
