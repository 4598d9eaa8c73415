/*
 * Checks what reaches the renderer and in which order. Some tests build a tree of Probe nodes, run
 * one frame and read back the recorded sources and calls; others call a NullRenderer directly to
 * pin down how draws merge into batches and how scissors combine. The fixture attaches its
 * recording renderer after the base SetUp has reset the director, and detaches it before the base
 * TearDown resets it again.
 */
#include <string>

#include "Probe.h"
#include "SceneFixture.h"
#include "engine/scene/ColorLayer.h"
#include "engine/scene/NullRenderer.h"
#include "engine/scene/Scene.h"

using namespace kite;

namespace {

class DrawOrder : public SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        director().setRenderer(&renderer);
    }
    void TearDown() override {
        director().setRenderer(nullptr);
        SceneTest::TearDown();
    }
    // Joins the names of the nodes that drew, in draw order. The cast holds only if each source is
    // a Probe, so a test that draws other node types must read drawnSources() itself.
    std::string drawn() const {
        std::string out;
        for (const Node* n : renderer.drawnSources()) {
            if (!out.empty()) out += ' ';
            out += static_cast<const Probe*>(n)->name;
        }
        return out;
    }
    // Passes a null journal, because these tests look at draws and not at lifecycle notes. The
    // parent's reference keeps the returned node alive through the frame.
    Probe* probe(Node* parent, const char* name, int z) {
        Probe* p = Probe::create(name, nullptr);
        parent->addChild(p, z);
        return p;
    }

    NullRenderer renderer;
};

// Stand-ins for textures: the null renderer compares pointers and never looks inside.
const Texture* const kTexA = reinterpret_cast<const Texture*>(0x1000);
const Texture* const kTexB = reinterpret_cast<const Texture*>(0x2000);

}  // namespace

TEST_F(DrawOrder, NegativeDepthsFirstThenSelfThenTheRest) {
    Scene* scene = Scene::create();
    Probe* root = probe(scene, "root", 0);
    probe(root, "front", 2);
    Probe* back = probe(root, "back", -1);
    probe(root, "zero", 0);
    probe(back, "back.kid", 0);
    probe(back, "back.under", -5);
    probe(root, "farBack", -3);
    director().startWithScene(scene);
    frames(1);
    // Each node splits its own children around itself: root draws farBack (-3) and back (-1), then
    // itself, then zero (0) and front (2). The back subtree is finished as a unit, so back.under
    // at -5 still comes after farBack at -3.
    EXPECT_EQ(drawn(), "farBack back.under back back.kid root zero front");
}

TEST_F(DrawOrder, InvisibleNodesSkipTheirSubtree) {
    Scene* scene = Scene::create();
    Probe* a = probe(scene, "a", 0);
    probe(a, "a.kid", 0);
    probe(scene, "b", 1);
    a->setVisible(false);
    director().startWithScene(scene);
    frames(1);
    // a.kid was not hidden itself; it is left out because its parent is.
    EXPECT_EQ(drawn(), "b");
}

TEST_F(DrawOrder, ChildrenDrawWithTheirWorldTransform) {
    Scene* scene = Scene::create();
    Probe* a = probe(scene, "a", 0);
    a->setPosition(100, 200);
    a->setScale(2);
    Probe* kid = probe(a, "kid", 0);
    kid->setPosition(5, 10);
    director().startWithScene(scene);
    frames(1);
    ASSERT_EQ(renderer.calls().size(), 4u);  // begin, a, kid, end
    // The kid's origin passes through the parent's scale and then its position: 100 + 2 * 5 = 110
    // and 200 + 2 * 10 = 220.
    EXPECT_EQ(renderer.calls()[2].firstQuad.bl.x, 110);
    EXPECT_EQ(renderer.calls()[2].firstQuad.bl.y, 220);
}

// Draw calls after batching for a sequence of draws: A/B = quads with texture A/B, - = an untextured
// quad, a following b = additive blend, [ ] = scissor push/pop ([0 pushes an empty one), L = a line.
TEST_F(DrawOrder, BatchingTable) {
    struct Case {
        const char* sequence;
        int drawCalls;
        const char* why;
    };
    const Case cases[] = {
        {"AAA", 1, "one texture"},
        {"AAB", 2, "texture change"},
        {"ABA", 3, "only consecutive quads merge"},
        {"A Ab", 2, "same texture, other blend"},
        {"-- L", 1, "lines batch with untextured quads"},
        {"A L", 2, "a line is untextured"},
        {"A[A]A", 3, "scissor on, then off"},
        {"[AA]", 1, "inside one scissor"},
        {"[A][A]", 1, "the same scissor rectangle both times"},
        {"[0A]", 0, "an empty scissor clips everything away"},
        {"", 0, "nothing drawn"},
    };
    for (const Case& c : cases) {
        // A new renderer for each case, so counts, open batches and scissors don't carry over to
        // the next sequence.
        NullRenderer r;
        r.beginFrame(Color4{});
        Quad q;
        for (std::size_t i = 0; c.sequence[i]; ++i) {
            char ch = c.sequence[i];
            // Looks one character ahead. At the last character this reads the terminating null,
            // which is within the string.
            bool additive = c.sequence[i + 1] == 'b';
            BlendFunc blend = additive ? BlendFunc::additive() : BlendFunc::premultiplied();
            switch (ch) {
                case 'A':
                    // Two quads per A, so the expected numbers can't be met by counting quads
                    // instead of draw calls.
                    r.drawQuads(kTexA, &q, 2, blend, nullptr);
                    break;
                case 'B':
                    r.drawQuads(kTexB, &q, 1, blend, nullptr);
                    break;
                case '-':
                    r.drawQuads(nullptr, &q, 1, blend, nullptr);
                    break;
                case 'L':
                    r.drawLine({0, 0}, {10, 10}, Color4{}, 2, nullptr);
                    break;
                case '[':
                    if (c.sequence[i + 1] == '0') {
                        r.pushScissor(Rect(0, 0, 100, 100));
                        r.pushScissor(Rect(200, 200, 10, 10));  // disjoint: empty intersection
                        // Skips the 0, which belongs to the bracket.
                        ++i;
                    } else {
                        r.pushScissor(Rect(10, 10, 50, 50));
                    }
                    break;
                case ']':
                    r.popScissor();
                    break;
                // Spaces only make the table readable, and the b was already used by the letter
                // before it.
                default:
                    break;
            }
        }
        r.endFrame();
        // The row "[A][A]" expects 1: popping and pushing an equal rectangle doesn't split a
        // batch, so what matters is the scissor in force at each draw, not the pushes between
        // them.
        EXPECT_EQ(r.stats().drawCalls, c.drawCalls) << "'" << c.sequence << "': " << c.why;
    }
}

