#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/canvas_layer.h"
#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/material.h"
#include "engine/polygon_triangulator.h"
#include "engine/render_target.h"
#include "engine/scene_tree.h"
#include "engine/shader.h"
#include "engine/texture.h"
#include "engine/window.h"
#include "platform/log.h"
#include "tests/support/engine_gallery.h"
#include "tests/support/headless_viewport.h"
#include "tests/support/temp_dir.h"

namespace quennor::engine {

namespace {

using testing::DrawNode;

DrawNode* rect_node(Node& parent, Rect2 rect, Color color) {
    return parent.make_child<DrawNode>([rect, color](Canvas& c) { c.draw_rect(rect, color); });
}

void expect_pixel(const Image& image, int x, int y, Color expected) {
    Color got = image.pixel(x, y);
    EXPECT_NEAR(got.r, expected.r, 0.02f) << x << "," << y;
    EXPECT_NEAR(got.g, expected.g, 0.02f) << x << "," << y;
    EXPECT_NEAR(got.b, expected.b, 0.02f) << x << "," << y;
    EXPECT_NEAR(got.a, expected.a, 0.02f) << x << "," << y;
}

const Color RED{1, 0, 0};
const Color GREEN{0, 1, 0};
const Color BLUE{0, 0, 1};
const Color BLACK{0, 0, 0};

float triangle_area(Vec2 a, Vec2 b, Vec2 c) {
    return std::fabs((b - a).cross(c - a)) * 0.5f;
}

}  // namespace

TEST(PolygonTriangulatorTest, CoversConcavePolygonsExactly) {
    struct Case {
        std::vector<Vec2> points;
        float area;
    };
    const Case cases[] = {
        {{{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},
        {{{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 100},  // the other winding
        {{{0, 0}, {30, 0}, {30, 30}, {20, 30}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, 700},  // a U
        {{{0, 0}, {10, 0}, {20, 0}, {20, 10}, {0, 10}}, 200},  // a collinear point
        {{{0, 0}, {10, 0}}, 0},
        {{{0, 0}, {10, 0}, {20, 0}}, 0},
        {{{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 100},  // a repeated point
    };
    for (const auto& c : cases) {
        auto indices = PolygonTriangulator::triangulate(c.points);
        float area = 0;
        for (std::size_t i = 0; i + 2 < indices.size(); i += 3) {
            area += triangle_area(c.points[indices[i]], c.points[indices[i + 1]], c.points[indices[i + 2]]);
        }
        EXPECT_NEAR(area, c.area, 1e-3f) << c.points.size();
    }
    // A self-crossing outline still ends and gives triangles.
    EXPECT_FALSE(PolygonTriangulator::triangulate({{0, 0}, {20, 20}, {20, 0}, {0, 10}}).empty());
}

// A convex outline's triangles each lie near the stretch of outline they close: a small box on its edge meets a
// few of them, not a fan of slivers from one corner.
TEST(PolygonTriangulatorTest, ConvexOutlinesAreCutIntoTrianglesNearTheirEdges) {
    std::vector<Vec2> rounded;
    const float r = 20;
    const Vec2 centres[] = {{r, r}, {200 - r, r}, {200 - r, 300 - r}, {r, 300 - r}};
    for (int corner = 0; corner < 4; ++corner) {
        for (int step = 0; step <= 10; ++step) {
            float angle = 3.14159265f * (1.0f + 0.5f * static_cast<float>(corner) + 0.05f * static_cast<float>(step));
            rounded.push_back(centres[corner] + Vec2{std::cos(angle), std::sin(angle)} * r);
        }
    }
    const float exact = std::fabs(geometry::signed_area(rounded));
    for (bool reversed : {false, true}) {
        std::vector<Vec2> points = rounded;
        if (reversed) {
            std::reverse(points.begin(), points.end());
        }
        auto indices = PolygonTriangulator::triangulate(points);
        ASSERT_EQ(indices.size(), (points.size() - 2) * 3);
        float area = 0;
        // Boxes half-way along three edges and on a corner of eleven points (a fan from one corner meets 7–22).
        const std::pair<Rect2, int> boxes[] = {
            {{0, 140, 6, 20}, 5}, {{194, 140, 6, 20}, 5}, {{90, 294, 20, 6}, 5}, {{0, 0, 12, 12}, 10}};
        for (const auto& [box, most] : boxes) {
            int met = 0;
            for (std::size_t i = 0; i < indices.size(); i += 3) {
                Vec2 a = points[indices[i]], b = points[indices[i + 1]], c = points[indices[i + 2]];
                Rect2 bounds(Vec2{std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y})}, {});
                bounds = bounds.merged(Rect2(Vec2{std::max({a.x, b.x, c.x}), std::max({a.y, b.y, c.y})}, {}));
                met += bounds.intersects(box) ? 1 : 0;
            }
            EXPECT_LE(met, most) << box.position.x << "," << box.position.y << (reversed ? " reversed" : "");
        }
        for (std::size_t i = 0; i < indices.size(); i += 3) {
            area += triangle_area(points[indices[i]], points[indices[i + 1]], points[indices[i + 2]]);
        }
        EXPECT_NEAR(area, exact, 1.0f);
    }
}

TEST(ImageTest, PngRoundTripAndSvgRasterising) {
    testing::TempDir dir;
    Image image(3, 2, RED);
    image.set_pixel(2, 1, Color(0, 0, 1, 0.5f));
    ASSERT_TRUE(image.save_png(dir.file("a.png")));
    auto back = Image::load_png(dir.file("a.png"));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->pixels(), image.pixels());

    auto svg = Image::from_svg_bytes(
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 10 10"><rect x="0" y="0" width="5" height="10" fill="#00ff00"/></svg>)",
        20, 20);
    ASSERT_TRUE(svg.has_value());
    expect_pixel(*svg, 4, 10, GREEN);
    expect_pixel(*svg, 15, 10, Color::transparent());

    log::Capture capture;
    EXPECT_FALSE(Image::load_png(dir.file("missing.png")).has_value());
    EXPECT_FALSE(Image::from_svg_bytes("not svg", 10, 10).has_value());
    EXPECT_FALSE(Image::from_svg_bytes("<svg/>", 0, 10).has_value());
    EXPECT_EQ(capture.err().size(), 2u);
}

class RendererTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(viewport.has_window()); }
    Image frame() {
        viewport.step();
        return viewport.capture();
    }
    testing::HeadlessViewport viewport;
};

TEST_F(RendererTest, DrawsInLayerThenZThenTreeOrderWithClipsAndTints) {
    Node& root = viewport.root();
    rect_node(root, Rect2(0, 0, 100, 100), RED);
    rect_node(root, Rect2(50, 0, 100, 100), GREEN)->set_z_index(-1);  // drawn first despite its place
    auto* layer = root.make_child<CanvasLayer>(2);
    rect_node(*layer, Rect2(80, 80, 40, 40), BLUE);
    rect_node(root, Rect2(90, 90, 40, 40), Color::white())->set_z_index(10);  // below any higher layer

    auto* clip = rect_node(root, Rect2(0, 0, 50, 50), BLACK);
    clip->set_position({300, 0});
    clip->set_size({50, 50});
    clip->set_clip_children(true);
    rect_node(*clip, Rect2(25, 25, 100, 100), BLUE);

    auto* tinted = rect_node(root, Rect2(0, 0, 20, 20), Color::white());
    tinted->set_position({400, 0});
    tinted->set_modulate(Color(1, 0, 0));
    tinted->set_self_modulate(Color(1, 1, 0));
    rect_node(*tinted, Rect2(30, 0, 20, 20), Color::white());

    Image image = frame();
    ASSERT_EQ(image.width(), 1280);
    ASSERT_EQ(image.height(), 720);
    expect_pixel(image, 10, 10, RED);
    expect_pixel(image, 70, 10, RED);      // red after green: lower z first
    expect_pixel(image, 120, 10, GREEN);
    expect_pixel(image, 100, 100, BLUE);   // the layer covers z 10 of the main canvas
    expect_pixel(image, 125, 125, Color::white());
    expect_pixel(image, 330, 30, BLUE);    // inside the clip
    expect_pixel(image, 360, 60, BLACK);   // outside the clip: the clear colour
    expect_pixel(image, 410, 10, RED);     // own tint × inherited tint
    expect_pixel(image, 440, 10, RED);     // the child inherits only the parent's tint
}

TEST_F(RendererTest, TransformsTurnAboutThePivotAndScale) {
    auto* node = rect_node(viewport.root(), Rect2(0, 0, 100, 20), RED);
    node->set_position({200, 200});
    node->set_pivot({50, 10});
    node->set_rotation(static_cast<float>(M_PI / 2));
    node->set_scale({0.5f, 1.0f});
    Image image = frame();
    // Turned a quarter about its centre (250, 210) and halved along its length: 20 wide, 50 tall.
    expect_pixel(image, 250, 190, RED);
    expect_pixel(image, 250, 230, RED);
    expect_pixel(image, 250, 180, BLACK);
    expect_pixel(image, 265, 210, BLACK);
}

TEST_F(RendererTest, BlendModesCombineAsNamed) {
    rect_node(viewport.root(), Rect2(0, 0, 300, 100), Color(0.5f, 0, 0));
    auto* add = rect_node(viewport.root(), Rect2(0, 0, 100, 100), Color(0, 0.5f, 0));
    add->set_blend_mode(BlendMode::ADD);
    rect_node(viewport.root(), Rect2(100, 0, 100, 100), Color(0, 0.5f, 0, 0.5f));
    auto* premultiplied = rect_node(viewport.root(), Rect2(200, 0, 100, 100), Color(0, 0.5f, 0, 0.5f));
    premultiplied->set_blend_mode(BlendMode::PREMULTIPLIED);
    Image image = frame();
    expect_pixel(image, 50, 50, Color(0.5f, 0.5f, 0));
    expect_pixel(image, 150, 50, Color(0.25f, 0.25f, 0));
    expect_pixel(image, 250, 50, Color(0.25f, 0.25f, 0));
}

TEST_F(RendererTest, OffScreenTargetRendersOnlyWhenAskedAndReadsBack) {
    auto* target = viewport.root().make_child<RenderTarget>("Target");
    target->set_size_px(64, 32);
    target->set_canvas_transform(Transform2D::scaling({2, 2}));
    Color fill = RED;
    auto* content = target->make_child<DrawNode>([&fill](Canvas& c) { c.draw_rect(Rect2(0, 0, 16, 16), fill); });
    auto texture = target->texture();
    auto* view = viewport.root().make_child<DrawNode>([texture](Canvas& c) { c.draw_texture(texture, {500, 500}); });
    view->set_blend_mode(BlendMode::PREMULTIPLIED);

    EXPECT_FALSE(target->read_back().has_value());
    target->render_once();
    target->render_once();  // two asks, one render
    Image screen = frame();
    EXPECT_EQ(target->render_count(), 1);
    auto picture = target->read_back();
    ASSERT_TRUE(picture.has_value());
    ASSERT_EQ(picture->width(), 64);
    expect_pixel(*picture, 5, 5, RED);
    expect_pixel(*picture, 31, 31, RED);  // 16 units at scale 2
    expect_pixel(*picture, 40, 10, Color::transparent());
    expect_pixel(screen, 505, 505, RED);  // drawn as a texture, top row first
    expect_pixel(screen, 505, 28 + 500, RED);
    expect_pixel(screen, 550, 510, BLACK);
    expect_pixel(screen, 10, 10, BLACK);  // the target's content never reaches the screen itself

    // Without a new ask the picture stays as it was.
    fill = GREEN;
    content->redraw();
    frame();
    EXPECT_EQ(target->render_count(), 1);
    expect_pixel(*target->read_back(), 5, 5, RED);
    // Asked from the frame-drawn notification: rendered in the next frame.
    viewport.tree().frame_drawn.connect([target] { target->render_once(); }, ConnectFlags::ONE_SHOT);
    frame();
    EXPECT_EQ(target->render_count(), 1);
    frame();
    EXPECT_EQ(target->render_count(), 2);
    expect_pixel(*target->read_back(), 5, 5, GREEN);

    // Out of the tree an ask waits; put back, inside another node, the target renders it.
    auto taken = viewport.root().remove_child(target);
    target->render_once();
    frame();
    EXPECT_EQ(target->render_count(), 2);
    viewport.root().make_child<Node>("Holder")->add_child(std::move(taken));
    frame();
    EXPECT_EQ(target->render_count(), 3);
}

TEST_F(RendererTest, MaterialGetsUniformsTimeAndNodeSize) {
    auto shader = Shader::from_source("halves", R"(
uniform vec4 left_colour;
uniform bool use_time;
void fragment(inout vec4 color) {
    if (LOCAL.x < NODE_SIZE.x * 0.5) {
        color = left_colour;
    } else {
        color = vec4(use_time ? fract(TIME) : 0.0, 0.0, 1.0, 1.0);
    }
}
)");
    auto material = Material::make(shader);
    material->set_parameter("left_colour", GREEN);
    material->set_parameter("use_time", true);
    auto* node = rect_node(viewport.root(), Rect2(0, 0, 100, 50), Color::white());
    node->set_size({100, 50});
    node->set_material(material);
    viewport.step(1, 0.0);
    viewport.step(1, 0.25);  // the tree's time is now 0.25 s
    Image image = viewport.capture();
    expect_pixel(image, 20, 20, GREEN);
    expect_pixel(image, 80, 20, Color(0.25f, 0, 1));

    log::Capture capture;
    EXPECT_EQ(Shader::load("../escape"), nullptr);
    EXPECT_EQ(Shader::load("no_such_shader"), nullptr);
    EXPECT_EQ(capture.err(), (std::vector<std::string>{"Shader: not a shader name: ../escape",
                                                       "Shader: no shader file pkg://assets/shaders/no_such_shader.glsl"}));
}

// The canvas takes the window's shape: the design canvas fitted inside sets the scale, and the canvas reaches
// on to the window's edges, so nothing of the window is left undrawn.
TEST_F(RendererTest, TheCanvasTakesTheWindowsShape) {
    Window& window = *viewport.tree().window();
    EXPECT_FLOAT_EQ(window.content_scale(), 1.0f);
    window.set_size(1600, 720);
    viewport.step();
    if (window.size().x != 1600.0f) {
        GTEST_SKIP() << "this video driver does not resize windows";
    }
    EXPECT_EQ(window.physical_canvas_rect(), Rect2(0, 0, 1600, 720));
    EXPECT_EQ(window.canvas_size(), Vec2(1600, 720));
    EXPECT_EQ(viewport.tree().canvas_size(), Vec2(1600, 720));
    Vec2 inside = window.window_to_canvas({800, 360});
    EXPECT_FLOAT_EQ(inside.x, 800.0f);
    EXPECT_FLOAT_EQ(inside.y, 360.0f);
    rect_node(viewport.root(), Rect2(1590, 710, 10, 10), RED);
    Image wide = frame();
    EXPECT_EQ(wide.width(), 1600);
    expect_pixel(wide, 1595, 715, RED);
    window.set_size(2560, 1440);
    viewport.step();
    EXPECT_FLOAT_EQ(window.content_scale(), 2.0f);
    EXPECT_EQ(window.canvas_size(), Vec2(1280, 720));
    rect_node(viewport.root(), Rect2(0, 0, 10, 10), RED);
    Image image = frame();
    EXPECT_EQ(image.width(), 2560);
    expect_pixel(image, 19, 19, RED);
    expect_pixel(image, 21, 21, BLACK);
    // 4:3: the canvas grows downward to 1280×960.
    window.set_size(1600, 1200);
    viewport.step();
    EXPECT_FLOAT_EQ(window.content_scale(), 1.25f);
    EXPECT_NEAR(window.canvas_size().x, 1280.0f, 0.01f);
    EXPECT_NEAR(window.canvas_size().y, 960.0f, 0.01f);
    Vec2 corner = window.window_to_canvas({1600, 1200});
    EXPECT_NEAR(corner.x, 1280.0f, 0.01f);
    EXPECT_NEAR(corner.y, 960.0f, 0.01f);
    // Smaller than the design canvas: the scale stays at its least, the canvas is the window's size.
    window.set_size(1200, 800);
    viewport.step();
    EXPECT_FLOAT_EQ(window.content_scale(), 1.0f);
    EXPECT_EQ(window.canvas_size(), Vec2(1200, 800));
    EXPECT_EQ(window.window_to_canvas({1200, 800}), Vec2(1200, 800));
    // Under the least canvas the window does not go.
    window.set_size(800, 600);
    viewport.step();
    EXPECT_EQ(window.size(), WindowSettings{}.least_canvas);
    EXPECT_EQ(window.canvas_size(), WindowSettings{}.least_canvas);
}

// Without a least scale the scale follows the window below the design size: fewer physical pixels than
// design pixels, the canvas still of the window's shape.
TEST(RendererWindowTest, WithoutALeastScaleTheCanvasShrinksIntoTheWindow) {
    testing::HeadlessViewport viewport(true, 1024, 768, 0.0f);
    ASSERT_TRUE(viewport.has_window());
    Window& window = *viewport.tree().window();
    if (window.size().x != 1024.0f) {
        GTEST_SKIP() << "this video driver does not size windows";
    }
    EXPECT_FLOAT_EQ(window.content_scale(), 0.8f);
    EXPECT_NEAR(window.canvas_size().x, 1280.0f, 0.01f);
    EXPECT_NEAR(window.canvas_size().y, 960.0f, 0.01f);
    Vec2 corner = window.window_to_canvas({1024, 768});
    EXPECT_NEAR(corner.x, 1280.0f, 0.01f);
    EXPECT_NEAR(corner.y, 960.0f, 0.01f);
    window.set_size(1100, 800);
    viewport.step();
    EXPECT_FLOAT_EQ(window.content_scale(), 1100.0f / 1280.0f);
}

TEST_F(RendererTest, BusyScreenBatchesIntoFewDrawCalls) {
    auto font = Font::load("pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf", 16);
    for (int i = 0; i < 200; ++i) {
        auto* node = viewport.root().make_child<DrawNode>([font, i](Canvas& c) {
            c.draw_rect(Rect2(static_cast<float>(i % 20) * 60, static_cast<float>(i / 20) * 60, 50, 50), RED);
            c.draw_string(font, {static_cast<float>(i % 20) * 60, static_cast<float>(i / 20) * 60 + 40}, "Card", BLUE);
            c.draw_circle({static_cast<float>(i % 20) * 60 + 25, static_cast<float>(i / 20) * 60 + 25}, 8, GREEN,
                          true, 1, true);
        });
        node->set_position({0, 0});
    }
    frame();
    const DrawStats& stats = viewport.tree().last_frame_stats();
    EXPECT_LE(stats.draw_calls, 2);
    EXPECT_GT(stats.vertices, 200 * 6);
}

namespace {

constexpr const char* CASLON = "pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf";
constexpr const char* SAMPLE = "Health 12, sanity 9: the lamp keeper waits";

// Of the pixels that ink touches (black text on white), the share only partly covered: the soft edge.
// Text stretched from a smaller rasterisation has far more of them than text rasterised at its size.
double partly_covered_share(const Image& image, const Rect2& region) {
    int inked = 0;
    int partly = 0;
    for (int y = static_cast<int>(region.position.y); y < static_cast<int>(region.end().y); ++y) {
        for (int x = static_cast<int>(region.position.x); x < static_cast<int>(region.end().x); ++x) {
            float coverage = 1.0f - image.pixel(x, y).r;
            if (coverage > 0.02f) {
                ++inked;
                partly += coverage < 0.98f ? 1 : 0;
            }
        }
    }
    return inked == 0 ? 1.0 : static_cast<double>(partly) / inked;
}

// The sample at size_px, drawn at 1:1 in a design-size window: what a native rasterisation looks like.
double native_share(int size_px) {
    testing::HeadlessViewport viewport;
    auto font = Font::load(CASLON, size_px);
    viewport.root().make_child<DrawNode>([font](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 1280, 720), Color::white());
        c.draw_string(font, {20, 100}, SAMPLE, BLACK);
    });
    viewport.step();
    return partly_covered_share(viewport.capture(), Rect2(0, 0, 1280, 200));
}

}  // namespace

// One text run at 24 px drawn where it covers 1.5 or 2 physical pixels per design pixel: in the most common
// desktop window, zoomed by its node, and inside an off-screen target of twice the scale. Each is as sharp
// as the same run rasterised natively at 36 or 48 px, not as soft as the 24 px bitmaps stretched.
TEST(RendererTextTest, TextIsRasterisedAtThePixelSizeItCoversOnItsTarget) {
    auto font = Font::load(CASLON, 24);
    ASSERT_NE(font, nullptr);
    auto page = [font](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 1280, 720), Color::white());
        c.draw_string(font, {20, 60}, SAMPLE, BLACK);
    };
    double native_36 = native_share(36);
    double native_48 = native_share(48);

    double window_share = 0.0;
    double stretched_share = 0.0;
    {
        testing::HeadlessViewport viewport(true, 1920, 1080);
        ASSERT_TRUE(viewport.has_window());
        viewport.root().make_child<DrawNode>(page);
        // The same run drawn at the target's own scale of 1, its picture then stretched 1.5 times.
        auto* target = viewport.root().make_child<RenderTarget>("Stretched");
        target->set_size_px(640, 100);
        target->make_child<DrawNode>([font](Canvas& c) {
            c.draw_rect(Rect2(0, 0, 640, 100), Color::white());
            c.draw_string(font, {0, 40}, SAMPLE, BLACK);
        });
        target->render_once();
        auto texture = target->texture();
        viewport.root()
            .make_child<DrawNode>([texture](Canvas& c) { c.draw_texture_rect(texture, Rect2(20, 300, 640, 100)); })
            ->set_blend_mode(BlendMode::PREMULTIPLIED);
        viewport.step();
        Image image = viewport.capture();
        ASSERT_EQ(image.width(), 1920);
        window_share = partly_covered_share(image, Rect2(0, 0, 1920, 200));
        stretched_share = partly_covered_share(image, Rect2(0, 440, 1920, 170));
        EXPECT_FLOAT_EQ(viewport.tree().window()->content_scale(), 1.5f);
    }

    double zoomed_share = 0.0;
    double target_share = 0.0;
    {
        testing::HeadlessViewport viewport;
        auto* zoomed = viewport.root().make_child<DrawNode>(page);
        zoomed->set_scale({2, 2});
        auto* target = viewport.root().make_child<RenderTarget>("Doubled");
        target->set_size_px(1280, 200);
        target->set_canvas_transform(Transform2D::scaling({2, 2}));
        target->make_child<DrawNode>(page);
        target->render_once();
        viewport.step();
        zoomed_share = partly_covered_share(viewport.capture(), Rect2(0, 0, 1280, 200));
        auto picture = target->read_back();
        ASSERT_TRUE(picture.has_value());
        target_share = partly_covered_share(*picture, Rect2(0, 0, 1280, 200));
    }

    EXPECT_NEAR(window_share, native_36, 0.05);
    EXPECT_GT(stretched_share, native_36 + 0.2) << "the stretched run should be visibly softer";
    EXPECT_NEAR(zoomed_share, native_48, 0.05);
    EXPECT_NEAR(target_share, native_48, 0.05);
}

