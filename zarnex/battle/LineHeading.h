// The whole-degree heading of a moving entity, as int(XTool::getLineDegrees(...)) gives it, without
// an asin per frame while the heading stays within the same degree.
#pragma once

#include <cmath>

namespace zx {

// Remembers the bounds of the last degree it answered as two unit vectors (a little inside the
// degree's edges) and answers the same degree while the step lies between them: two cross
// products. Only a step near an edge, or into another degree, asks the exact rule, so the answer
// is always the exact rule's: trajectories and replays do not change.
class LineHeading {
public:
    // int(XTool::getLineDegrees(x1, y1, x2, y2)); 90 for a step that is not a number. Inline: every
    // curving bullet asks once a frame, and nearly always within the degree it last answered.
    int degrees(float x1, float y1, float x2, float y2) {
        const float dx = x2 - x1, dy = y2 - y1;
        const float size = std::fabs(dx) + std::fabs(dy);
        if (known && dx != 0 && size > kShortest && size < kLongest && loX * dy - loY * dx > 0 &&
            dx * hiY - dy * hiX > 0)
            return last;
        return answer(x1, y1, x2, y2);
    }

private:
    // Steps this short or this long, or not finite, go to the exact rule: its squares could
    // underflow or overflow.
    static constexpr float kShortest = 1e-6f, kLongest = 1e15f;

    // Every step the inline test leaves: the vertical ones and the exact rule.
    int answer(float x1, float y1, float x2, float y2);
    void learn(int d);

    bool known = false;
    int last = 0;
    float loX = 0, loY = 0, hiX = 0, hiY = 0;
};

}  // namespace zx
