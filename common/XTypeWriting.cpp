#include "common/XTypeWriting.h"

#include <cmath>

#include "common/Utf8String.h"
#include "common/XLabel.h"
#include "common/XStyledLabel.h"

XTypeWriting* XTypeWriting::create(float seconds, const char* text) {
    auto* action = new XTypeWriting();
    action->text_ = text ? text : "";
    return autoreleaseIf(action, action->initWithDuration(seconds));
}

void XTypeWriting::startWithTarget(kite::Node* target) {
    kite::IntervalAction::startWithTarget(target);
    auto* label = dynamic_cast<XLabel*>(target);
    styled_ = dynamic_cast<XStyledLabel*>(target) != nullptr;
    count_ = styled_ ? XStyledLabel::getPureUtf8StringSize(text_) : Utf8StringSize(text_);
    shown_ = 0;
    if (label) label->setString("");
}

std::string XTypeWriting::styledPrefix(const std::string& marked, int visible) {
    std::string wanted = Utf8SubStr(XStyledLabel::getPureUtf8String(marked), 0, visible);
    int total = Utf8StringSize(marked);
    // Lengthen from `visible` characters until the markup-free form matches: the first match ends on
    // the last visible character, after every tag before it is complete.
    for (int k = visible; k <= total; ++k) {
        std::string prefix = Utf8SubStr(marked, 0, k);
        if (XStyledLabel::getPureUtf8String(prefix) == wanted) return prefix;
    }
    return marked;
}

void XTypeWriting::update(float t) {
    auto* label = dynamic_cast<XLabel*>(target_);
    if (!label) return;
    if (t >= 1) {
        // The end shows the text as given, closing tags after the last visible character included.
        shown_ = count_;
        if (label->getString() != text_) label->setString(text_.c_str());
        return;
    }
    int n = static_cast<int>(std::lround(t * static_cast<float>(count_)));
    if (n == shown_) return;
    shown_ = n;
    std::string shown = styled_ ? styledPrefix(text_, n) : Utf8SubStr(text_, 0, n);
    label->setString(shown.c_str());
}

kite::Action* XTypeWriting::clone() const {
    return create(duration_, text_.c_str());
}