TEST(RendererTextTest, SvgIsRenderedAtTheSizeItCoversOnScreenCachedPerSize) {
    // A disc: its edge is soft only one physical pixel wide when rendered at the size it is drawn at.
    const char* disc =
        R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32"><circle cx="16" cy="16" r="15" fill="#000"/></svg>)";
    auto texture = Texture::from_svg_bytes(disc, 32, 32);
    ASSERT_NE(texture, nullptr);
    EXPECT_TRUE(texture->is_vector());
    EXPECT_EQ(texture->size(), Vec2(32, 32));
    auto native = Image::from_svg_bytes(disc, 64, 64);
    ASSERT_TRUE(native.has_value());

    testing::HeadlessViewport viewport;
    viewport.root().make_child<DrawNode>([](Canvas& c) { c.draw_rect(Rect2(0, 0, 1280, 720), Color::white()); });
    auto* doubled = viewport.root().make_child<DrawNode>(
        [texture](Canvas& c) { c.draw_texture_rect(texture, Rect2(0, 0, 32, 32)); });
    doubled->set_position({100, 100});
    doubled->set_scale({2, 2});
    viewport.step();
    Image image = viewport.capture();
    // Drawn at 2×: pixel for pixel the SVG rendered at 64 × 64, over white.
    int worst = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            float expected = 1.0f - native->pixel(x, y).a;
            worst = std::max(
                worst, static_cast<int>(std::lround(std::fabs(image.pixel(100 + x, 100 + y).r - expected) * 255)));
        }
    }
    EXPECT_LE(worst, 2);
    EXPECT_EQ(texture->vector_renderings(), 1u);

    // The same size again reuses its rendering; the design size needs none; only a few sizes are kept.
    viewport.step();
    EXPECT_EQ(texture->vector_renderings(), 1u);
    EXPECT_EQ(texture->at_pixel_size(32, 32), nullptr);
    auto at_64 = texture->at_pixel_size(64, 64);
    ASSERT_NE(at_64, nullptr);
    EXPECT_EQ(at_64->width(), 64);
    EXPECT_EQ(texture->at_pixel_size(64, 64), at_64);
    // Stretched one way only: a rendering of its own too.
    auto wide = texture->at_pixel_size(64, 32);
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(wide->size(), Vec2(64, 32));
    for (int side = 10; side < 20; ++side) {
        ASSERT_NE(texture->at_pixel_size(side, side), nullptr);
    }
    EXPECT_EQ(texture->vector_renderings(), Texture::VECTOR_SIZES_KEPT);
}

}  // namespace quennor::engine

