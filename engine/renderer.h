#pragma once
// Turns node command lists into batched GL draws. One renderer per GL context, owned by the tree's window.
// A pass draws into one target (the window's picture or an off-screen one); consecutive commands that share
// texture, blend mode, material and clip go out in one draw call. Text and SVG textures are drawn from
// rasterisations at the physical pixel size they cover on the target: the pass's own scale (the window's
// content scale, or an off-screen target's) times the node's scale, which steps along a ladder so that an
// animated zoom reuses a few sizes instead of rasterising anew every frame.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "engine/canvas.h"
#include "engine/color.h"
#include "engine/rect2.h"
#include "engine/transform2d.h"

namespace quennor::engine {

class Framebuffer;
class Material;
class Shader;
class Texture;
struct GlyphSlot;

enum class BlendMode { NORMAL, ADD, PREMULTIPLIED };

struct DrawStats {
    int draw_calls = 0;
    int vertices = 0;
    int texture_changes = 0;
    int program_changes = 0;
    int uniform_sends = 0;
    int passes = 0;
    // The window's last picture: whether it was drawn whole, else the rectangles (in its pixels, rows from the
    // top) drawn again over the picture before.
    bool whole = true;
    std::vector<Rect2> redrawn;
};

class Renderer {
public:
    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current context; false (with an error line) when the default program does not build.
    [[nodiscard]] bool init();

    // Starts drawing into framebuffer fbo of the given pixel size (0: the window's own buffer); to_pixels maps the
    // pass's canvas units to the target's pixels (rows from the top, in the window's too). The target is cleared to clear_color, unless clear is false: then
    // its picture stays, for drawing parts of it again (set_damage).
    void begin_pass(unsigned fbo, int width_px, int height_px, const Transform2D& to_pixels, Color clear_color,
                    bool clear = true);
    // clip is in canvas units of the pass, already transformed (an axis-aligned box); none draws unclipped.
    // Returns the box the commands cover on the target, in its pixels (within the clip; empty for nothing).
    Rect2 draw(const std::vector<DrawCommand>& commands, const Transform2D& transform, Color modulate, BlendMode blend,
               Material* material, Vec2 node_size, const std::optional<Rect2>& clip);
    // What draw() would cover, drawing nothing; outside a pass it takes the last pass's or set_target's mapping.
    [[nodiscard]] Rect2 measure(const std::vector<DrawCommand>& commands, const Transform2D& transform,
                                const std::optional<Rect2>& clip);
    void set_target(int width_px, int height_px, const Transform2D& to_pixels);
    // From now on in this pass, everything is drawn inside this box of the target's pixels alone, which is first
    // cleared to the pass's clear colour; none draws everywhere again.
    void set_damage(const std::optional<Rect2>& box_px);
    void end_pass();
    // Sets what the pass drew so far inside a box of the target's pixels aside (for a later pass of the same
    // target), or puts a box set aside back in place of what the pass drew in it: what lies under the first
    // piece that changes in a box drawn again need not be drawn again. The boxes are kept in one texture the
    // target's size, each at a place of the caller's (slot, of the box's size); false when it cannot be kept
    // or put back.
    bool keep_box(const Rect2& box_px, Vec2 slot);
    bool restore_box(const Rect2& box_px, Vec2 slot);
    // A box of target pixels grown to whole pixels with a pixel to spare (for smoothing at the edges).
    [[nodiscard]] static Rect2 pixel_box(float x0, float y0, float x1, float y1);

    // Node scales are rounded to steps of a twelfth of an octave (1.5 and 2 are on the ladder) and capped.
    static constexpr int SCALE_STEPS_PER_DOUBLING = 12;
    static constexpr float MAX_NODE_RASTER_SCALE = 8.0f;
    // The raster scale for a drawing at node_scale (the node's and its canvas transform's) in a pass whose
    // canvas units are pass_scale pixels.
    [[nodiscard]] static float raster_scale(float pass_scale, float node_scale);

    // While recording, each draw call's texture and vertices are kept (the bench replays them with bare GL
    // calls as the floor to compare with). A vertex is VERTEX_FLOATS floats: x, y (target pixels), u, v, r,
    // g, b, a, then the program's own.
    static constexpr int VERTEX_FLOATS = 15;
    struct RecordedBatch {
        unsigned texture = 0;
        std::vector<float> vertices;
    };
    void set_recording(bool on) {
        _recording = on;
        _recorded.clear();
    }
    [[nodiscard]] const std::vector<RecordedBatch>& recorded() const { return _recorded; }

