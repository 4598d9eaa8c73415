// XTool's screenshot: the old numbered file goes, the node is drawn into the new one.
#include <gtest/gtest.h>

#include <memory>

#include "DataTestUtil.h"
#include "common/XTool.h"
#include "engine/platform/GlWindow.h"
#include "engine/render/GlRenderer.h"
#include "engine/render/Image.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/Director.h"

using namespace datatest;

// Opens a headless 64 by 96 GL window, has XTool draw one red layer into a numbered picture file,
// and decodes that file again. The renderer and the director get their sizes before the call,
// because the picture is expected at exactly those pixels. The director is shared by the whole
// process, so its old sizes are read first and put back at the end.
TEST(XToolScreenshot, ReplacesTheOldNumberWithAPictureOfTheNode) {
    kite::WindowOptions options;
    options.width = 64;
    options.height = 96;
    options.headless = true;
    std::string error;
    std::unique_ptr<kite::GlWindow> window = kite::GlWindow::open(options, &error);
    ASSERT_TRUE(window) << "no GL ES 2 context (" << error << "); these tests need SDL_VIDEODRIVER=offscreen";
    int w = 0, h = 0;
    window->drawableSize(w, h);
    auto renderer = kite::GlRenderer::create(w, h, kite::Size(64, 96));
    ASSERT_TRUE(renderer);
    kite::Director& director = kite::Director::shared();
    kite::Size oldDesign = director.getDesignSize();
    int oldW = director.windowWidth(), oldH = director.windowHeight();
    director.setWindowSize(64, 96);
    director.setDesignSize(kite::Size(64, 96));

    TempAssets dir;
    PoolScope pool;
    // The old file has to exist so that its removal can be seen; the three leading bytes of a JPEG
    // are enough for that.
    dir.write("player/screenshot1.jpg", {0xFF, 0xD8, 0xFF});
    kite::ColorLayer* red = kite::ColorLayer::create(kite::Color4{255, 0, 0, 255}, 64, 96);
    std::string path = XTool::doScreenshotAndBackPath(red, 1, 2);
    EXPECT_EQ(path, (dir.root() / "player" / "screenshot2.jpg").string());
    EXPECT_FALSE(std::filesystem::exists(dir.root() / "player" / "screenshot1.jpg"));
    std::string bytes = readText(path);
    kite::Image shot;
    ASSERT_TRUE(kite::decodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), shot));
    EXPECT_EQ(shot.width, 64);
    EXPECT_EQ(shot.height, 96);
    const uint8_t* centre = shot.at(32, 48);
    // JPEG is lossy, so red and green get a margin instead of exact values of 255 and 0.
    EXPECT_GT(centre[0], 230);
    EXPECT_LT(centre[1], 30);

    director.setWindowSize(oldW, oldH);
    director.setDesignSize(oldDesign);
}
