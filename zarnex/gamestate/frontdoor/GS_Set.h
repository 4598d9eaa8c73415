// The settings view the title lays over itself: help, service information and the music switch,
// one tab at a time, and a close button that folds the panel and tells the title through
// UserData::bSetViewClosed.
#pragma once

#include "common/XActionListener.h"
#include "engine/scene/Node.h"

class XButton;
class XButtonGroup;
class XTouchEvent;

class GS_Set : public kite::Node, public XActionListener {
public:
    static constexpr int kTabHelp = 0, kTabService = 1, kTabSettings = 2, kTabClosing = 3;
    static constexpr int kContainerTag = 100, kPanelTag = 101, kHelpTitleTag = 110, kHelpTextTag = 111,
                         kVersionTag = 112, kServiceTextTag = 113, kSettingsTitleTag = 114, kMusicCaptionTag = 115,
                         kGrooveTag = 116, kOnAreaTag = 117, kOffAreaTag = 118, kOnLitTag = 119, kOnDarkTag = 120,
                         kOffLitTag = 121, kOffDarkTag = 122, kServiceTitleTag = 150;
    static constexpr int kHelpTabTag = 102, kServiceTabTag = 103, kSettingsTabTag = 105, kCloseTag = 106;
    static constexpr const char* kHelpText =
        "1、移动操作：按住屏幕划动\n2、必杀：点击屏幕下方黄色按钮\n3、量子化：点击屏幕下方蓝色按钮或被攻击\n      时自动发动\n4、暴走：随时间增长的能量条蓄满后发动";

    static GS_Set* create(char tab);
    ~GS_Set() override;

    // The touch for the view's buttons; true when one took it.
    bool handleEvent(XTouchEvent* event);
    void actionPerformed(XActionEvent* event) override;
    void update(float dt) override;

    int getCurTab() const { return curTab; }
    float getPanelY() const { return panelY; }
    XButton* getButton(int tag) const;
    kite::Node* getContent(int tag) const;

    void setChangeBtnState(int tab);
    void setMusicBtnState(bool toggled);
    void setContentVisible(int firstTag, int endTag, bool visible);

protected:
    GS_Set() = default;

private:
    bool initWith(char tab);
    void addContentView();
    void addButtonView();

    XButtonGroup* setGroup = nullptr;  // retained
    kite::Node* container = nullptr;   // child
    int curTab = -1;
    float panelY = 0;
};