    void set_time_seconds(double seconds) { _time_seconds = seconds; }
    [[nodiscard]] const DrawStats& stats() const { return _stats; }
    void reset_stats() { _stats = {}; }

private:
    struct Cover {
        float x0 = 0, y0 = 0, x1 = -1, y1 = -1;
        void add(Vec2 p) {
            if (x1 < x0) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                return;
            }
            x0 = std::min(x0, p.x);
            y0 = std::min(y0, p.y);
            x1 = std::max(x1, p.x);
            y1 = std::max(y1, p.y);
        }
    };
    struct GpuVertex {
        float x, y, u, v, r, g, b, a, lx, ly;
        // Negative for plain drawing; else a shape painted in the vertex colour, with this alpha of the tints.
        float shape_alpha;
        // A repeated picture's copy on an atlas page (0..1 page units) that its coordinates wrap within; no
        // width for anything else.
        float tile_x = 0, tile_y = 0, tile_w = 0, tile_h = 0;
    };
    struct State {
        unsigned texture = 0;
        BlendMode blend = BlendMode::NORMAL;
        Material* material = nullptr;
        Vec2 node_size;
        std::optional<Rect2> clip;
        // Set when the texture is a glyph atlas page, whose pixels may grow while the batch fills.
        Texture* atlas_page = nullptr;
        bool operator==(const State&) const = default;
    };
    void flush();
    // The batch's vertices sent to the vertex buffer (grown when they do not fit) and drawn as triangles.
    void send_batch();
    void apply_material(Shader& shader, Material* material, Vec2 node_size);
    // Sends a uniform only when its value differs from what the program holds.
    void send(Shader& shader, int location, int count, const float* values, bool integer);
    // The scissor and blend state of the batch, changed only when they differ from what GL holds.
    void apply_clip(const std::optional<Rect2>& clip);
    void apply_blend(BlendMode blend);
    Rect2 cover_or_draw(const std::vector<DrawCommand>& commands, const Transform2D& transform, Color modulate,
                        BlendMode blend, Material* material, Vec2 node_size, const std::optional<Rect2>& clip,
                        bool drawing);
    // Starts a new batch when next differs from the current state or the batch would overflow.
    void use_state(const State& next, std::size_t vertex_count);
    void draw_text(const TextRun& run, const Transform2D& transform, Color modulate, const std::optional<Color>& shape,
                   State state, Cover& cover, bool drawing);
    // A glyph page's GL name, made at its first use in the pass; its pixels go up when a batch is drawn.
    [[nodiscard]] State atlas_state(int page, State state);
    // The texture a command samples: an SVG texture's rendering at its size on the target.
    Texture* texture_for(const DrawCommand& command, const Transform2D& transform);

    std::shared_ptr<Shader> _default_shader;
    unsigned _vao = 0;
    unsigned _vbo = 0;
    std::size_t _vbo_capacity = 0;
    std::vector<GpuVertex> _batch;
    State _state;
    Transform2D _to_pixels;
    float _pass_scale = 1.0f;
    // SVG renderings this pass samples, alive until it is drawn.
    std::vector<std::shared_ptr<Texture>> _pass_textures;
    std::vector<const GlyphSlot*> _slots;
    std::vector<unsigned> _page_names;
    int _width_px = 0;
    int _height_px = 0;
    double _time_seconds = 0.0;
    DrawStats _stats;
    unsigned _bound_program = 0;
    unsigned _bound_texture = 0;
    Color _clear_color;
    bool _recording = false;
    std::vector<RecordedBatch> _recorded;
    std::optional<Rect2> _damage;
    unsigned _pass_fbo = 0;
    // The boxes set aside (keep_box).
    std::unique_ptr<Framebuffer> _kept;
    // Whether the pass draws into the window's own buffer (framebuffer 0), whose rows run from the bottom.
    bool _window_target = false;
    // What GL holds now (unknown at a pass's start).
    std::optional<std::optional<Rect2>> _gl_clip;
    std::optional<BlendMode> _gl_blend;
};

}  // namespace quennor::engine
