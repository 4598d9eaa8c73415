/*
 * Lets the player pick one of five upgrade lines and pay crystals to raise it a level. init()
 * copies the saved levels into itemLevels and builds the panel and rows; changeItem() moves the
 * selection, and buySelected() takes the payment before setStrengthenSuccess() raises the level,
 * stores it and redraws the row. Touches go first to the assistant, then to the tutorial's buttons
 * while it runs, otherwise to the rows and the main group. cycle() has to keep running: it
 * advances the animations, and their ends, reported to animationDidFinish(), unlock the buttons
 * after a purchase.
 */
#include "zarnex/gamestate/base/GS_Strengthen.h"

#include <algorithm>
#include <cstdio>

#include "animation/AnimationElement.h"
#include "common/Common.h"
#include "common/XActionEvent.h"
#include "common/XButton.h"
#include "common/XButtonGroup.h"
#include "common/XLabel.h"
#include "common/XLabelNumber.h"
#include "common/XSprite.h"
#include "common/XStyledLabel.h"
#include "engine/actions/Actions.h"
#include "engine/base/Log.h"
#include "engine/base/ObjectArray.h"
#include "engine/io/Settings.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"
#include "zarnex/MusicTool.h"
#include "zarnex/UserData.h"
#include "zarnex/Utilities.h"
#include "zarnex/XTouchEvent.h"
#include "zarnex/ZarnexGame.h"
#include "zarnex/gamestate/base/GS_Main.h"
#include "zarnex/gamestate/tutorial/GuideBeauty.h"

// The position in this array is the item number used throughout: keys, messages, texts, levels and
// rows share the order, so a reordering has to touch them all. The tutorial also relies on the
// wingman line being number 2.
const char* const GS_Strengthen::kItemNames[kItemCount] = {"额外水晶", "武器等级", "僚机数量", "暴走时间", "武器威力"};
// Keys under which storeBought() and saveSelfData() write the levels; renaming one cuts players
// off from the level already stored under it.
const char* const GS_Strengthen::kLevelKeys[kItemCount] = {
    "strengthen_crystal", "strengthen_maxPower", "strengthen_wingman", "strengthen_energyTime", "strengthen_attack"};
const char* const GS_Strengthen::kMaxMessages[kItemCount] = {
    "额外水晶已经满级！", "武器等级已经满级！", "僚机数量已经满级！", "暴走时间已经满级！", "武器威力已经满级！"};

namespace {

const char* const kClickSound = "media/btnClick.ogg";
const kite::Color3 kCyan{0, 245, 252};
// Achievements announced by a line at its top level, and by all five.
const int kTopAchievements[GS_Strengthen::kItemCount] = {16, 20, 18, 17, 19};
constexpr int kAllTopAchievement = 21, kFirstBuyAchievement = 15;
constexpr float kSelectSeconds = 0.08f;

// Played by actionPerformed() once a press is accepted, so a back press ignored during a burst
// stays silent.
void playClick() {
    MusicTool::sharedMusicTool()->setPlayEffectMusic(kClickSound, false);
}

std::string numbered(const char* head, const char* value, const char* tail) {
    return std::string(head) + value + tail;
}

// Builds one text per level: the values in order, each between head and tail, then the text for
// the top level. Six values give seven texts, so levels 0 to 6 each have one.
std::vector<std::string> rowTexts(const char* head, const char* tail, std::initializer_list<const char*> values,
                                  const char* top) {
    std::vector<std::string> out;
    for (const char* v : values) out.push_back(numbered(head, v, tail));
    out.push_back(top);
    return out;
}

// Attaches a freshly made child and hands it back, or logs what is missing and returns null. A
// missing image therefore costs one element and not the whole screen, which is why callers test
// the result before using it.
template <class T>
T* put(kite::Node* parent, T* child, int z, const char* what, int tag = -1) {
    if (!child) {
        kite::log("[GS_Strengthen] error: the upgrade screen's %s could not be built", what);
        return nullptr;
    }
    if (parent) parent->addChild(child, z, tag);
    return child;
}

// Earlier actions are stopped first, so that quick changes of selection cannot leave two fades
// pulling the same node to different opacities. This also ends any move or scale running on the
// node.
void fadeTo(kite::Node* node, uint8_t to, float seconds = kSelectSeconds) {
    if (!node) return;
    node->stopAllActions();
    node->runAction(kite::FadeTo::create(seconds, to));
}

// Shared by the real back button and the tutorial's copy, so that the copy laid over it looks the
// same.
XButton* backStyleButton() {
    XButton* b = XButton::create("ui/shop022.p", "ui/shop023.p", "ui/shop022.p");
    if (b) b->setFrontImage("ui/shop031.p");
    return b;
}

}  // namespace

