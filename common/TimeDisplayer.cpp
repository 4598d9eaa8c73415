/*
 * Shows a time span as a row of up to four numbers (days, hours, minutes, seconds) with separator
 * images between neighbours. init() creates the parts once; later changes only set values,
 * visibility, opacity and positions. setDisplayMode() ends in setSecond(), which ends in
 * setAnchor(), so a change at one stage refreshes those after it.
 */
#include "common/TimeDisplayer.h"

#include "common/XLabel.h"
#include "common/XLabelNumber.h"

using kite::Vec2;

TimeDisplayer* TimeDisplayer::create(const char* digitImage, const char* separatorImage, int gap, bool showDays,
                                     bool showHours, bool showMinutes, bool showSeconds) {
    auto* timer = new TimeDisplayer();
    if (!timer->init(digitImage, separatorImage, gap, showDays, showHours, showMinutes, showSeconds)) {
        timer->release();
        return nullptr;
    }
    timer->autorelease();
    return timer;
}

// Without a days field the hours hold the whole span, so two days read as 48 hours.
TimeDisplayer* TimeDisplayer::create(const char* digitImage, const char* separatorImage, int gap) {
    return create(digitImage, separatorImage, gap, false, true, true, true);
}

TimeDisplayer* TimeDisplayer::create(const char* digitImage, const char* separatorImage) {
    return create(digitImage, separatorImage, 0);
}

bool TimeDisplayer::init(const char* digitImage, const char* separatorImage, int g, bool days, bool hours, bool minutes,
                         bool seconds) {
    if (!XSprite::init()) return false;
    gap = g;
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        // Bottom-left; hours, minutes and seconds always show two digits.
        XLabelNumber* number = XLabelNumber::create(0, digitImage, kAnchorLeft | kAnchorBottom, 0);
        if (!number) return false;
        if (i > 0) number->setMinDigitCount(2);
        addChild(number);
        numbers[i] = number;
    }
    for (XSprite*& separator : separators) {
        separator = separatorImage ? XSprite::create(separatorImage) : nullptr;
        if (!separator) return false;
        separator->setAnchorPoint(Vec2(0, 0));
        addChild(separator);
    }
    // Needed before setDisplayMode(), whose layout in setAnchor() uses the height.
    height = numbers[0]->getHeight();
    setDisplayMode(days, hours, minutes, seconds);
    return true;
}

void TimeDisplayer::setDisplayMode(bool days, bool hours, bool minutes, bool seconds) {
    showDays = days;
    showHours = hours;
    showMinutes = minutes;
    showSeconds = seconds;
    numbers[0]->setVisible(days);
    numbers[1]->setVisible(hours);
    numbers[2]->setVisible(minutes);
    numbers[3]->setVisible(seconds);
    // A separator shows only when both neighbours do, so days with minutes but no hours has none
    // between them.
    separators[0]->setVisible(days && hours);
    separators[1]->setVisible(hours && minutes);
    separators[2]->setVisible(minutes && seconds);
    separatorCount = 0;
    for (XSprite* separator : separators) separatorCount += separator->isVisible() ? 1 : 0;
    setSecond(second);
}

void TimeDisplayer::setSecond(long sec) {
    second = sec;
    // Each visible unit takes its whole part and passes on the rest, while a hidden one passes on
    // everything: 90061 seconds give 1, 1, 1, 1 with all units shown and 25, 1, 1 without days.
    long days = showDays ? sec / 86400 : 0;
    long rest = sec - days * 86400;
    long hours = showHours ? rest / 3600 : 0;
    rest -= hours * 3600;
    long minutes = showMinutes ? rest / 60 : 0;
    rest -= minutes * 60;
    numbers[0]->setNum(static_cast<int>(days));
    numbers[1]->setNum(static_cast<int>(hours));
    numbers[2]->setNum(static_cast<int>(minutes));
    numbers[3]->setNum(static_cast<int>(rest));
    width = 0;
    for (XLabelNumber* number : numbers) width += number->isVisible() ? number->getWidth() : 0;
    // One separator's width stands for all, as they share an image; each has a gap on both sides.
    width += (separators[0]->getWidth() + 2.0f * static_cast<float>(gap)) * static_cast<float>(separatorCount);
    setAnchor(anchor);
}

void TimeDisplayer::setAnchor(int a) {
    anchor = a;
    float y = 0;
    if (a & kAnchorTop)
        y = -height;
    else if (a & kAnchorVCenter)
        y = -height / 2;
    // The origin stays at the chosen edge: a row 100 wide starts at -100 for right and -50 for the
    // centre. Left is tested first and is also the result when no horizontal flag is set.
    float x = 0;
    if (a & kAnchorLeft)
        x = 0;
    else if (a & kAnchorHCenter)
        x = -width / 2;
    else if (a & kAnchorRight)
        x = -width;
    XSprite* order[7] = {numbers[0], separators[0], numbers[1], separators[1], numbers[2], separators[2], numbers[3]};
    for (XSprite* part : order) {
        if (!part->isVisible()) continue;
        part->setPosition(Vec2(x, y));
        x += part->getWidth() + static_cast<float>(gap);
    }
}

void TimeDisplayer::setOpacity(uint8_t opacity) {
    kite::Sprite::setOpacity(opacity);
    for (kite::Node* child : children()) {
        if (child->isVisible()) child->setOpacity(opacity);
    }
}
