#include "engine/renderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/font.h"
#include "engine/framebuffer.h"
#include "engine/gl.h"
#include "engine/glyph_atlas.h"
#include "engine/material.h"
#include "engine/shader.h"
#include "engine/texture.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {
constexpr const char* RENDERER_OWNER = "Renderer";
// Most frames fit; a longer batch is split so the buffer stays bounded.
constexpr std::size_t MAX_BATCH_VERTICES = 65536 * 3;
constexpr float AXIS_EPSILON = 1e-5f;

// How many target pixels the longer of a transform's axes spans per unit; a turn leaves it unchanged.
float axis_scale(const Transform2D& t) {
    return std::max(std::hypot(t.a, t.b), std::hypot(t.c, t.d));
}

// No turn or shear: pen positions can snap to whole pixels without bending the baseline.
bool is_axis_aligned(const Transform2D& t) {
    float size = std::fabs(t.a) + std::fabs(t.d);
    return std::fabs(t.b) <= AXIS_EPSILON * size && std::fabs(t.c) <= AXIS_EPSILON * size;
}

// Texture coordinates inside the picture itself: no repeat, no edge stretched past it.
bool within_unit_square(const std::vector<Vertex>& vertices) {
    constexpr float SLACK = 1e-4f;
    return std::all_of(vertices.begin(), vertices.end(), [](const Vertex& v) {
        return v.uv.x >= -SLACK && v.uv.y >= -SLACK && v.uv.x <= 1.0f + SLACK && v.uv.y <= 1.0f + SLACK;
    });
}

}  // namespace

float Renderer::raster_scale(float pass_scale, float node_scale) {
    if (!(pass_scale > 0.0f)) {
        pass_scale = 1.0f;
    }
    if (!(node_scale > 0.0f)) {
        return pass_scale;
    }
    float steps = std::round(std::log2(node_scale) * static_cast<float>(SCALE_STEPS_PER_DOUBLING));
    float stepped = std::exp2(steps / static_cast<float>(SCALE_STEPS_PER_DOUBLING));
    return pass_scale * std::min(stepped, MAX_NODE_RASTER_SCALE);
}

Renderer::Renderer() = default;

Renderer::~Renderer() {
    if (gl::context_serial() != 0) {
        if (_vbo != 0) {
            glDeleteBuffers(1, &_vbo);
        }
        if (_vao != 0) {
            glDeleteVertexArrays(1, &_vao);
        }
    }
}

bool Renderer::init() {
    _default_shader = Shader::from_source("canvas", "void fragment(inout vec4 color) {}\n");
    if (_default_shader->program() == 0) {
        log::error(RENDERER_OWNER, "the canvas program does not build");
        return false;
    }
    glGenVertexArrays(1, &_vao);
    glGenBuffers(1, &_vbo);
    glBindVertexArray(_vao);
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    const auto stride = static_cast<GLsizei>(sizeof(GpuVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, u)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, r)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, lx)));
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, shape_alpha)));
    glEnableVertexAttribArray(5);
    glVertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, tile_x)));
    return true;
}

void Renderer::set_target(int width_px, int height_px, const Transform2D& to_pixels) {
    _width_px = std::max(1, width_px);
    _height_px = std::max(1, height_px);
    _to_pixels = to_pixels;
    _pass_scale = axis_scale(to_pixels);
}

Rect2 Renderer::pixel_box(float x0, float y0, float x1, float y1) {
    float left = std::floor(x0) - 1.0f;
    float top = std::floor(y0) - 1.0f;
    return {left, top, std::ceil(x1) + 1.0f - left, std::ceil(y1) + 1.0f - top};
}