// The text at index n describes what the purchase from level n brings, for example item 0 at level
// 2 promises 35%; the last one says the line is full. The table is built on the first call and
// returned by reference. An unknown item gets an empty list.
const std::vector<std::string>& GS_Strengthen::itemTexts(int item) {
    static const std::vector<std::string> kTexts[kItemCount] = {
        rowTexts("<c=00f5fc>获得水晶增加<c=fffc00>", "</c></c>", {"10%", "20%", "35%", "50%", "75%", "100%"},
                 "<c=00f5fc>已升至<c=fffc00>满级</c>"),
        {"<c=00f5fc>初始火力<c=fffc00>LV1</c>>><c=fffc00>LV2</c></c>",
         "<c=00f5fc>初始火力<c=fffc00>LV2</c>>><c=fffc00>LV3</c></c>",
         "<c=00f5fc>初始火力<c=fffc00>LV3</c>>><c=fffc00>LV4</c></c>", "<c=00f5fc>初始火力<c=fffc00>MAX-LV4</c></c>"},
        rowTexts("<c=00f5fc>开启<c=fffc00>", "</c>僚机</c>", {"1对", "2对", "3对"},
                 "<c=00f5fc>已升至<c=fffc00>满级</c></c>"),
        rowTexts("<c=00f5fc>暴走时间延长<c=fffc00>", "</c></c>", {"20%", "40%", "55%", "70%", "85%", "200%"},
                 "<c=00f5fc>已升至<c=fffc00>满级</c></c>"),
        rowTexts("<c=00f5fc>攻击力提升<c=fffc00>", "</c></c>", {"20%", "35%", "50%", "60%", "70%", "80%"},
                 "<c=00f5fc>攻击力已提升<c=fffc00>80%</c></c>"),
    };
    static const std::vector<std::string> kNone;
    return item >= 0 && item < kItemCount ? kTexts[item] : kNone;
}

int GS_Strengthen::getCurIndex(int item) {
    return GS_Main::getCurIndex(item);
}

// Price of the step from level to level + 1, or -1 for an unknown item, a negative level or a line
// at its top. The limit is checked before the lookup because the items share one flat table, where
// a level too high would run past the item's own prices.
int GS_Strengthen::nextPrice(int item, int level) {
    if (item < 0 || item >= kItemCount || level < 0 || level >= UserData::itemMaxLevels[item]) return -1;
    return UserData::curStrengThenCount[getCurIndex(item) + level];
}

// The returned screen is autoreleased, so a caller that wants to keep it has to retain it or place
// it in the scene; null means init() failed.
GS_Strengthen* GS_Strengthen::create() {
    auto* screen = new GS_Strengthen();
    if (!screen->init()) {
        delete screen;
        return nullptr;
    }
    screen->autorelease();
    return screen;
}

// Gives back the references init() took on the groups and the animation list. Rows, labels and
// buttons belong to their parent nodes and are not released here.
GS_Strengthen::~GS_Strengthen() {
    for (XButtonGroup* group : {mainGroup, itemGroup, guideGroup}) {
        if (!group) continue;
        group->setEnabled(false);
        group->release();
    }
    if (animList) animList->release();
}

bool GS_Strengthen::init() {
    if (!kite::Layer::init()) return false;
    const float w = float(Common::viewWidth()), h = float(Common::viewHeight());
    const float r = Common::screenViewHWRatio();
    UserData* user = UserData::sharedUserData();
    MusicTool* music = MusicTool::sharedMusicTool();
    // A one-time request: the menu music is started only when the flag is set, and the flag is
    // cleared so that the next visit leaves the running music alone.
    if (user->bMenuMusic) {
        music->setPlayBgMusic("media/mainbg.ogg", true);
        user->bMenuMusic = false;
    }
    music->setPreloadEffect("media/ZS7.ogg");

    mainGroup = XButtonGroup::create(this);
    itemGroup = XButtonGroup::create(this);
    guideGroup = XButtonGroup::create(this);
    // Every animation on this screen has to be added to this list, since cycle() advances only
    // what it finds there.
    animList = kite::ObjectArray::create();
    if (!mainGroup || !itemGroup || !guideGroup || !animList) return false;
    mainGroup->retain();
    itemGroup->retain();
    guideGroup->retain();
    animList->retain();
    // Before the tutorial is done the wingman line is preselected, because the tutorial's buy
    // button goes through buySelected(), which buys whatever is selected.
    selectedItem = user->bGuideStrengthen ? 0 : 2;
    // Saved levels are forced into 0 to the item's maximum before use, since they index prices,
    // texts and marks. With a maximum of 3, a stored 9 is treated as 3.
    for (int i = 0; i < kItemCount; ++i)
        itemLevels[i] = std::clamp(*user->upgradeLevel(i), 0, UserData::itemMaxLevels[i]);

    if (XSprite* bg = put(this, XSprite::create("ui/jidi-009.j"), 0, "background")) bg->setPosition(w / 2, h / 2);
    if (XSprite* top = put(this, XSprite::create("ui/jidi-034.p"), 0, "top bar")) {
        top->setAnchorPoint(0.5f, 1.0f);
        top->setPosition(w / 2, h - 5);
    }
    if (XSprite* icon = put(this, XSprite::create("ui/shop019.p"), 1, "crystal icon")) {
        icon->setPosition(125, h - 33);
        icon->setScale(1.3f);
    }
    goldLabel = put(this, XLabelNumber::create(user->gameGold, "ui/uiScoreNum.p", 10, -4), 1, "crystals", kGoldTag);
    if (goldLabel) {
        goldLabel->setPosition(155, h - 35);
        goldLabel->setScale(1.3f);
    }
    if (XSprite* bottom = put(this, XSprite::create("ui/jidi-033.p"), 1, "bottom bar")) bottom->setPosition(w / 2, 55);
    backButton = put(this, backStyleButton(), 2, "back button", kBackTag);
    if (backButton) {
        backButton->setPosition(60, 50);
        backButton->setStatus(kButtonStatusNormal);
        mainGroup->addButton(backButton);
    }

    panelNode = put(this, kite::Node::create(), 1, "panel", kPanelTag);
    if (panelNode) {
        panelNode->setPosition(w / 2, 780 * r);
        panelAnim =
            put(panelNode, AnimationElement::create("ui/shop014.am", "ui/shop014.p", nullptr), 0, "panel frame");
        if (panelAnim) {
            // The delegate is set before the start so that the end of the opening animation is
            // reported and the idle loop can follow.
            panelAnim->setDelegate(this);
            panelAnim->startAnimation(kPanelOpen, false);
            animList->add(panelAnim);
        }
        setChangeTitleImg();
        itemName = put(panelNode, XLabel::create(kItemNames[selectedItem], 32, 18, kStrokeModeNone, kCyan, kCyan), 2,
                       "item name");
        if (itemName) itemName->setPosition(-60, 40);
        setDescription(false);
    }
    // Needs the levels and the selection set above, and has to come before gotoGuide(6), which
    // places its button by the list's position and the third row's y.
    buildList();

    // At order 21 the assistant is drawn over the guide layer at 3, so the dimmer does not cover
    // her.
    if (kite::Node* girl = put(this, kite::Node::create(), 21, "assistant node", kAssistantNodeTag))
        assistant = put(girl, GuideBeauty::create(), 0, "assistant");
    guideLayer = put(this, kite::Node::create(), 3, "guide layer", kGuideLayerTag);
    if (guideLayer) {
        // Starts fully transparent; gotoGuide() fades it to half black, 128 of 255.
        guideDim = put(guideLayer, kite::ColorLayer::create(kite::Color4{0, 0, 0, 0}, w, h), 0, "guide dimmer");
        guideHand =
            put(guideLayer, AnimationElement::create("ui/yindao.am", "ui/yindao-001.p", nullptr), 3, "guide hand");
        if (guideHand) {
            guideHand->setDelegate(this);
            guideHand->setVisible(false);
            animList->add(guideHand);
        }
    }
    // First visit: bGuideOn sends touches to the tutorial's group alone. It stays set until the
    // screen is left, even after the purchase has marked the tutorial as done.
    if (!user->bGuideStrengthen) {
        bGuideOn = true;
        setShowGirl("首先开启一对【僚机】，\n对战斗很有帮助！");
        gotoGuide(6);
    }
    return true;
}

