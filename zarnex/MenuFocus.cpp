#include "zarnex/MenuFocus.h"

#include <vector>

#include "common/Common.h"
#include "common/XButton.h"
#include "engine/input/ControlRouter.h"
#include "engine/input/TouchRouter.h"
#include "engine/scene/Director.h"
#include "zarnex/BrixGameState.h"

MenuFocus& MenuFocus::shared() {
    static MenuFocus focus;
    return focus;
}

void MenuFocus::reset() {
    screen_ = nullptr;
    index_ = 0;
}


XButton* MenuFocus::focused(BrixGameState* screen) {
    if (!screen) return nullptr;
    std::vector<XButton*> buttons;
    screen->collectFocusButtons(buttons);
    if (screen != screen_) reset(), screen_ = screen;
    if (buttons.empty()) return nullptr;
    if (index_ >= int(buttons.size())) index_ = 0;
    return buttons[std::size_t(index_)];
}

bool MenuFocus::handle(BrixGameState* screen, int control) {
    using kite::Controls;
    if (!screen) return false;
    std::vector<XButton*> buttons;
    screen->collectFocusButtons(buttons);
    if (screen != screen_) reset(), screen_ = screen;
    const int count = int(buttons.size());
    if (index_ >= count) index_ = 0;
    switch (control) {
        case Controls::kConfirm: {
            if (count == 0) {
                tap({float(Common::viewWidth()) / 2, float(Common::viewHeight()) / 2});
                return true;
            }
            XButton* button = buttons[std::size_t(index_)];
            const kite::Rect r = button->getTouchRect();
            tap(button->localToWorld({r.midX(), r.midY()}));
            return true;
        }
        case Controls::kDown:
        case Controls::kRight:
        case Controls::kFocusNext:
            if (count == 0) return false;
            index_ = (index_ + 1) % count;
            return true;
        case Controls::kUp:
        case Controls::kLeft:
            if (count == 0) return false;
            index_ = (index_ + count - 1) % count;
            return true;
        default:
            return false;
    }
}

void MenuFocus::tap(kite::Vec2 at) {
    if (tapSink_) {
        tapSink_(at);
        return;
    }
    kite::TouchRouter& router = kite::Director::shared().touchRouter();
    router.touchesBegan({kite::TouchPoint{kTapFinger, at}});
    router.touchesEnded({kite::TouchPoint{kTapFinger, at}});
}