namespace quennor::engine {

// A 13 px caption in a window below the design size, on lines a whole design pixel apart but a fraction of a
// physical pixel out of step with each other (and the letterbox offset is fractional too). With pens on the
// physical grid every line is the same pixels, moved by whole rows; drawn between pixels, each line would be
// smeared over its rows differently.
TEST(RendererTextTest, BaselinesSnapToPhysicalPixelsBelowTheDesignSize) {
    testing::HeadlessViewport viewport(true, 1100, 800, 0.0f);
    ASSERT_TRUE(viewport.has_window());
    Window& window = *viewport.tree().window();
    ASSERT_EQ(window.physical_size(), Vec2(1100, 800)) << "this video driver does not size windows";
    auto font = Font::load(CASLON, 13);
    ASSERT_NE(font, nullptr);
    constexpr int LINES = 5;
    constexpr float FIRST = 100.0f;
    constexpr float STEP = 31.0f;
    viewport.root().make_child<DrawNode>([font](Canvas& c) {
        c.draw_rect(Rect2(0, 0, 1280, 720), Color::white());
        for (int i = 0; i < LINES; ++i) {
            c.draw_string(font, {20, FIRST + STEP * static_cast<float>(i)}, "Caption: Hill 12, lx", BLACK);
        }
    });
    viewport.step();
    Image image = viewport.capture();
    float scale = window.content_scale();
    ASSERT_NE(std::fmod(STEP * scale, 1.0f), 0.0f);
    ASSERT_LT(font->height() + 2.0f, STEP);

    // The rows of the first line, with a little margin.
    int top = static_cast<int>(std::floor(FIRST * scale)) - 2;
    int height = static_cast<int>(std::ceil(font->height() * scale)) + 4;
    auto max_difference = [&](int shift) {
        int worst = 0;
        for (int y = top; y < top + height; ++y) {
            for (int x = 0; x < 400; ++x) {
                worst = std::max(worst, static_cast<int>(std::lround(
                                            std::fabs(image.pixel(x, y).r - image.pixel(x, y + shift).r) * 255)));
            }
        }
        return worst;
    };
    for (int i = 1; i < LINES; ++i) {
        SCOPED_TRACE(i);
        int nearest = static_cast<int>(std::lround(STEP * static_cast<float>(i) * scale));
        int best = 255;
        for (int shift = nearest - 1; shift <= nearest + 1; ++shift) {
            best = std::min(best, max_difference(shift));
        }
        EXPECT_LE(best, 1);
    }
}

}  // namespace quennor::engine
