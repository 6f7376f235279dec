/*
 * Builds a fixed page that exercises the canvas: shapes, textures, transforms, tints, blending,
 * clipping, layers, a material, an off-screen target and text. build_engine_gallery runs once and
 * adds nodes, mostly DrawNodes whose callbacks do the drawing later, so these capture what they
 * need by value and must not refer to the function's locals. Nodes left at the origin draw in page
 * coordinates, and those given a position draw in their own. Siblings cover the ones added before
 * them unless a z index or a layer decides otherwise, so the order of the calls is part of the
 * picture.
 */
#include "tests/support/engine_gallery.h"

#include <cmath>
#include <numbers>

#include "engine/canvas_layer.h"
#include "engine/font.h"
#include "engine/material.h"
#include "engine/render_target.h"
#include "engine/shader.h"
#include "engine/text_case.h"
#include "engine/text_layout.h"
#include "engine/texture.h"

namespace quennor::testing {

using namespace quennor::engine;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
const Color PAPER = Color::rgba8(236, 226, 204);
const Color INK = Color::rgba8(34, 28, 24);
const Color RUST = Color::rgba8(166, 72, 40);
const Color TEAL = Color::rgba8(38, 110, 118);
const Color GOLD = Color::rgba8(196, 150, 52);

std::shared_ptr<Texture> checker_texture() {
    Image image(8, 8);
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // The 8 by 8 image holds four cells of 4 pixels each: pixel (5, 2) is in cell (1, 0),
            // an odd sum, and turns gold.
            bool dark = ((x / 4) + (y / 4)) % 2 == 0;
            image.set_pixel(x, y, dark ? TEAL : GOLD);
        }
    }
    auto texture = Texture::from_image(std::move(image));
    texture->set_filter(TextureFilter::NEAREST);
    // The arrow below uses texture coordinates well past 1, which need repeat to start the pattern
    // again.
    texture->set_repeat(true);
    return texture;
}

// Walks round the centre in steps of PI / points, taking the outer radius at even steps and the
// inner at odd ones. With five points the first corner is straight up, as y points down, and the
// next is 36 degrees on. The outline is left open, so a caller that strokes it must add the first
// corner again. Zero points give an empty list.
std::vector<Vec2> star(Vec2 c, float outer, float inner, int points) {
    std::vector<Vec2> out;
    for (int i = 0; i < points * 2; ++i) {
        float r = i % 2 == 0 ? outer : inner;
        float a = -PI / 2 + PI * static_cast<float>(i) / static_cast<float>(points);
        out.push_back(c + Vec2::from_angle(a) * r);
    }
    return out;
}

// Returns the node so that the caller can go on to set its size, blend mode or material.
DrawNode* add_draw(Node& parent, DrawNode::DrawFn fn, Vec2 position = {}) {
    auto* node = parent.make_child<DrawNode>(std::move(fn));
    node->set_position(position);
    return node;
}

// The callback keeps its own copy of the text and a share of the font, because it runs after the
// arguments are gone. The position goes into the drawing and the node stays at its parent's
// origin.
void label(Node& parent, const std::shared_ptr<Font>& font, Vec2 at, const std::string& text) {
    add_draw(parent, [font, at, text](Canvas& c) { c.draw_string(font, at, text, INK); });
}

}  // namespace

