/* The bare window (scripts/bare_window.c) drawing one textured, blended triangle a frame: what any drawing at
 * all costs under a software rasteriser, which compiles a program for it. scripts/start_cost builds it (with libGL). */
#define GL_GLEXT_PROTOTYPES 1
#include <SDL.h>
#include <SDL_opengl.h>
#include <SDL_opengl_glext.h>

int main(int argc, char** argv) {
    (void)argc;
    (void)argv;
    if (SDL_Init(SDL_INIT_VIDEO) != 0) {
        return 1;
    }
    /* SDL reads these attributes when it creates the window and context, so they have to be set
       before both. */
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window = SDL_CreateWindow("bare", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1280, 720,
                                          SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    /* The context handle is not kept: creating it also makes it current on this thread, which the
       GL calls below need. */
    if (window == NULL || SDL_GL_CreateContext(window) == NULL) {
        return 1;
    }
    const char* vertex = "#version 330 core\nlayout(location = 0) in vec2 p;\nvoid main() { gl_Position = vec4(p, 0, 1); }";
    /* Dividing by 64 spreads the 16 texels over 64 pixels, 4 pixels each; beyond that the default
       wrap mode repeats the texture. */
    const char* fragment = "#version 330 core\nout vec4 c;\nuniform sampler2D t;\n"
                           "void main() { c = texture(t, gl_FragCoord.xy / 64.0) * vec4(1, 0.5, 0.2, 1); }";
    GLuint shaders[2] = {glCreateShader(GL_VERTEX_SHADER), glCreateShader(GL_FRAGMENT_SHADER)};
    glShaderSource(shaders[0], 1, &vertex, NULL);
    glShaderSource(shaders[1], 1, &fragment, NULL);
    GLuint program = glCreateProgram();
    for (int i = 0; i < 2; ++i) {
        glCompileShader(shaders[i]);
        glAttachShader(program, shaders[i]);
    }
    glLinkProgram(program);
    GLuint array, buffer, texture;
    /* A core profile has no default vertex array, so one must be bound before the attribute is set
       up and drawn. */
    glGenVertexArrays(1, &array);
    glBindVertexArray(array);
    glGenBuffers(1, &buffer);
    glBindBuffer(GL_ARRAY_BUFFER, buffer);
    const float triangle[] = {-1, -1, 1, -1, 0, 1};
    glBufferData(GL_ARRAY_BUFFER, sizeof triangle, triangle, GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, NULL);
    unsigned char pixels[16 * 16 * 4];
    for (int i = 0; i < 16 * 16 * 4; ++i) {
        /* The cast keeps the low byte: i = 37 gives 259, stored as 3. */
        pixels[i] = (unsigned char)(i * 7);
    }
    glGenTextures(1, &texture);
    /* Bound to unit 0, which is also the sampler's initial value, so the uniform needs no call. */
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 16, 16, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels);
    /* The default minifying filter wants mipmaps; with only level 0 uploaded the texture would be
       incomplete. */
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    for (int running = 1; running;) {
        glClearColor(0.18f, 0.16f, 0.14f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT);
        glUseProgram(program);
        glDrawArrays(GL_TRIANGLES, 0, 3);
        SDL_GL_SwapWindow(window);
        SDL_Event event;
        /* Any event ends the wait early, so input makes frames come faster than one a second. */
        if (SDL_WaitEventTimeout(&event, 1000) && event.type == SDL_QUIT) {
            running = 0;
        }
    }
    SDL_Quit();
    return 0;
}
