/* Preloaded into a program started by scripts/start_cost: at its PRESENTS-th SDL_GL_SwapWindow (the first
 * when unset) it prints the milliseconds since START_NS (CLOCK_REALTIME nanoseconds taken just before the
 * program was started), waits HOLD_MS (none when unset) and leaves. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapWindow(void* window) {
    void (*swap)(void*) = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    swap(window);
    static int presents = 0;
    const char* wanted = getenv("PRESENTS");
    if (++presents < (wanted ? atoi(wanted) : 1)) {
        return;
    }
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const char* start = getenv("START_NS");
    long long ns = (long long)now.tv_sec * 1000000000LL + now.tv_nsec - (start ? atoll(start) : 0);
    fprintf(stderr, "first present: %.1f ms\n", (double)ns / 1e6);
    const char* hold = getenv("HOLD_MS");
    if (hold) {
        usleep((useconds_t)atoi(hold) * 1000);
    }
    _exit(0);
}