void build_engine_gallery(Node& parent) {
    auto caption = Font::load("pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf", 14);

    // Added first, so that the rest of the page is drawn over the paper.
    add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 1280, 720), PAPER); });

    // Row 1: shapes.
    add_draw(parent, [](Canvas& c) {
        c.draw_rect(Rect2(20, 20, 100, 70), RUST);
        c.draw_rect(Rect2(140, 20, 100, 70), INK, false, 3.0f);
        c.draw_circle({300, 55}, 35, TEAL, true, 1.0f, true);
        c.draw_circle({390, 55}, 35, INK, false, 2.0f, true);
        // Angles are in radians with y pointing down, so PI to 2 PI is the upper half, and 0 to
        // 1.5 PI runs from the right through the bottom and the left to the top.
        c.draw_arc({480, 60}, 35, PI, 2 * PI, 24, RUST, 6.0f, true);
        c.draw_arc({480, 60}, 22, 0, 1.5f * PI, 24, TEAL, 2.0f, false);
        c.draw_polyline({{540, 90}, {565, 25}, {590, 90}, {615, 25}, {640, 90}}, INK, 5.0f, true);
        // Closed by naming the first point again at the end.
        c.draw_polyline({{660, 30}, {760, 40}, {700, 90}, {660, 30}}, RUST, 4.0f, false);
        c.draw_line({780, 20}, {860, 95}, TEAL, 1.0f, true);
        c.draw_line({790, 20}, {870, 95}, TEAL, 0.0f, false);
        // Points are taken in pairs, so these six make three separate lines.
        c.draw_multiline({{880, 20}, {960, 20}, {880, 40}, {960, 40}, {880, 60}, {960, 60}}, INK, 2.0f, false);
        // One colour for each point; the two lists must stay equally long.
        c.draw_polyline_colors({{880, 80}, {920, 95}, {960, 80}}, {RUST, GOLD, TEAL}, 6.0f, true);
    });

    // Row 2: polygons, textures, per-vertex colour.
    auto checker = checker_texture();
    add_draw(parent, [checker](Canvas& c) {
        c.draw_colored_polygon(star({70, 170}, 50, 20, 5), GOLD);
        // The lambda is called on the spot to get the star's outline with its first corner
        // repeated, without which the last edge would be missing.
        c.draw_polyline([&] {
            auto s = star({70, 170}, 50, 20, 5);
            s.push_back(s.front());
            return s;
        }(), INK, 2.0f, true);
        // A concave arrow filled with a repeating texture.
        std::vector<Vec2> arrow = {{140, 150}, {220, 150}, {220, 125}, {270, 170}, {220, 215}, {220, 190}, {140, 190}};
        std::vector<Vec2> uvs;
        for (Vec2 p : arrow) {
            // One coordinate pair for each corner, in the same order. Sixteen units of the page
            // hold one whole texture, so the arrow's tip at (270, 170) gets (8.125, 2.8125).
            uvs.push_back({(p.x - 140) / 16.0f, (p.y - 125) / 16.0f});
        }
        c.draw_colored_polygon(arrow, Color::white(), uvs, checker);
        c.draw_polygon({{300, 215}, {350, 125}, {400, 215}}, {RUST, GOLD, TEAL});
        // Only the flag differs between these two: tiled, the 8 pixel texture fits 11.25 times
        // across 90; otherwise one copy is stretched over the square.
        c.draw_texture_rect(checker, Rect2(420, 125, 90, 90), true);
        c.draw_texture_rect(checker, Rect2(530, 125, 90, 90), false);
        // The region from 2 to 6 straddles the middle of the texture, so it shows an equal part of
        // all four cells, each enlarged to 45 by 45.
        c.draw_texture_rect_region(checker, Rect2(640, 125, 90, 90), Rect2(2, 2, 4, 4), Color(1, 1, 1, 0.7f));
        c.draw_texture(checker, {750, 125});
    });

    // Transforms: turned about a pivot, scaled; tints inherited and own.
    auto* turned = add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 60, 60), TEAL); }, {800, 140});
    // The middle of the 60 by 60 square, so that it turns in place and does not swing about its
    // top left corner.
    turned->set_pivot({30, 30});
    turned->set_rotation(PI / 8);
    auto* tinted_parent = add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 60, 60), Color::white()); }, {900, 140});
    // The first tint reaches the children and the second stays with the node. White here becomes
    // (0.5, 0.25, 0.5), the product of both, while white in the children becomes (1, 0.5, 0.5).
    tinted_parent->set_modulate(Color(1.0f, 0.5f, 0.5f));
    tinted_parent->set_self_modulate(Color(0.5f, 0.5f, 1.0f));
    auto* tinted_child = add_draw(*tinted_parent, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 40, 40), Color::white()); }, {70, 0});
    tinted_child->set_scale({1.5f, 1.0f});
    add_draw(*tinted_parent, [](Canvas& c) {
        // The rectangle is centred on the origin, turned there and then moved to (30, 90). With
        // the factors swapped, the turn would also carry that centre round the origin.
        c.set_transform(Transform2D::translation({30, 90}) * Transform2D::rotation(-PI / 6));
        c.draw_rect(Rect2(-20, -10, 40, 20), Color::white());
        c.reset_transform();
    });

    // Blend modes.
    add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(1080, 20, 180, 200), INK); });
    auto* additive = add_draw(parent, [](Canvas& c) {
        c.draw_circle({1140, 80}, 40, Color(0.8f, 0.1f, 0.1f), true, 1, true);
        c.draw_circle({1190, 80}, 40, Color(0.1f, 0.8f, 0.1f), true, 1, true);
        c.draw_circle({1165, 120}, 40, Color(0.1f, 0.1f, 0.8f), true, 1, true);
    });
    // Where the red and green circles overlap, they add (0.9, 0.9, 0.2) to the ground.
    additive->set_blend_mode(BlendMode::ADD);
    auto* premultiplied = add_draw(parent, [](Canvas& c) {
        // The colour is given already multiplied by its alpha: (0.5, 0.4, 0.1) at 0.5 stands for a
        // plain (1, 0.8, 0.2) at half strength.
        c.draw_rect(Rect2(1100, 170, 140, 30), Color(0.5f, 0.4f, 0.1f, 0.5f));
    });
    premultiplied->set_blend_mode(BlendMode::PREMULTIPLIED);

    // Clipping: a large circle seen through its parent's rectangle; z order and a layer above.
    auto* clipper = add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 120, 90), Color(0.9f, 0.85f, 0.75f)); },
                             {20, 250});
    // Clipping goes by the node's size and not by what it draws, so this must match the rectangle
    // above. The circle reaches 170 by 150 and is cut at 120 by 90.
    clipper->set_size({120, 90});
    clipper->set_clip_children(true);
    add_draw(*clipper, [](Canvas& c) { c.draw_circle({100, 80}, 70, RUST, true, 1, true); });
    auto* front = add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(160, 250, 60, 60), TEAL); });
    front->set_z_index(2);
    add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(185, 275, 60, 60), GOLD); });  // drawn later, but lower z
    // The layer lies above the page whatever the z index there, and its square is slightly
    // transparent, so the two squares it overlaps show through.
    auto* layer = parent.make_child<CanvasLayer>(5);
    add_draw(*layer, [](Canvas& c) { c.draw_rect(Rect2(210, 300, 40, 40), Color(0.2f, 0.2f, 0.6f, 0.8f)); });

    // A shader material, sized by the node.
    auto shader = Shader::load("gallery_bands");
    auto material = Material::make(shader);
    // Parameters are found by name, and the literal picks the type: 3.0f passes a float, 4 an
    // integer.
    material->set_parameter("band_a", RUST);
    material->set_parameter("band_b", GOLD);
    material->set_parameter("bands", 3.0f);
    material->set_parameter("invert", false);
    material->set_parameter("steps", 4);
    material->set_parameter("skew", Vec2{0.0f, 0.5f});
    auto* shaded = add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(0, 0, 200, 90), Color::white()); }, {280, 250});
    // Kept equal to the rectangle in the callback, so that the shader's idea of the size agrees
    // with the area drawn.
    shaded->set_size({200, 90});
    shaded->set_material(material);

    // An off-screen target rendered once at twice the scale, then drawn as a texture.
    auto* target = parent.make_child<RenderTarget>("Target");
    target->set_size_px(240, 180);
    // Scaling by two makes the 240 by 180 pixels an area of 120 by 90 to draw in, with its middle
    // at (60, 45). Shown below at 120 by 90, it has two pixels to the unit each way.
    target->set_canvas_transform(Transform2D::scaling({2, 2}));
    add_draw(*target, [](Canvas& c) {
        for (int i = 0; i < 5; ++i) {
            c.draw_circle({60, 45}, 10.0f + 7.0f * static_cast<float>(i), INK, false, 1.5f, true);
        }
        c.draw_colored_polygon(star({60, 45}, 14, 6, 6), Color(0.7f, 0.25f, 0.15f, 0.8f));
    });
    target->render_once();
    auto texture = target->texture();
    auto* view = add_draw(parent, [texture](Canvas& c) { c.draw_texture_rect(texture, Rect2(500, 250, 120, 90)); });
    // Colours blended into the target already carry their alpha; normal blending would multiply by
    // it again and darken the soft edges. The frame is a node of its own because the mode applies
    // to the whole node.
    view->set_blend_mode(BlendMode::PREMULTIPLIED);
    add_draw(parent, [](Canvas& c) { c.draw_rect(Rect2(500, 250, 120, 90), INK, false, 1.0f); });

    // Text in the five families, weights, features, spacing, wrapping and the fallback glyphs.
    struct Family {
        const char* path;
        const char* sample;
    };
    const Family families[] = {
        {"pkg://assets/fonts/imfellenglishsc/IMFeENsc28P.ttf", "IM Fell English SC: The Archive of Stories"},
        {"pkg://assets/fonts/imfellenglish/IMFeENit28P.ttf", "IM Fell English Italic: a letter from the mere"},
        {"pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf", "Libre Caslon Text: Health 12 \u2192 9, \u22123 sanity"},
        {"pkg://assets/fonts/shadowsintolight/ShadowsIntoLight.ttf", "Shadows Into Light: pencilled notes \u00b7 3 \u00d72"},
        {"pkg://assets/fonts/specialelite/SpecialElite-Regular.ttf", "Special Elite: TYPED REPORT No. 0412"},
    };
    // Five lines of 36 take y from 390 to 570, and the rows after the loop are placed from there,
    // so another family pushes them down.
    float y = 390;
    for (const auto& family : families) {
        auto font = Font::load(family.path, 24);
        label(parent, font, {20, y}, family.sample);
        y += 36;
    }
    auto body = Font::load("pkg://assets/fonts/librecaslontext/LibreCaslonText-VF.ttf", 18);
    // Each variant is a font of its own, and body stays as it was for the plain lines.
    label(parent, body->with_weight(700), {20, y + 4}, "Bold 700: Draw three cards.");
    label(parent, body->with_spacing(3), {330, y + 4}, "Spaced letters");
    // Tabular figures give 1111 and 0000 the same width; the line below, at the same x, shows the
    // font's usual figures for comparison.
    label(parent, body->with_features({"tnum"}), {560, y + 4}, "tnum 1111 / 0000");
    label(parent, body, {560, y + 28}, "prop 1111 / 0000");
    // The accented letter takes more than one byte in UTF-8, so this case conversion has to work
    // on characters and not on bytes.
    label(parent, body, {20, y + 28}, text_case::to_upper("caption: draw \u00e9tude"));

    // A wrapped paragraph with its measured box.
    auto paragraph = body->layout(
        "A paragraph wraps by words at the width it is given, then inside a word too long for a line: "
        "Pneumonoultramicroscopicsilicovolcanoconiosis.\nA line feed starts a new line.",
        300.0f);
    // Box and text come from the same measured layout, so they cannot disagree about the size.
    add_draw(parent, [paragraph](Canvas& c) {
        c.draw_rect(Rect2({660, 250}, paragraph->size()), Color(1, 1, 1, 0.5f));
        c.draw_layout(*paragraph, {660, 250}, INK);
    });
    auto centred = body->layout("Centred lines\nunder one another", 200.0f);
    add_draw(parent, [centred](Canvas& c) {
        // The box takes the width of 200 given to the layout, within which the lines are centred,
        // and only its height is measured.
        c.draw_rect(Rect2(1000, 250, 200, centred->size().y), Color(1, 1, 1, 0.5f));
        c.draw_layout(*centred, {1000, 250}, TEAL, HorizontalAlignment::CENTER);
    });
    label(parent, caption, {1000, 330}, "Caption 14px");
}

}  // namespace quennor::testing
