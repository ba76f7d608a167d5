/* The yardstick for the desktop game's start-up: the least a program can do to show a picture with the same
 * libraries. It opens the window the game opens (same SDL hints, same OpenGL ES 3.0 context attributes, same
 * size), clears it, swaps once and exits, then prints on stderr when the picture was up and its peak memory.
 * With "shaded" it also draws one triangle over the window with the simplest shader pair: what a software
 * renderer costs (its shader compiler woken, the code it makes) as soon as anything at all is drawn.
 *   bare_window [WIDTHxHEIGHT] [shaded]          (default 540x960)
 * tools/desktop_perf.sh runs it beside the game in the same conditions. */
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>
#include <stdio.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>

static struct timespec start;

/* As early as the game's own clock starts (its first static initialiser). */
__attribute__((constructor)) static void mark_start(void) {
    clock_gettime(CLOCK_MONOTONIC, &start);
}

static double ms_since_start(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (double)(now.tv_sec - start.tv_sec) * 1e3 + (double)(now.tv_nsec - start.tv_nsec) * 1e-6;
}

int main(int argc, char** argv) {
    int w = 540, h = 960;
    if (argc > 1 && sscanf(argv[1], "%dx%d", &w, &h) != 2) {
        fprintf(stderr, "usage: bare_window [WIDTHxHEIGHT] [shaded]\n");
        return 2;
    }
    const int shaded = argc > 2 && strcmp(argv[2], "shaded") == 0;
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_OPENGL_ES_DRIVER, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_Window* window =
        SDL_CreateWindow("Voltikon", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                         SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    SDL_GLContext context = window ? SDL_GL_CreateContext(window) : NULL;
    if (!context) {
        fprintf(stderr, "bare_window: %s\n", SDL_GetError());
        return 1;
    }
    const double contextMs = ms_since_start();
    glViewport(0, 0, w, h);
    glClearColor(0.06f, 0.065f, 0.075f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    if (shaded) {
        static const char* vs = "#version 300 es\n"
                                "void main() { vec2 p = vec2(gl_VertexID & 1, gl_VertexID >> 1) * 4.0 - 1.0;\n"
                                "  gl_Position = vec4(p, 0.0, 1.0); }\n";
        static const char* fs = "#version 300 es\nprecision mediump float;\nout vec4 c;\n"
                                "void main() { c = vec4(gl_FragCoord.xy / 1024.0, 0.5, 1.0); }\n";
        GLuint v = glCreateShader(GL_VERTEX_SHADER), f = glCreateShader(GL_FRAGMENT_SHADER);
        glShaderSource(v, 1, &vs, NULL);
        glShaderSource(f, 1, &fs, NULL);
        glCompileShader(v);
        glCompileShader(f);
        GLuint p = glCreateProgram();
        glAttachShader(p, v);
        glAttachShader(p, f);
        glLinkProgram(p);
        GLuint vao;
        glGenVertexArrays(1, &vao);
        glBindVertexArray(vao);
        glUseProgram(p);
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    SDL_GL_SwapWindow(window);
    glFinish();
    const double frameMs = ms_since_start();
    struct rusage ru;
    getrusage(RUSAGE_SELF, &ru);
    fprintf(stderr, "bare_window: context %.1f ms, first frame %.1f ms after start, peak memory %ld KiB\n",
            contextMs, frameMs, ru.ru_maxrss);
    SDL_GL_DeleteContext(context);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
