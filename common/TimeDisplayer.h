// A time shown as days, hours, minutes and seconds, each an XLabelNumber, with separator images.
#pragma once

#include <array>

#include "common/XSprite.h"

class XLabelNumber;

// Parts that are not shown take no time: with hours hidden, 3725 seconds show as 62:05.
class TimeDisplayer : public XSprite {
public:
    // Null when either image is missing.
    static TimeDisplayer* create(const char* digitImage, const char* separatorImage, int gap, bool showDays,
                                 bool showHours, bool showMinutes, bool showSeconds);
    // Hours, minutes and seconds.
    static TimeDisplayer* create(const char* digitImage, const char* separatorImage, int gap);
    static TimeDisplayer* create(const char* digitImage, const char* separatorImage);

    bool init(const char* digitImage, const char* separatorImage, int gap, bool showDays, bool showHours,
              bool showMinutes, bool showSeconds);

    void setSecond(long seconds);
    long getSecond() const { return second; }
    void setDisplayMode(bool days, bool hours, bool minutes, bool seconds);
    void setAnchor(int anchor);
    // The visible parts only.
    void setOpacity(uint8_t opacity) override;
    float getWidth() const override { return width; }
    float getHeight() const override { return height; }

    // 0 days, 1 hours, 2 minutes, 3 seconds.
    XLabelNumber* getNumber(int part) const { return numbers[static_cast<std::size_t>(part)]; }
    XSprite* getSeparator(int index) const { return separators[static_cast<std::size_t>(index)]; }

private:
    TimeDisplayer() = default;
    void layOut();

    std::array<XLabelNumber*, 4> numbers{};  // children
    std::array<XSprite*, 3> separators{};    // children
    bool showDays = false;
    bool showHours = true;
    bool showMinutes = true;
    bool showSeconds = true;
    long second = 0;
    int separatorCount = 0;
    int gap = 0;
    float width = 0;
    float height = 0;
    int anchor = 33;
};