// Builds every row in its resting state and then gives the selected one its raised look directly,
// without animation. Rows are placed relative to listNode, the first at y 0 and the others below
// it.
void GS_Strengthen::buildList() {
    const float w = float(Common::viewWidth());
    (void)w;
    const float r = Common::screenViewHWRatio();
    listNode = put(this, kite::Node::create(), 1, "list", kListTag);
    if (!listNode) return;
    listNode->setPosition(float(Common::viewWidth()) / 2, 608 * r);
    // Loaded only to measure the row; it is not added to the scene. If it fails, 560 by 100 is
    // assumed.
    XSprite* probe = XSprite::create("ui/shop026.p");
    const float rowH = probe ? probe->getHeight() : 100;
    const float rowW = probe ? probe->getWidth() : 560;
    for (int i = 0; i < kItemCount; ++i) {
        Row& row = rows[i];
        const int level = itemLevels[i];
        const int top = UserData::itemMaxLevels[i];
        // Rows overlap by a few units and shrink with the screen ratio. With a height of 100 and a
        // ratio of 1 they lie at 0, -95, -190, -285 and -380.
        row.y = -float(i) * (rowH - 5 * r) * r;
        row.image = put(listNode, XSprite::create("ui/shop026.p"), 0, "row");
        if (row.image) {
            row.image->setPosition(0, row.y);
            // A child of the row image, so it is centred in the image's own coordinates and
            // stretches along when the selected row is scaled.
            row.highlight = put(row.image, XSprite::create("ui/shop025.p"), 1, "row highlight");
            if (row.highlight) {
                row.highlight->setPosition(row.image->getWidth() / 2, row.image->getHeight() / 2);
                row.highlight->setOpacity(0);
            }
        }
        // A touch area's origin is its lower left corner: centred on the row, so that a row never
        // takes the taps meant for the upgrade button of the row above it.
        row.select = XButton::create(-rowW / 2, row.y - rowH / 2, rowW, rowH);
        if (row.select) {
            row.select->setPosition(-rowW / 2, row.y - rowH / 2);
            row.select->setStatus(kButtonStatusNormal);
            listNode->addChild(row.select, 0);
            itemGroup->addButton(row.select);
        }
        row.node = put(listNode, kite::Node::create(), 1, "row node");
        // Without its node a row keeps no marks, price icons or upgrade button; code that uses
        // them has to check for null or for the list's size.
        if (!row.node) continue;
        row.node->setPosition(0, row.y);
        if (XLabel* name =
                put(row.node, XLabel::create(kItemNames[i], 28, 10, kStrokeModeNone, kCyan, kCyan), 1, "row name"))
            name->setPosition(-190, 0);
        row.smallJia = put(row.node, XSprite::create("ui/jia.p"), 2, "small plus");
        if (row.smallJia) {
            row.smallJia->setScale(0.6f);
            row.smallJia->setPosition(183, 14);
            // The small plus marks affordable rows that are not selected; the selected row shows
            // the big plus beside its upgrade button instead.
            row.smallJia->setOpacity(strengthenAble(i) && i != selectedItem ? 255 : 0);
        }
        row.xiaoqiang = put(row.node, XSprite::create("ui/xiaoqiang.p"), 1, "upgrade arrow");
        if (row.xiaoqiang) {
            row.xiaoqiang->setPosition(215, 0);
            row.xiaoqiang->setOpacity(i != selectedItem && level < top ? 255 : 0);
        }
        char text[16];
        // Levels count from 0 inside but from 1 on screen: stored level 2 reads LV.3, and the top
        // level reads MAX.
        std::snprintf(text, sizeof text, "LV.%d", level + 1);
        row.levelText =
            put(row.node, XLabel::create(level >= top ? "MAX" : text, 20, 18, kStrokeModeNone, kCyan, kCyan), 1,
                "level text");
        if (row.levelText) row.levelText->setPosition(-40, 16);
        // nextPrice() gives -1 at the top level, so the number is held at 0 and the label hidden.
        row.price = put(row.node, XLabelNumber::create(std::max(0, nextPrice(i, level)), "ui/uiScoreNum.p", 10, -4), 1,
                        "price");
        if (row.price) {
            row.price->setPosition(96, 10);
            row.price->setVisible(level < top);
        }
        // Lines with three levels use their own mark images, spacing and burst animation; all
        // others use the second set. setStrengthenSuccess() makes the same test, and both have to
        // agree.
        const bool three = top == 3;
        XSprite* emptyProbe = XSprite::create(three ? "ui/shop013.p" : "ui/shop011.p");
        const float m = emptyProbe ? emptyProbe->getWidth() : 40;
        for (int k = 0; k < top; ++k) {
            const float x = three ? (m - 33) * float(k) - 10 : (m - 36) * float(k) - 26;
            if (XSprite* empty = put(row.node, XSprite::create(three ? "ui/shop013.p" : "ui/shop011.p"), 1, "mark"))
                empty->setPosition(x, -20);
            XSprite* full = put(row.node, XSprite::create(three ? "ui/shop012.p" : "ui/shop010.p"), 2, "full mark");
            if (!full) full = XSprite::create();
            full->setPosition(x, -20);
            // Mark k stands for the purchase from level k to k + 1, so at level 2 marks 0 and 1
            // are filled and mark 2 is the next to burst.
            full->setVisible(k < level);
            row.marks.push_back(full);
            XSprite* icon = put(row.node, XSprite::create("ui/shop019.p"), 1, "price icon");
            if (!icon) icon = XSprite::create();
            icon->setPosition(80, 10);
            // All the icons lie on the same spot and only the one for the current level shows. At
            // the top level k never equals level, so none does.
            icon->setVisible(k == level);
            row.priceIcons.push_back(icon);
        }
        row.upgrade = XButton::create("ui/shop028.p", "ui/shop029.p", "ui/yimanji.p");
        if (row.upgrade) {
            row.upgrade->setFrontImages("ui/shop027.p", "ui/shop027.p", "ui/yimanji.p");
            // Placed in the list and not in row.node, so the button stays put when the row's
            // content slides 70 units left to make room for it.
            row.upgrade->setPosition(200, row.y);
            row.upgrade->setStatus(level >= top ? kButtonStatusDisabled : kButtonStatusNormal);
            // Opacity 0 only hides the button; it remains in mainGroup and can still report a
            // click. actionPerformed() therefore also checks that the row is the selected one.
            row.upgrade->setOpacity(0);
            listNode->addChild(row.upgrade, 2);
            mainGroup->addButton(row.upgrade);
        }
        row.bigJia = put(listNode, XSprite::create("ui/jia.p"), 3, "plus");
        if (row.bigJia) {
            row.bigJia->setPosition(135, row.y + 15);
            row.bigJia->setOpacity(i == selectedItem && strengthenAble(i) ? 255 : 0);
        }
    }
    flash = put(listNode, AnimationElement::create("ui/shop014.am", "ui/shop014.p", nullptr), 4, "upgrade flash");
    burst = put(listNode, AnimationElement::create("ui/shop014.am", "ui/shop014.p", nullptr), 4, "mark burst");
    // One flash and one burst serve all rows; setStrengthenSuccess() moves them to the bought row
    // and shows them, and animationDidFinish() hides them again.
    for (AnimationElement* e : {flash, burst}) {
        if (!e) continue;
        e->setDelegate(this);
        e->setVisible(false);
        animList->add(e);
    }
    // These values have to match the ones changeItem() animates to: scale 1.1, highlight 153,
    // content at -70 and the upgrade button opaque.
    Row& sel = rows[selectedItem];
    if (sel.image) sel.image->setScaleX(1.1f);
    if (sel.highlight) sel.highlight->setOpacity(153);
    if (sel.node) sel.node->setPositionX(-70);
    if (sel.upgrade) sel.upgrade->setOpacity(255);
}