void Renderer::begin_pass(unsigned fbo, int width_px, int height_px, const Transform2D& to_pixels, Color clear_color,
                          bool clear) {
    set_target(width_px, height_px, to_pixels);
    _state = State{};
    _batch.clear();
    _bound_program = 0;
    _bound_texture = 0;
    _page_names.clear();
    _clear_color = clear_color;
    _damage.reset();
    _window_target = fbo == 0;
    _pass_fbo = fbo;
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    if (_window_target && gl::clip_control() != nullptr) {
        // The window's rows run from the bottom: the upper-left origin lays the pass out from the top, as in
        // an off-screen target.
        gl::clip_control()(gl::UPPER_LEFT, gl::NEGATIVE_ONE_TO_ONE);
    }
    glViewport(0, 0, _width_px, _height_px);
    glDisable(GL_SCISSOR_TEST);
    _gl_clip = std::optional<Rect2>{};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    if (clear) {
        glClearColor(clear_color.r, clear_color.g, clear_color.b, clear_color.a);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    glEnable(GL_BLEND);
    _gl_blend.reset();
    glBindVertexArray(_vao);
    glActiveTexture(GL_TEXTURE0);
    ++_stats.passes;
}

Rect2 Renderer::draw(const std::vector<DrawCommand>& commands, const Transform2D& transform, Color modulate,
                     BlendMode blend, Material* material, Vec2 node_size, const std::optional<Rect2>& clip) {
    return cover_or_draw(commands, transform, modulate, blend, material, node_size, clip, true);
}

Rect2 Renderer::measure(const std::vector<DrawCommand>& commands, const Transform2D& transform,
                        const std::optional<Rect2>& clip) {
    return cover_or_draw(commands, transform, Color{}, BlendMode::NORMAL, nullptr, {}, clip, false);
}

void Renderer::set_damage(const std::optional<Rect2>& box_px) {
    flush();
    _damage = box_px;
    if (!box_px) {
        return;
    }
    apply_clip(box_px);
    glClearColor(_clear_color.r, _clear_color.g, _clear_color.b, _clear_color.a);
    glClear(GL_COLOR_BUFFER_BIT);
}

Rect2 Renderer::cover_or_draw(const std::vector<DrawCommand>& commands, const Transform2D& transform, Color modulate,
                              BlendMode blend, Material* material, Vec2 node_size, const std::optional<Rect2>& clip,
                              bool drawing) {
    if (material != nullptr && (!material->shader() || material->shader()->program() == 0)) {
        material = nullptr;
    }
    // A shape in one colour: drawn by the canvas program, the colour in the vertices (see the shader's main).
    std::optional<Color> shape = material != nullptr ? material->shape_colour() : std::nullopt;
    if (shape) {
        material = nullptr;
    }
    Transform2D to_target = _to_pixels * transform;
    std::optional<Rect2> clip_px;
    if (clip) {
        Vec2 a = _to_pixels.xform(clip->position);
        Vec2 b = _to_pixels.xform(clip->end());
        float x0 = std::round(std::min(a.x, b.x));
        float y0 = std::round(std::min(a.y, b.y));
        float x1 = std::round(std::max(a.x, b.x));
        float y1 = std::round(std::max(a.y, b.y));
        clip_px = Rect2(x0, y0, x1 - x0, y1 - y0);
    }
    if (drawing && _damage) {
        clip_px = clip_px ? clip_px->intersection(*_damage) : *_damage;
        if (!clip_px->has_area()) {
            return {};
        }
    }
    Cover cover;
    const GlyphAtlas& atlas = GlyphAtlas::shared();
    Vec2 white = atlas.white_uv();
    for (const auto& command : commands) {
        if (command.text) {
            draw_text(*command.text, transform, modulate, shape,
                      State{0, blend, material, material ? node_size : Vec2{}, clip_px}, cover, drawing);
            continue;
        }
        if (command.vertices.empty()) {
            continue;
        }
        if (!drawing) {
            for (const Vertex& v : command.vertices) {
                cover.add(to_target.xform(v.position));
            }
            continue;
        }
        // Drawing inside a box alone, what lies wholly outside it is left out: the scissor would drop it, after its
        // vertices had been sent, shaded and sorted into tiles. The software rasteriser draws a triangle otherwise
        // as the triangles of its draw fall otherwise in pairs (leaving out a shape's triangles outside a box
        // changed a strip of a plate's paper inside it; closing every draw at a whole number of pairs mended
        // it): each shape starts at a whole number of pairs in its batch (one of an odd count is closed with an
        // empty triangle), and a pair is left out only when both its triangles lie outside, so that a shape's
        // pairs are the same in a frame drawn in part as in a whole one.
        const bool culling = _damage.has_value() && command.vertices.size() % 3 == 0;
        auto outside = [&](std::size_t first) {
            Vec2 a = to_target.xform(command.vertices[first].position);
            Vec2 b = to_target.xform(command.vertices[first + 1].position);
            Vec2 c = to_target.xform(command.vertices[first + 2].position);
            constexpr float SPARE = 1.0f;
            return std::max({a.x, b.x, c.x}) < clip_px->position.x - SPARE ||
                   std::min({a.x, b.x, c.x}) > clip_px->end().x + SPARE ||
                   std::max({a.y, b.y, c.y}) < clip_px->position.y - SPARE ||
                   std::min({a.y, b.y, c.y}) > clip_px->end().y + SPARE;
        };
        if (culling) {
            bool any = false;
            for (std::size_t first = 0; first < command.vertices.size() && !any; first += 3) {
                any = !outside(first);
            }
            if (!any) {
                for (const Vertex& v : command.vertices) {
                    cover.add(to_target.xform(v.position));
                }
                continue;
            }
        }
        bool blank = !command.texture;
        State next{0, blend, material, material ? node_size : Vec2{}, clip_px};
        // A small picture samples its copy on an atlas page; one repeated across the shape wraps there (the
        // program takes the fraction of its coordinates inside the copy). Material shaders see the picture's
        // own coordinates, so their pictures keep their textures.
        const GlyphSlot* shared = nullptr;
        bool tiled = false;
        if (blank) {
            next = atlas_state(0, next);
        } else {
            Texture* texture = texture_for(command, transform);
            tiled = texture->repeat() && !within_unit_square(command.vertices);
            if (material == nullptr && (tiled || within_unit_square(command.vertices))) {
                shared = GlyphAtlas::shared().picture(*texture);
            }
            if (shared != nullptr) {
                next = atlas_state(shared->page, next);
            } else {
                next.texture = texture->gl_name();
                // gl_name() may bind to upload; note it so the previous batch's texture is bound again on flush.
                _bound_texture = next.texture;
            }
        }
        const std::size_t count = command.vertices.size();
        const bool odd = count % 6 == 3;
        use_state(next, count + (odd ? 3 : 0));
        auto pair_outside = [&](std::size_t first) {
            return outside(first) && (first + 3 >= count || outside(first + 3));
        };
        bool last_drawn = false;
        for (std::size_t k = 0; k < count; ++k) {
            if (culling && k % 6 == 0 && pair_outside(k)) {
                for (std::size_t m = k; m < std::min(k + 6, count); ++m) {
                    cover.add(to_target.xform(command.vertices[m].position));
                }
                k += 5;
                last_drawn = false;
                continue;
            }
            last_drawn = true;
            const Vertex& v = command.vertices[k];
            Vec2 p = to_target.xform(v.position);
            cover.add(p);
            Vec2 uv = blank ? white : shared != nullptr && !tiled ? shared->uv.position + v.uv * shared->uv.size : v.uv;
            Color c = v.color * modulate;
            float shape_alpha = -1.0f;
            if (shape) {
                shape_alpha = c.a;
                c = Color(shape->r, shape->g, shape->b, shape->a * c.a);
            }
            GpuVertex out{p.x, p.y, uv.x, uv.y, c.r, c.g, c.b, c.a, v.position.x, v.position.y, shape_alpha};
            if (shared != nullptr && tiled) {
                out.tile_x = shared->uv.position.x;
                out.tile_y = shared->uv.position.y;
                out.tile_w = shared->uv.size.x;
                out.tile_h = shared->uv.size.y;
            }
            _batch.push_back(out);
        }
        if (odd && last_drawn) {
            const GpuVertex empty = _batch.back();
            _batch.insert(_batch.end(), 3, empty);
        }
    }
    if (cover.x1 < cover.x0) {
        return {};
    }
    Rect2 box = pixel_box(cover.x0, cover.y0, cover.x1, cover.y1);
    return clip_px ? box.intersection(*clip_px) : box;
}

void Renderer::use_state(const State& next, std::size_t vertex_count) {
    if (!(next == _state) || _batch.size() + vertex_count > MAX_BATCH_VERTICES) {
        flush();
        _state = next;
    }
}

Texture* Renderer::texture_for(const DrawCommand& command, const Transform2D& transform) {
    Texture* texture = command.texture.get();
    if (!texture->is_vector() || command.vertices.size() < 3) {
        return texture;
    }
    // How far one whole texture reaches in the node's space along u and along v, from the first triangle.
    const Vertex& v0 = command.vertices[0];
    const Vertex& v1 = command.vertices[1];
    const Vertex& v2 = command.vertices[2];
    Vec2 dp1 = v1.position - v0.position;
    Vec2 dp2 = v2.position - v0.position;
    Vec2 dt1 = v1.uv - v0.uv;
    Vec2 dt2 = v2.uv - v0.uv;
    float det = dt1.cross(dt2);
    if (std::fabs(det) < 1e-9f) {
        return texture;
    }
    Vec2 per_u = (dp1 * dt2.y - dp2 * dt1.y) / det;
    Vec2 per_v = (dp2 * dt1.x - dp1 * dt2.x) / det;
    float scale = raster_scale(_pass_scale, axis_scale(transform));
    auto rendering = texture->at_pixel_size(static_cast<int>(std::lround(per_u.length() * scale)),
                                            static_cast<int>(std::lround(per_v.length() * scale)));
    if (!rendering) {
        return texture;
    }
    _pass_textures.push_back(rendering);
    return rendering.get();
}

Renderer::State Renderer::atlas_state(int page, State state) {
    const GlyphAtlas& atlas = GlyphAtlas::shared();
    auto index = static_cast<std::size_t>(page);
    if (index >= _page_names.size()) {
        _page_names.resize(index + 1, 0);
    }
    state.atlas_page = atlas.page(page).get();
    if (_page_names[index] == 0) {
        _page_names[index] = state.atlas_page->gl_name();
        _bound_texture = _page_names[index];
    }
    state.texture = _page_names[index];
    return state;
}

void Renderer::draw_text(const TextRun& run, const Transform2D& transform, Color modulate,
                         const std::optional<Color>& shape, State state, Cover& cover, bool drawing) {
    const auto& font = run.font;
    if (!font || run.glyphs.empty()) {
        return;
    }
    Transform2D local = transform * run.basis;
    Transform2D to_target = _to_pixels * local;
    Transform2D to_node = (_to_pixels * transform).inverse();
    float scale = font->raster_scale(raster_scale(_pass_scale, axis_scale(local)));
    bool snap = is_axis_aligned(to_target);
    // The bitmaps are already scale times the design size; what is left of the transform (a turn, unequal
    // axes, a node scale between two ladder steps) bends their corners.
    Transform2D rest{to_target.a / scale, to_target.b / scale, to_target.c / scale, to_target.d / scale, 0, 0};

    // Every bitmap first, so each page goes up to the GPU once for the whole run.
    _slots.clear();
    for (const TextRun::Glyph& g : run.glyphs) {
        _slots.push_back(g.face != nullptr ? font->glyph(*g.face, g.id, scale) : nullptr);
    }
    Color color = run.color * modulate;
    float shape_alpha = -1.0f;
    if (shape) {
        shape_alpha = color.a;
        color = Color(shape->r, shape->g, shape->b, shape->a * color.a);
    }
    int page = -1;
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        const GlyphSlot* slot = _slots[i];
        if (slot == nullptr || slot->size.x <= 0.0f || slot->size.y <= 0.0f) {
            continue;
        }
        if (drawing && slot->page != page) {
            page = slot->page;
            state = atlas_state(page, state);
        }
        if (drawing) {
            use_state(state, 6);
        }
        Vec2 pen = to_target.xform(run.glyphs[i].pen);
        if (snap) {
            // Whole physical pixels: the baseline stays crisp however the canvas is scaled.
            pen = {std::round(pen.x), std::round(pen.y)};
        }
        Vec2 uv0 = slot->uv.position;
        Vec2 uv1 = slot->uv.end();
        const Vec2 corners[4] = {slot->offset, slot->offset + Vec2{slot->size.x, 0}, slot->offset + slot->size,
                                 slot->offset + Vec2{0, slot->size.y}};
        const Vec2 uvs[4] = {uv0, {uv1.x, uv0.y}, uv1, {uv0.x, uv1.y}};
        if (!drawing) {
            for (const Vec2& corner : corners) {
                cover.add(pen + rest.basis_xform(corner));
            }
            continue;
        }
        for (int k : {0, 1, 2, 0, 2, 3}) {
            Vec2 p = pen + rest.basis_xform(corners[k]);
            cover.add(p);
            Vec2 l = to_node.xform(p);
            _batch.push_back({p.x, p.y, uvs[k].x, uvs[k].y, color.r, color.g, color.b, color.a, l.x, l.y, shape_alpha});
        }
    }
}