// With M as the limit, the first draw of M - 1 quads leaves room for one more. Two further quads
// with the same texture make M + 1 and need a second draw call. The other texture then starts a
// new batch of M + 1 quads, which takes two calls, for four in total.
TEST_F(DrawOrder, LongBatchesGoOutInSlices) {
    std::vector<Quad> quads(NullRenderer::kMaxQuadsPerDraw + 1);
    NullRenderer r;
    r.beginFrame(Color4{});
    r.drawQuads(kTexA, quads.data(), NullRenderer::kMaxQuadsPerDraw - 1, BlendFunc::premultiplied(), nullptr);
    // The count already includes the batch that is still open, before endFrame.
    EXPECT_EQ(r.stats().drawCalls, 1);
    r.drawQuads(kTexA, quads.data(), 2, BlendFunc::premultiplied(), nullptr);
    EXPECT_EQ(r.stats().drawCalls, 2);
    r.drawQuads(kTexB, quads.data(), static_cast<int>(quads.size()), BlendFunc::premultiplied(), nullptr);
    EXPECT_EQ(r.stats().drawCalls, 4);
    // (M - 1) + 2 + (M + 1) = 2M + 2, so slicing neither drops nor repeats a quad.
    EXPECT_EQ(r.stats().quads, 2 * NullRenderer::kMaxQuadsPerDraw + 2);
    r.endFrame();
}

TEST_F(DrawOrder, ScissorsNestByIntersection) {
    renderer.beginFrame(Color4{});
    renderer.pushScissor(Rect(0, 0, 100, 100));
    renderer.pushScissor(Rect(50, -20, 100, 100));
    Quad q;
    renderer.drawQuads(kTexA, &q, 1, BlendFunc::premultiplied(), nullptr);
    const NullRenderer::Call& c = renderer.calls().back();
    EXPECT_TRUE(c.scissored);
    // In x, 0..100 and 50..150 overlap in 50..100. In y, 0..100 and -20..80 overlap in 0..80. That
    // gives origin (50, 0) and size 50 x 80.
    EXPECT_EQ(c.scissor, Rect(50, 0, 50, 80));
    renderer.popScissor();
    renderer.popScissor();
    EXPECT_EQ(renderer.scissorDepth(), 0);
    renderer.endFrame();
}

TEST_F(DrawOrder, ColorLayerDrawsOneFlatQuad) {
    Scene* scene = Scene::create();
    // Created without a size, so it is expected to cover the whole 640 x 960 design area.
    ColorLayer* full = ColorLayer::create(Color4{10, 20, 30, 128});
    ColorLayer* box = ColorLayer::create(Color4{255, 0, 0, 255}, 100, 50);
    box->setPosition(20, 40);
    ColorLayer* clear = ColorLayer::create(Color4{0, 0, 0, 0});
    scene->addChild(full);
    scene->addChild(box);
    scene->addChild(clear);
    director().startWithScene(scene);
    frames(1);

    ASSERT_EQ(renderer.drawnSources().size(), 2u) << "a fully transparent layer draws nothing";
    // Index 0 is the begin call, so the layers' draws start at 1.
    const NullRenderer::Call& f = renderer.calls()[1];
    EXPECT_EQ(f.source, full);
    EXPECT_EQ(f.texture, nullptr);
    EXPECT_EQ(f.quadCount, 1);
    EXPECT_EQ(f.blend, BlendFunc::straightAlpha());
    EXPECT_EQ(f.firstQuad.tr.x, 640);
    EXPECT_EQ(f.firstQuad.tr.y, 960);
    EXPECT_EQ(f.firstQuad.bl.color, (Color4{10, 20, 30, 128}));
    const NullRenderer::Call& b = renderer.calls()[2];
    EXPECT_EQ(b.firstQuad.bl.x, 20);
    EXPECT_EQ(b.firstQuad.bl.y, 40);
    // The far corner is position plus size: 20 + 100 = 120 and 40 + 50 = 90.
    EXPECT_EQ(b.firstQuad.tr.x, 120);
    EXPECT_EQ(b.firstQuad.tr.y, 90);
    EXPECT_EQ(renderer.stats().drawCalls, 1) << "both flat quads batch together";

    full->setOpacity(64);
    // The opacity replaces the alpha of 128; it isn't multiplied with it, and the colour channels
    // stay as they were.
    EXPECT_EQ(full->getColor4(), (Color4{10, 20, 30, 64}));
}
