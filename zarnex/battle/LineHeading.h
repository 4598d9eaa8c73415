// The whole-degree heading of a moving entity, as int(XTool::getLineDegrees(...)) gives it, without
// an asin per frame while the heading stays within the same degree.
#pragma once

namespace zx {

// Remembers the bounds of the last degree it answered as two unit vectors (a little inside the
// degree's edges) and answers the same degree while the step lies between them: two cross
// products. Only a step near an edge, or into another degree, asks the exact rule, so the answer
// is always the exact rule's: trajectories and replays do not change.
class LineHeading {
public:
    // int(XTool::getLineDegrees(x1, y1, x2, y2)); 90 for a step that is not a number.
    int degrees(float x1, float y1, float x2, float y2);

private:
    void learn(int d);

    bool known = false;
    int last = 0;
    float loX = 0, loY = 0, hiX = 0, hiY = 0;
};

}  // namespace zx