void Renderer::send(Shader& shader, int location, int count, const float* values, bool integer) {
    if (location < 0) {
        return;
    }
    std::array<float, 4> held{};
    std::copy(values, values + count, held.begin());
    auto [it, added] = shader.held_values().try_emplace(location, held);
    if (!added && it->second == held) {
        return;
    }
    it->second = held;
    ++_stats.uniform_sends;
    if (integer) {
        glUniform1i(location, static_cast<GLint>(values[0]));
        return;
    }
    switch (count) {
        case 1:
            glUniform1f(location, values[0]);
            break;
        case 2:
            glUniform2f(location, values[0], values[1]);
            break;
        default:
            glUniform4f(location, values[0], values[1], values[2], values[3]);
            break;
    }
}

void Renderer::apply_material(Shader& shader, Material* material, Vec2 node_size) {
    const float target[2] = {static_cast<float>(_width_px), static_cast<float>(_height_px)};
    send(shader, shader.uniform_location("u_target_size"), 2, target, false);
    const float unit = 0.0f;
    send(shader, shader.uniform_location("TEXTURE"), 1, &unit, true);
    const float premultiplied = _state.blend == BlendMode::PREMULTIPLIED ? 1.0f : 0.0f;
    send(shader, shader.uniform_location("u_premultiplied_output"), 1, &premultiplied, true);
    const float time = static_cast<float>(_time_seconds);
    send(shader, shader.uniform_location("TIME"), 1, &time, false);
    const float size[2] = {node_size.x, node_size.y};
    send(shader, shader.uniform_location("NODE_SIZE"), 2, size, false);
    const float pixel[2] = {1.0f / static_cast<float>(_width_px), 1.0f / static_cast<float>(_height_px)};
    send(shader, shader.uniform_location("SCREEN_PIXEL_SIZE"), 2, pixel, false);
    if (material == nullptr) {
        return;
    }
    for (const auto& [name, value] : material->parameters()) {
        int location = shader.uniform_location(name);
        if (location < 0) {
            continue;
        }
        std::visit(
            [&](const auto& v) {
                using T = std::decay_t<decltype(v)>;
                if constexpr (std::is_same_v<T, int>) {
                    const float f = static_cast<float>(v);
                    send(shader, location, 1, &f, true);
                } else if constexpr (std::is_same_v<T, bool>) {
                    const float f = v ? 1.0f : 0.0f;
                    send(shader, location, 1, &f, true);
                } else if constexpr (std::is_same_v<T, float>) {
                    send(shader, location, 1, &v, false);
                } else if constexpr (std::is_same_v<T, Vec2>) {
                    const float f[2] = {v.x, v.y};
                    send(shader, location, 2, f, false);
                } else if constexpr (std::is_same_v<T, Vec4>) {
                    const float f[4] = {v.x, v.y, v.z, v.w};
                    send(shader, location, 4, f, false);
                } else if constexpr (std::is_same_v<T, Color>) {
                    const float f[4] = {v.r, v.g, v.b, v.a};
                    send(shader, location, 4, f, false);
                }
            },
            value);
    }
}