// Swaps the picture for the selected item. File numbers start at 1, so item 2 loads "ui/shop_3.p".
void GS_Strengthen::setChangeTitleImg() {
    if (!panelNode) return;
    if (itemPicture) {
        itemPicture->removeFromParent();
        itemPicture = nullptr;
    }
    char name[32];
    std::snprintf(name, sizeof name, "ui/shop_%d.p", selectedItem + 1);
    itemPicture = put(panelNode, XSprite::create(name), 1, "item picture");
    if (itemPicture) itemPicture->setPosition(-180, 0);
}

// Replaces the text for the selected item at its current level, so the selection and the level
// have to be updated before the call. Animated, the old label takes 0.2 seconds to fade out while
// the new one waits just as long before fading in, so the two are not readable at once.
void GS_Strengthen::setDescription(bool animated) {
    if (!panelNode) return;
    const std::vector<std::string>& texts = itemTexts(selectedItem);
    // There is one text more than there are purchases, so the top level still has its own; the
    // clamp keeps the index inside the list.
    const int level = std::clamp(itemLevels[selectedItem], 0, int(texts.size()) - 1);
    if (description) {
        if (animated) {
            XStyledLabel* old = description;
            old->stopAllActions();
            // The old label removes itself once it has faded. The pointer is cleared below at
            // once, so a further call works on the new label only.
            old->runAction(kite::Sequence::create(kite::FadeTo::create(0.2f, 0), kite::RemoveTarget::create()));
        } else {
            description->removeFromParent();
        }
        description = nullptr;
    }
    description = put(panelNode, XStyledLabel::create(texts[std::size_t(level)].c_str(), 30), 2, "description");
    if (!description) return;
    description->setPosition(-60, -20);
    if (animated) {
        description->setOpacity(0);
        description->runAction(kite::Sequence::create(kite::Delay::create(0.2f), kite::FadeTo::create(0.2f, 255)));
    }
}

