#pragma once
// A packaged fragment program, assets/shaders/<name>.glsl. The file declares its own uniforms and defines
//     void fragment(inout vec4 color)
// which receives the textured, tinted colour and may change it. It can read TEXTURE (sampler2D), UV,
// VERTEX_COLOR, LOCAL (the point in the node's own pixels), TIME (seconds), NODE_SIZE (the node's size) and
// SCREEN_PIXEL_SIZE (one pixel of the target, in 0..1 units). Shaders are loaded once per name and shared.
// The renderer's own program draws a material that only paints a shape in one colour (see
// Material::set_shape_colour_parameter) by itself, the colour in the vertices.

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace quennor::engine {

class Shader {
public:
    static constexpr std::string_view FOLDER = "assets/shaders";
    static constexpr std::string_view EXTENSION = ".glsl";

    // nullptr with an error line when the name is unsafe or the file is missing.
    [[nodiscard]] static std::shared_ptr<Shader> load(std::string_view name);
    [[nodiscard]] static std::shared_ptr<Shader> from_source(std::string name, std::string source);

    Shader(std::string name, std::string source) : _name(std::move(name)), _source(std::move(source)) {}
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    [[nodiscard]] const std::string& name() const { return _name; }
    [[nodiscard]] const std::string& source() const { return _source; }
    // Whether the program reads TIME: its picture then changes from frame to frame.
    [[nodiscard]] bool reads_time() const;

    // The renderer's side: the linked program (compiled on first use; 0 when it does not compile).
    [[nodiscard]] unsigned program();
    [[nodiscard]] int uniform_location(const std::string& uniform);
    // The uniform values the program holds, by location (four floats; whole numbers as floats), so that only
    // changed values are sent; forgotten when the program is built again.
    [[nodiscard]] std::map<int, std::array<float, 4>>& held_values() { return _held; }

private:
    std::string _name;
    std::string _source;
    unsigned _program = 0;
    bool _failed = false;
    std::uint64_t _context_serial = 0;
    std::map<std::string, int, std::less<>> _locations;
    std::map<int, std::array<float, 4>> _held;
};

}  // namespace quennor::engine