void Renderer::apply_blend(BlendMode blend) {
    if (_gl_blend == blend) {
        return;
    }
    _gl_blend = blend;
    switch (blend) {
        case BlendMode::NORMAL:
            // Alpha accumulates as coverage, so an off-screen picture ends up premultiplied.
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
        case BlendMode::ADD:
            glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE, GL_ZERO, GL_ONE);
            break;
        case BlendMode::PREMULTIPLIED:
            glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
            break;
    }
}

void Renderer::apply_clip(const std::optional<Rect2>& clip) {
    if (_gl_clip && *_gl_clip == clip) {
        return;
    }
    bool was_on = _gl_clip && _gl_clip->has_value();
    _gl_clip = clip;
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    if (!was_on) {
        glEnable(GL_SCISSOR_TEST);
    }
    const Rect2& c = *clip;
    // The scissor box is in the framebuffer's own rows: the window's run from the bottom.
    float w = std::max(0.0f, c.size.x);
    float h = std::max(0.0f, c.size.y);
    float y = _window_target ? static_cast<float>(_height_px) - c.position.y - h : c.position.y;
    glScissor(static_cast<GLint>(c.position.x), static_cast<GLint>(y), static_cast<GLsizei>(w), static_cast<GLsizei>(h));
}

void Renderer::send_batch() {
    glBindBuffer(GL_ARRAY_BUFFER, _vbo);
    std::size_t bytes = _batch.size() * sizeof(GpuVertex);
    if (bytes > _vbo_capacity) {
        _vbo_capacity = std::max(bytes, _vbo_capacity * 2);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(_vbo_capacity), nullptr, GL_STREAM_DRAW);
    }
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), _batch.data());
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(_batch.size()));
}