XButton* GS_Strengthen::getUpgradeButton(int item) const {
    return item >= 0 && item < kItemCount ? rows[item].upgrade : nullptr;
}

XButton* GS_Strengthen::getRowButton(int item) const {
    return item >= 0 && item < kItemCount ? rows[item].select : nullptr;
}

XLabel* GS_Strengthen::getLevelText(int item) const {
    return item >= 0 && item < kItemCount ? rows[item].levelText : nullptr;
}

// Gives the number on display, not the balance; -1 means the label could not be built.
int GS_Strengthen::getShownGold() const {
    return goldLabel ? goldLabel->getNum() : -1;
}

bool GS_Strengthen::strengthenAble(int item) const {
    if (item < 0 || item >= kItemCount) return false;
    const int price = nextPrice(item, itemLevels[item]);
    // The test for a negative price is needed because -1 marks a full line, and any balance would
    // be enough for it.
    return price >= 0 && UserData::sharedUserData()->gameGold >= price;
}

// ---- selecting and buying -----------------------------------------------------------------------

void GS_Strengthen::changeItem(int n) {
    // Choosing the selected row again changes nothing, so its animations are not restarted.
    if (n == selectedItem || n < 0 || n >= kItemCount) return;
    Row& old = rows[selectedItem];
    const int oldItem = selectedItem;
    if (old.image) {
        old.image->stopAllActions();
        old.image->runAction(kite::ScaleTo::create(kSelectSeconds, 1, 1));
    }
    fadeTo(old.highlight, 0);
    if (old.node) {
        old.node->stopAllActions();
        old.node->runAction(kite::MoveTo::create(kSelectSeconds, {0, old.y}));
    }
    fadeTo(old.upgrade, 0);
    // The row being left gets its small plus back only if it can be afforded, and its arrow only
    // if it is below its top level.
    if (strengthenAble(oldItem)) fadeTo(old.smallJia, 255);
    if (itemLevels[oldItem] < UserData::itemMaxLevels[oldItem]) fadeTo(old.xiaoqiang, 255);
    fadeTo(old.bigJia, 0);

    // Has to change before the description, picture and top level message are refreshed below, as
    // all three read it.
    selectedItem = n;
    Row& now = rows[n];
    if (now.image) {
        now.image->stopAllActions();
        now.image->runAction(kite::ScaleTo::create(kSelectSeconds, 1.1f, 1));
    }
    fadeTo(now.highlight, 153);
    if (now.node) {
        now.node->stopAllActions();
        now.node->runAction(kite::MoveTo::create(kSelectSeconds, {-70, now.y}));
    }
    fadeTo(now.upgrade, 255);
    fadeTo(now.smallJia, 0);
    fadeTo(now.xiaoqiang, 0);
    if (strengthenAble(n)) fadeTo(now.bigJia, 255);
    if (itemName) itemName->setString(kItemNames[n]);
    setDescription(false);
    if (panelAnim) panelAnim->startAnimation(kPanelChange, false);
    setChangeTitleImg();
    // A line already full when it is selected may still owe its message.
    checkMaxMessage();
}

bool GS_Strengthen::buySelected() {
    UserData* user = UserData::sharedUserData();
    const int item = selectedItem;
    const int price = nextPrice(item, itemLevels[item]);
    // Set even when the purchase is refused, and then it may hold -1.
    spendNum = price;
    if (price < 0 || user->gameGold < price) return false;
    // The payment is taken before the level goes up, because setStrengthenSuccess() stores the
    // balance with the level and works out from it what is still affordable. With 500 crystals and
    // a price of 300, rows whose next step costs more than 200 lose their plus.
    user->gameGold -= price;
    MusicTool::sharedMusicTool()->setPlayEffectMusic("media/openfly.ogg", false);
    if (goldLabel) goldLabel->setNum(user->gameGold);
    setStrengthenSuccess(false);
    return true;
}

// The level and the payment reach the store in one write, and the saved game in memory holds the
// level at once: a save made before the screen is left can no longer keep the one without the other.
void GS_Strengthen::storeBought(int item) {
    UserData* user = UserData::sharedUserData();
    *user->upgradeLevel(item) = itemLevels[item];
    kite::Settings& store = kite::Settings::shared();
    store.setInt(kLevelKeys[item], itemLevels[item]);
    store.setInt("gameGold", user->gameGold);
    store.flushInBackground();
}

