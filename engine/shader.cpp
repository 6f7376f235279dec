/*
 * Wraps a fragment body in fixed vertex and fragment source, builds the program on first request
 * and keeps it while the GL context lasts. load() goes through a cache by name to from_source(),
 * which only stores text; GL is first touched in program(). uniform_location() looks into what
 * program() built, so program() has to run first, and again after a context change. The context
 * serial ties the program id, the failure mark, the locations and the held values to one context.
 */
#include "engine/shader.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "engine/gl.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/log.h"

namespace quennor::engine {

namespace {

constexpr const char* SHADER_OWNER = "Shader";

// Positions arrive in target pixels: on a target 800 wide, x 0 becomes -1, 400 becomes 0 and 800
// becomes 1. Nothing flips y here.
constexpr const char* VERTEX_BODY = R"(
layout(location = 0) in vec2 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in vec2 a_local;
layout(location = 4) in float a_shape_alpha;
layout(location = 5) in vec4 a_tile;
uniform vec2 u_target_size;
out vec4 TILE;
out vec2 UV;
out vec4 VERTEX_COLOR;
out vec2 LOCAL;
out float SHAPE_ALPHA;
void main() {
    UV = a_uv;
    VERTEX_COLOR = a_color;
    LOCAL = a_local;
    SHAPE_ALPHA = a_shape_alpha;
    TILE = a_tile;
    gl_Position = vec4(a_position / u_target_size * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Placed ahead of the shader's own source so that its body can use these names; it must not
// declare them again.
constexpr const char* FRAGMENT_PRELUDE = R"(
in vec2 UV;
in vec4 VERTEX_COLOR;
in vec2 LOCAL;
in float SHAPE_ALPHA;
in vec4 TILE;
uniform sampler2D TEXTURE;
uniform float TIME;
uniform vec2 NODE_SIZE;
uniform vec2 SCREEN_PIXEL_SIZE;
uniform bool u_premultiplied_output;
out vec4 o_color;
)";

constexpr const char* FRAGMENT_MAIN = R"(
void main() {
    // A repeated picture drawn from its copy on an atlas page wraps inside the copy.
    vec4 sampled = texture(TEXTURE, TILE.z > 0.0 ? TILE.xy + fract(UV) * TILE.zw : UV);
    vec4 color = sampled * VERTEX_COLOR;
    float cover = VERTEX_COLOR.a;
    // A shape painted in one colour: the texture gives the coverage alone, the vertex its colour.
    if (SHAPE_ALPHA >= 0.0) {
        color = vec4(VERTEX_COLOR.rgb, VERTEX_COLOR.a * sampled.a);
        cover = SHAPE_ALPHA;
    }
    fragment(color);
    if (u_premultiplied_output) {
        color.rgb *= cover;
    }
    o_color = color;
}
)";

// Has to come first in the source, as GLSL demands of #version. ES fragment shaders have no
// default float precision, hence the precision lines.
std::string version_header() {
    return gl::is_gles() ? "#version 300 es\nprecision highp float;\nprecision highp int;\n" : "#version 330 core\n";
}

unsigned compile(GLenum kind, const std::string& source, const std::string& name) {
    unsigned shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        // At least one zeroed char, so that an empty log still reads as a terminated string.
        std::vector<char> info(static_cast<std::size_t>(std::max(length, 1)));
        glGetShaderInfoLog(shader, length, nullptr, info.data());
        log::error(SHADER_OWNER, format("%s does not compile: %s", name, std::string(info.data())));
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

// Weak references let a shader die with its last user; the expired entry stays until load()
// replaces it. std::less<> allows lookup by string_view without building a string.
std::map<std::string, std::weak_ptr<Shader>, std::less<>>& shader_cache() {
    static std::map<std::string, std::weak_ptr<Shader>, std::less<>> shaders;
    return shaders;
}

}  // namespace

std::shared_ptr<Shader> Shader::load(std::string_view name) {
    if (auto it = shader_cache().find(name); it != shader_cache().end()) {
        if (auto shader = it->second.lock()) {
            return shader;
        }
    }
    // Checked before the name becomes part of a path; a name found in the cache has already
    // passed.
    if (!files::is_safe_file_name(std::string(name) + std::string(EXTENSION))) {
        log::error(SHADER_OWNER, format("not a shader name: %s", std::string(name)));
        return nullptr;
    }
    std::string path = files::packaged(files::join(FOLDER, std::string(name) + std::string(EXTENSION)));
    auto source = files::read_text(path);
    if (!source) {
        log::error(SHADER_OWNER, format("no shader file %s", path));
        return nullptr;
    }
    auto shader = from_source(std::string(name), std::move(*source));
    // Also replaces an expired entry. The failures above store nothing, so a later call looks for
    // the file again.
    shader_cache()[std::string(name)] = shader;
    return shader;
}

std::shared_ptr<Shader> Shader::from_source(std::string name, std::string source) {
    return std::make_shared<Shader>(std::move(name), std::move(source));
}

Shader::~Shader() {
    // A program id means something only in the context that made it; in a newer one the same
    // number could belong to another program.
    if (_program != 0 && _context_serial == gl::context_serial()) {
        glDeleteProgram(_program);
    }
}

unsigned Shader::program() {
    // No context yet: this is not marked as a failure, so a later call can still build.
    if (gl::context_serial() == 0) {
        return 0;
    }
    // The old ids went with the old context, so they are dropped without being deleted, and a
    // shader that failed there gets another try.
    if (_context_serial != gl::context_serial()) {
        _program = 0;
        _failed = false;
        _locations.clear();
        _held.clear();
        _context_serial = gl::context_serial();
    }
    // A failure is remembered too, so a broken shader is compiled and reported once per context,
    // not at every call.
    if (_program != 0 || _failed) {
        return _program;
    }
    std::string header = version_header();
    unsigned vs = compile(GL_VERTEX_SHADER, header + VERTEX_BODY, _name);
    // The #line directive makes compile errors count from the first line of the shader's own
    // source.
    unsigned fs = compile(GL_FRAGMENT_SHADER, header + FRAGMENT_PRELUDE + "#line 1\n" + _source + FRAGMENT_MAIN, _name);
    if (vs == 0 || fs == 0) {
        if (vs != 0) {
            glDeleteShader(vs);
        }
        if (fs != 0) {
            glDeleteShader(fs);
        }
        _failed = true;
        return 0;
    }
    unsigned program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // GL keeps an attached shader until its program is deleted, so both can be released here
    // whether or not linking worked.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        char info[1024] = {};
        glGetProgramInfoLog(program, sizeof info, nullptr, info);
        log::error(SHADER_OWNER, format("%s does not link: %s", _name, std::string(info)));
        glDeleteProgram(program);
        _failed = true;
        return 0;
    }
    _program = program;
    return _program;
}

int Shader::uniform_location(const std::string& uniform) {
    if (_program == 0) {
        return -1;
    }
    if (auto it = _locations.find(uniform); it != _locations.end()) {
        return it->second;
    }
    int location = glGetUniformLocation(_program, uniform.c_str());
    // A missing uniform's -1 is stored as well, which spares asking GL again.
    _locations.emplace(uniform, location);
    return location;
}

// Matches TIME as a whole word in the plain text: "TIME * 2.0" counts, "TIME_SCALE" and "MY_TIME"
// do not, and a mention in a comment does.
bool Shader::reads_time() const {
    auto word_char = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_'; };
    for (std::size_t at = _source.find("TIME"); at != std::string::npos; at = _source.find("TIME", at + 1)) {
        bool starts = at == 0 || !word_char(_source[at - 1]);
        bool ends = at + 4 >= _source.size() || !word_char(_source[at + 4]);
        if (starts && ends) {
            return true;
        }
    }
    return false;
}

}  // namespace quennor::engine