void Renderer::flush() {
    if (_batch.empty()) {
        return;
    }
    Shader& shader = _state.material ? *_state.material->shader() : *_default_shader;
    unsigned program = shader.program();
    if (program != _bound_program) {
        glUseProgram(program);
        _bound_program = program;
        ++_stats.program_changes;
    }
    // Uniforms are set per batch: a material's values or the node size may differ between batches.
    apply_material(shader, _state.material, _state.node_size);
    if (_state.atlas_page != nullptr) {
        // Glyphs rasterised since the batch began go up now, together, and the page is bound.
        unsigned name = _state.atlas_page->gl_name();
        if (name != _bound_texture) {
            ++_stats.texture_changes;
        }
        _bound_texture = name;
    } else if (_state.texture != _bound_texture) {
        glBindTexture(GL_TEXTURE_2D, _state.texture);
        _bound_texture = _state.texture;
        ++_stats.texture_changes;
    }
    apply_blend(_state.blend);
    apply_clip(_state.clip);
    send_batch();
    if (_recording) {
        static_assert(sizeof(GpuVertex) == VERTEX_FLOATS * sizeof(float));
        const auto* floats = reinterpret_cast<const float*>(_batch.data());
        _recorded.push_back({_bound_texture, std::vector<float>(floats, floats + _batch.size() * VERTEX_FLOATS)});
    }
    ++_stats.draw_calls;
    _stats.vertices += static_cast<int>(_batch.size());
    _batch.clear();
}