// Does not check or charge anything, so it may only follow a payment; the argument is ignored.
void GS_Strengthen::setStrengthenSuccess(bool) {
    Utilities::sharedUtilities()->showAchiPop(char(kFirstBuyAchievement));
    const int item = selectedItem;
    Row& row = rows[item];
    const int top = UserData::itemMaxLevels[item];
    // The level before the purchase is also the index of the mark to fill. From level 2, mark 2
    // bursts and price icon 2 disappears; then the level becomes 3, icon 3 appears and the label
    // reads LV.4.
    const int bought = itemLevels[item];
    const bool three = top == 3;
    if (flash && row.image) {
        flash->setVisible(true);
        flash->setPosition(row.image->getPosition());
        flash->startAnimation(kFlash, false);
    }
    if (bought >= 0 && bought < int(row.marks.size())) {
        XSprite* mark = row.marks[std::size_t(bought)];
        const int anim = three ? kBurst3 : kBurst6;
        if (burst && row.node) {
            burst->setVisible(true);
            // The burst lies in the list while the mark lies in the row's node, so the two
            // positions are added to bring the mark into the list's coordinates.
            burst->setPosition(row.node->getPositionX() + mark->getPositionX(),
                               row.node->getPositionY() + mark->getPositionY());
            burst->startAnimation(anim, false);
            // Blocks further purchases and the normal back button until the burst's closing
            // animation has ended, so the shared burst is not restarted midway.
            bButtonsReady = false;
        }
        const int ticks = burst ? std::max(0, burst->getAnimationTime(anim)) : 0;
        // Turns animation ticks into seconds, so the filled mark appears as the first part of the
        // burst ends: 30 ticks at 1/60 second make half a second.
        const float delay = float(ticks) * float(kite::Director::shared().getFrameInterval());
        mark->runAction(kite::Sequence::create(kite::Delay::create(delay), kite::Show::create()));
    }
    if (bought >= 0 && bought < int(row.priceIcons.size())) row.priceIcons[std::size_t(bought)]->setVisible(false);
    itemLevels[item] = std::min(bought + 1, top);
    // Comes after the level has been raised, since it writes whatever itemLevels holds.
    storeBought(item);
    const int level = itemLevels[item];
    if (level >= top) {
        if (row.upgrade) row.upgrade->setStatus(kButtonStatusDisabled);
        bool all = true;
        // The level was raised above, so this purchase already counts towards having all five
        // lines full.
        for (int i = 0; i < kItemCount; ++i) all = all && itemLevels[i] >= UserData::itemMaxLevels[i];
        if (all) Utilities::sharedUtilities()->showAchiPop(char(kAllTopAchievement));
        for (int i = 0; i < kItemCount; ++i)
            if (itemLevels[i] >= UserData::itemMaxLevels[i])
                Utilities::sharedUtilities()->showAchiPop(char(kTopAchievements[i]));
    }
    char text[16];
    std::snprintf(text, sizeof text, "LV.%d", level + 1);
    if (row.levelText) row.levelText->setString(level >= top ? "MAX" : text);
    if (itemName) {
        itemName->stopAllActions();
        itemName->runAction(kite::Sequence::create(kite::FadeTo::create(0.2f, 0), kite::FadeTo::create(0.2f, 255)));
    }
    // Reads the new level, so it already promises the effect of the following purchase or says
    // that the line is full.
    setDescription(true);
    if (level < top) {
        if (level < int(row.priceIcons.size())) row.priceIcons[std::size_t(level)]->setVisible(true);
        if (row.price) row.price->setNum(nextPrice(item, level));
    } else if (row.price) {
        row.price->setVisible(false);
    }
    if (panelAnim) panelAnim->startAnimation(kPanelChange, false);
    checkMaxMessage();
    // The balance has dropped, so every row's plus is worked out again and not just that of the
    // bought one.
    changeStrengthenJiaState(selectedItem);
}

// Announces a full line once per item. The flag is saved, so the message does not return on later
// visits.
void GS_Strengthen::checkMaxMessage() {
    UserData* user = UserData::sharedUserData();
    const int item = selectedItem;
    if (itemLevels[item] < UserData::itemMaxLevels[item] || user->bStrengthenStr[item]) return;
    setShowGirl(kMaxMessages[item]);
    user->bStrengthenStr[item] = true;
    saveSelfData(16);
}

// Only row n has its big plus changed; on the other rows it is already hidden, because
// changeItem() fades it out when a row is left.
void GS_Strengthen::changeStrengthenJiaState(int n) {
    for (int i = 0; i < kItemCount; ++i) {
        if (i == n) fadeTo(rows[i].bigJia, strengthenAble(i) ? 255 : 0);
        fadeTo(rows[i].smallJia, strengthenAble(i) && i != n ? 255 : 0);
    }
}

