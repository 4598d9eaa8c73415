// Reveals a text in an XLabel or XStyledLabel character by character over the duration. Styled
// text is cut only where its markup is complete, so a tag never shows half-written; the last update
// shows the whole text as given.
#pragma once

#include <string>

#include "engine/actions/Action.h"

class XTypeWriting : public kite::IntervalAction {
public:
    static XTypeWriting* create(float seconds, const char* text);

    // Empties the label; other targets are left alone.
    void startWithTarget(kite::Node* target) override;
    void update(float t) override;
    kite::Action* clone() const override;

    // The shortest prefix of `marked` whose markup-free form is the first `visible` characters of
    // the markup-free text (the whole text when it has fewer).
    static std::string styledPrefix(const std::string& marked, int visible);

protected:
    XTypeWriting() = default;

private:
    std::string text_;
    int count_ = 0;  // visible characters of the whole text
    int shown_ = 0;  // visible characters the label shows now
    bool styled_ = false;
};