bool Renderer::keep_box(const Rect2& box_px, Vec2 slot) {
    flush();
    if (!_kept) {
        auto colour = Texture::gpu_only();
        // Put back texel for pixel.
        colour->set_filter(TextureFilter::NEAREST);
        _kept = std::make_unique<Framebuffer>(colour);
    }
    bool ready = _kept->ensure(_width_px, _height_px);
    // Making it binds its texture.
    _bound_texture = 0;
    if (!ready) {
        return false;
    }
    // The window's rows run from the bottom; the box is kept in the target's own rows.
    auto x = static_cast<GLint>(box_px.position.x);
    auto w = static_cast<GLint>(box_px.size.x);
    auto h = static_cast<GLint>(box_px.size.y);
    auto y = static_cast<GLint>(_window_target ? static_cast<float>(_height_px) - box_px.position.y - box_px.size.y
                                               : box_px.position.y);
    glDisable(GL_SCISSOR_TEST);
    _gl_clip.reset();
    glBindFramebuffer(GL_READ_FRAMEBUFFER, _pass_fbo);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, _kept->gl_name());
    auto sx = static_cast<GLint>(slot.x);
    auto sy = static_cast<GLint>(slot.y);
    glBlitFramebuffer(x, y, x + w, y + h, sx, sy, sx + w, sy + h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, _pass_fbo);
    return true;
}