// Type 10 writes all levels with the balance and type 16 the flags of messages already shown; any
// other type only flushes what is pending.
void GS_Strengthen::saveSelfData(int type) {
    UserData* user = UserData::sharedUserData();
    kite::Settings& store = kite::Settings::shared();
    if (type == 10) {
        for (int i = 0; i < kItemCount; ++i) {
            *user->upgradeLevel(i) = itemLevels[i];
            store.setInt(kLevelKeys[i], itemLevels[i]);
        }
        // The balance goes with the levels it paid for.
        store.setInt("gameGold", user->gameGold);
    } else if (type == 16) {
        for (int i = 0; i < UserData::kStrengthenStrCount; ++i)
            store.setBool("bStrengthenStr" + std::to_string(i), user->bStrengthenStr[i]);
    }
    store.flushInBackground();
}

// ---- the tutorial -------------------------------------------------------------------------------

void GS_Strengthen::gotoGuide(char step) {
    // Step 6 shows how to buy and step 8 how to go back; other values do nothing.
    if (!guideLayer) return;
    if (step == 6) {
        guideStep = 6;
        if (guideDim) {
            guideDim->stopAllActions();
            guideDim->setOpacity(0);
            guideDim->runAction(kite::FadeTo::create(0.5f, 128));
        }
        // Aims near the wingman row's upgrade button, in screen coordinates. The division drops
        // fractions: at width 720 this gives (240 + 45) * 2 = 570, while the real button lies at
        // 560.
        const float x = float((Common::viewWidth() / 3 + 45) * 2);
        const float y = (listNode ? listNode->getPositionY() : 0) + rows[2].y;
        if (guideHand) {
            guideHand->setPosition(x, y);
            guideHand->setVisible(true);
            guideHand->startAnimation(2, false);
        }
        // The tutorial needs a buy button of its own, because the main group receives no touches
        // while it runs.
        guideBuyButton = XButton::create("ui/shop028.p", "ui/shop029.p", "ui/shop028.p");
        if (guideBuyButton) {
            guideBuyButton->setFrontImage("ui/shop027.p");
            guideBuyButton->setPosition(x, y);
            guideBuyButton->setStatus(kButtonStatusNormal);
            guideLayer->addChild(guideBuyButton, 1);
            guideGroup->addButton(guideBuyButton);
        }
        guideJia = put(guideLayer, XSprite::create("ui/jia.p"), 2, "tutorial plus");
        if (guideJia) guideJia->setPosition(x - 65, y + 15);
        MusicTool::sharedMusicTool()->setPlayEffectMusic("media/ZS7.ogg", false);
        // The music stays low during this step; leaveGuide() raises it to 0.5.
        MusicTool::sharedMusicTool()->setBackgroundMusicVolume(0.2f);
    } else if (step == 8) {
        guideStep = 8;
        if (guideDim) {
            guideDim->stopAllActions();
            guideDim->runAction(kite::FadeTo::create(0.5f, 128));
        }
        if (guideHand) {
            guideHand->setPosition(60, 50);
            guideHand->setVisible(true);
            guideHand->startAnimation(1, true);
        }
        // Lies exactly over the real back button, which gets no touches at this point.
        guideBackButton = backStyleButton();
        if (guideBackButton) {
            guideBackButton->setPosition(60, 50);
            guideBackButton->setStatus(kButtonStatusNormal);
            guideLayer->addChild(guideBackButton, 1);
            guideGroup->addButton(guideBackButton);
        }
    }
}

void GS_Strengthen::leaveGuide() {
    // Only the buying step needs clearing away; step 8 stays up until the screen is left.
    if (guideStep != 6) return;
    if (guideDim) {
        guideDim->stopAllActions();
        guideDim->setOpacity(128);
        guideDim->runAction(kite::FadeTo::create(0.5f, 0));
    }
    if (guideHand) guideHand->setVisible(false);
    if (guideBuyButton) {
        guideBuyButton->setVisible(false);
        // Taken out of the group as well as the scene, so it gets no more touches. Clearing the
        // pointer makes actionPerformed() pass over its check for this button.
        guideGroup->removeButton(guideBuyButton);
        guideBuyButton->removeFromParent();
        guideBuyButton = nullptr;
    }
    if (guideJia) guideJia->setVisible(false);
    // Starts the wait that cycle() counts before showing step 8; guideStep stays at 6 until then.
    bGuideStepDone = true;
    MusicTool::sharedMusicTool()->setBackgroundMusicVolume(0.5f);
}

// ---- the assistant ------------------------------------------------------------------------------

void GS_Strengthen::addGirlView() {}

void GS_Strengthen::setShowGirl(const std::string& text) {
    if (!assistant) return;
    assistant->setVisible(true);
    assistant->setStrings(text.c_str());
    assistant->showGuide(this);
}

// While the assistant is showing she takes every touch, and true tells the caller to pass it no
// further.
bool GS_Strengthen::addGirlEvent(XTouchEvent* event) {
    if (!assistant || !assistant->getbShowGirl()) return false;
    assistant->handleEvent(event);
    return true;
}

// ---- frame, input and leaving -------------------------------------------------------------------

void GS_Strengthen::cycle() {
    // Runs over a copy because an animation that ends calls back into this screen, and a change to
    // the list from there must not disturb the loop.
    if (kite::ObjectArray* elements = kite::ObjectArray::createCopy(*animList))
        for (std::size_t i = 0; i < elements->count(); ++i)
            if (auto* e = elements->atAs<AnimationElement>(i)) e->cycle();
    if (UserData::sharedUserData()->bGuideStrengthen && bGuideStepDone && guideStep == 6) {
        // Comparing for equality starts step 8 on one frame only; after that guideStep is 8 and
        // the counting stops.
        if (++guideWaitFrames == kGuideLeaveWait) gotoGuide(8);
    }
}