bool Renderer::restore_box(const Rect2& box_px, Vec2 slot) {
    flush();
    if (!_kept || _kept->width() != _width_px || _kept->height() != _height_px) {
        return false;
    }
    // Drawn as a picture into the pass (a copy would make the rasteriser finish what the pass drew so far),
    // unblended, so each pixel is the one kept.
    _state = State{};
    Shader& shader = *_default_shader;
    if (shader.program() != _bound_program) {
        glUseProgram(shader.program());
        _bound_program = shader.program();
        ++_stats.program_changes;
    }
    apply_material(shader, nullptr, {});
    unsigned texture = _kept->colour()->gl_name();
    _bound_texture = texture;
    ++_stats.texture_changes;
    apply_clip(box_px);
    // The slot holds the box in the target's own rows (the window's run from the bottom).
    auto w = static_cast<float>(_width_px);
    auto h = static_cast<float>(_height_px);
    float x0 = box_px.position.x;
    float y0 = box_px.position.y;
    float x1 = box_px.end().x;
    float y1 = box_px.end().y;
    float u0 = slot.x / w;
    float u1 = (slot.x + box_px.size.x) / w;
    float v_top = (_window_target ? slot.y + box_px.size.y : slot.y) / h;
    float v_bottom = (_window_target ? slot.y : slot.y + box_px.size.y) / h;
    const GpuVertex corners[4] = {{x0, y0, u0, v_top, 1, 1, 1, 1, 0, 0, -1.0f},
                                  {x1, y0, u1, v_top, 1, 1, 1, 1, 0, 0, -1.0f},
                                  {x1, y1, u1, v_bottom, 1, 1, 1, 1, 0, 0, -1.0f},
                                  {x0, y1, u0, v_bottom, 1, 1, 1, 1, 0, 0, -1.0f}};
    for (int k : {0, 1, 2, 0, 2, 3}) {
        _batch.push_back(corners[k]);
    }
    glDisable(GL_BLEND);
    send_batch();
    glEnable(GL_BLEND);
    ++_stats.draw_calls;
    _stats.vertices += static_cast<int>(_batch.size());
    _batch.clear();
    return true;
}

void Renderer::end_pass() {
    flush();
    _damage.reset();
    _pass_textures.clear();
    glDisable(GL_SCISSOR_TEST);
    _gl_clip.reset();
    if (_window_target && gl::clip_control() != nullptr) {
        gl::clip_control()(gl::LOWER_LEFT, gl::NEGATIVE_ONE_TO_ONE);
    }
    _window_target = false;
}

}  // namespace quennor::engine