void GS_Strengthen::handleEvent(XTouchEvent* event) {
    if (!event || bLeaving) return;
    if (addGirlEvent(event)) return;
    setSelfHandleEvent(event);
}

void GS_Strengthen::setSelfHandleEvent(XTouchEvent* event) {
    // The first test alone would not do: buying marks the tutorial as done, yet step 8 still has
    // to reach its own back button through this group.
    if (!UserData::sharedUserData()->bGuideStrengthen || bGuideOn) {
        guideGroup->handleEvent(event);
        return;
    }
    for (int i = 0; i < kItemCount; ++i) {
        // The selected row is skipped so that a tap on it can reach its upgrade button through the
        // main group below.
        if (i == selectedItem) continue;
        XButton* button = rows[i].select;
        if (!button || !button->bEnabled) continue;
        const bool inside = button->getTouchRect().contains(button->worldToLocal(event->getLocation()));
        // Sliding off a row cancels its press, so letting go there selects nothing.
        if (!inside) {
            if (button->getStatus() != kButtonStatusNormal) button->setStatus(kButtonStatusNormal);
            if (rows[i].highlight) rows[i].highlight->setOpacity(0);
            continue;
        }
        // A press has to begin inside a row to count. Returning here keeps the same touch from the
        // main group.
        if (event->getAction() == kTouchEventActionBegan && button->getStatus() == kButtonStatusNormal) {
            button->setStatus(kButtonStatusPressed);
            if (rows[i].highlight) rows[i].highlight->setOpacity(255);
            return;
        }
        if (event->getAction() == kTouchEventActionEnded && button->getStatus() == kButtonStatusPressed) {
            button->setStatus(kButtonStatusClicked);
            changeItem(i);
            // The group would report the click again: the row is put back at once.
            button->setStatus(kButtonStatusNormal);
            return;
        }
    }
    // Closed during a burst, while the rows above can still be selected.
    if (bButtonsReady) mainGroup->handleEvent(event);
}

bool GS_Strengthen::handleKeyClicked(kKeyCode key) {
    // Keys are swallowed while the assistant is showing, so the back key cannot leave the screen
    // behind her message.
    if (assistant && assistant->getbShowGirl()) return true;
    if (key != kKeyCodeBack) return false;
    keyBackCall();
    return true;
}

void GS_Strengthen::keyBackCall() {
    leave();
}

void GS_Strengthen::leave() {
    if (bLeaving) return;
    // Saved before either way out, so the levels and balance are written even if the hub cannot be
    // built.
    saveSelfData(10);
    ZarnexGame* manager = ZarnexGame::getInstance();
    // Opened from a running game, the screen returns to the state set aside; otherwise a new hub
    // is made.
    if (UserData::sharedUserData()->bStrengthenFromGame) {
        bLeaving = true;
        manager->resumeGameStateFromTemp();
        return;
    }
    GS_Main* hub = GS_Main::create();
    // bLeaving is still false here, so the screen stays usable and leaving can be tried again.
    if (!hub) return;
    bLeaving = true;
    // The switch removes this screen while its own call is running: keep it until the frame is over.
    retain();
    autorelease();
    manager->setGameState(hub);
}

void GS_Strengthen::actionPerformed(XActionEvent* event) {
    if (!event || bLeaving) return;
    kite::RefObject* source = event->getSource();
    UserData* user = UserData::sharedUserData();
    if (guideBuyButton && source == guideBuyButton) {
        playClick();
        if (!user->bGuideStrengthen) {
            // Marked and saved before the purchase, so the tutorial does not start over even if
            // buying is refused.
            user->bGuideStrengthen = true;
            user->saveGame();
        }
        buySelected();
        leaveGuide();
        return;
    }
    if (guideBackButton && source == guideBackButton) {
        playClick();
        leave();
        return;
    }
    // The tutorial's own buttons are handled above; the ordinary ones do nothing while it runs.
    if (bGuideOn) return;
    if (backButton && source == backButton) {
        if (!bButtonsReady) return;
        playClick();
        leave();
        return;
    }
    for (int i = 0; i < kItemCount; ++i) {
        // The null test matters because a click without a source would otherwise match a row whose
        // button could not be built.
        if (source != rows[i].upgrade || !rows[i].upgrade) continue;
        playClick();
        if (i == selectedItem && bButtonsReady) buySelected();
        return;
    }
}

// Chains the animations: the panel settles into its idle loop and the flash is hidden. The burst
// plays the closing part that fits its kind, and the end of that part hides it and lets the
// buttons work again.
void GS_Strengthen::animationDidFinish(AnimationElement* element) {
    if (!element) return;
    const int index = element->getAnimationIndex();
    if (element == panelAnim) {
        if (index == kPanelOpen || index == kPanelChange) panelAnim->startAnimation(kPanelIdle, true);
    } else if (element == flash) {
        flash->setVisible(false);
    } else if (element == burst) {
        if (index == kBurst6)
            burst->startAnimation(kBurst6End, false);
        else if (index == kBurst3)
            burst->startAnimation(kBurst3End, false);
        else {
            burst->setVisible(false);
            bButtonsReady = true;
        }
    } else if (element == guideHand) {
        // The hand plays its entrance once and then loops the next animation; in step 8 it loops
        // from the start and needs nothing here.
        if (index == 2) guideHand->startAnimation(3, true);
    }
}
