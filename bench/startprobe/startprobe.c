/* A probe preloaded into a program that draws with SDL's window surfaces
 * (the game, the idle floor): it notes when each window is first presented,
 * and what the process had used by then, so that a start can be measured to
 * the first picture a player sees rather than to the end of the run.
 *
 * At the first present of each window (SDL_UpdateWindowSurface or
 * SDL_UpdateWindowSurfaceRects) it appends one line to the file named by
 * CUBBIT_PROBE_OUT (stderr when unset):
 *   first-present window=ID size=WxH ms=WALL cpu_ms=CPU rss_kb=RSS hwm_kb=PEAK presents_before=N faults=F
 * WALL counts from CUBBIT_PROBE_T0 (nanoseconds of CLOCK_REALTIME, taken by
 * the launcher just before it executes the program) or, when that is unset,
 * from the process's start as the kernel notes it (10 ms steps). CPU is the
 * process's user and system time, every thread's; RSS and PEAK its resident
 * set then and at its largest (kB); N the presents of other windows before
 * this one's first, F the minor page faults so far (the first touches of
 * fresh memory and of mapped files). When the program ends normally it appends
 *   presents window=ID size=WxH count=N pixels=P
 * for each window and
 *   exit ms=WALL cpu_ms=CPU hwm_kb=PEAK
 * When CUBBIT_PROBE_SMAPS names a file, the process's /proc/self/smaps at
 * the largest window's first present is copied there (where the resident
 * set lies, mapping by mapping).
 * No game code: it measures any SDL program the same way. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

typedef struct SDL_Window SDL_Window;
typedef struct {
    int x, y, w, h;
} ProbeRect;

enum { kMaxWindows = 16 };

static struct {
    SDL_Window* window;
    int width, height;
    long count;
    long long pixels;
} s_Windows[kMaxWindows];
static int s_WindowCount;
static long s_Presents;

static double NowMs(void)
{
    struct timespec now;
    clock_gettime(CLOCK_REALTIME, &now);
    const double nowNs = (double)now.tv_sec * 1e9 + (double)now.tv_nsec;
    const char* t0 = getenv("CUBBIT_PROBE_T0");
    if (t0 != NULL && *t0 != '\0')
        return (nowNs - strtod(t0, NULL)) / 1e6;
    /* The kernel's start time: clock ticks since boot, field 22. */
    FILE* stat = fopen("/proc/self/stat", "r");
    if (stat == NULL)
        return -1;
    char line[4096];
    const size_t n = fread(line, 1, sizeof line - 1, stat);
    fclose(stat);
    line[n] = '\0';
    const char* at = strrchr(line, ')');
    unsigned long long start = 0;
    for (int field = 2; at != NULL && field < 22; ++field)
        at = strchr(at + 1, ' ');
    if (at != NULL)
        start = strtoull(at + 1, NULL, 10);
    struct timespec boot;
    clock_gettime(CLOCK_BOOTTIME, &boot);
    return ((double)boot.tv_sec * 1e3 + (double)boot.tv_nsec / 1e6) - (double)start * 1e3 / (double)sysconf(_SC_CLK_TCK);
}

static long MinorFaults(void)
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

static double CpuMs(void)
{
    struct rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    return (double)(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (double)(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

/* VmRSS and VmHWM of /proc/self/status, in kB. */
static void Resident(long* rss, long* hwm)
{
    *rss = *hwm = -1;
    FILE* status = fopen("/proc/self/status", "r");
    if (status == NULL)
        return;
    char line[256];
    while (fgets(line, sizeof line, status) != NULL) {
        if (strncmp(line, "VmRSS:", 6) == 0)
            *rss = strtol(line + 6, NULL, 10);
        else if (strncmp(line, "VmHWM:", 6) == 0)
            *hwm = strtol(line + 6, NULL, 10);
    }
    fclose(status);
}

static FILE* Out(void)
{
    const char* path = getenv("CUBBIT_PROBE_OUT");
    FILE* out = path != NULL && *path != '\0' ? fopen(path, "a") : NULL;
    return out != NULL ? out : stderr;
}

static void Done(FILE* out)
{
    if (out != stderr)
        fclose(out);
    else
        fflush(out);
}

/* /proc/self/smaps copied to the file CUBBIT_PROBE_SMAPS names, if any. */
static void CopySmaps(void)
{
    const char* path = getenv("CUBBIT_PROBE_SMAPS");
    if (path == NULL || *path == '\0')
        return;
    FILE* in = fopen("/proc/self/smaps", "r");
    FILE* out = in != NULL ? fopen(path, "w") : NULL;
    char buffer[65536];
    size_t n;
    while (out != NULL && (n = fread(buffer, 1, sizeof buffer, in)) > 0)
        fwrite(buffer, 1, n, out);
    if (out != NULL)
        fclose(out);
    if (in != NULL)
        fclose(in);
}

static void Noted(SDL_Window* window, long long pixels)
{
    static void (*getSize)(SDL_Window*, int*, int*);
    if (getSize == NULL)
        getSize = (void (*)(SDL_Window*, int*, int*))dlsym(RTLD_DEFAULT, "SDL_GetWindowSize");
    int i = 0;
    while (i < s_WindowCount && s_Windows[i].window != window)
        ++i;
    if (i == s_WindowCount) {
        if (s_WindowCount == kMaxWindows)
            return;
        ++s_WindowCount;
        s_Windows[i].window = window;
        if (getSize != NULL)
            getSize(window, &s_Windows[i].width, &s_Windows[i].height);
        long rss = 0, hwm = 0;
        Resident(&rss, &hwm);
        FILE* out = Out();
        fprintf(out, "first-present window=%d size=%dx%d ms=%.1f cpu_ms=%.1f rss_kb=%ld hwm_kb=%ld presents_before=%ld faults=%ld\n",
                i, s_Windows[i].width, s_Windows[i].height, NowMs(), CpuMs(), rss, hwm, s_Presents, MinorFaults());
        Done(out);
        /* The splash is smaller than the main window, which comes later. */
        int largest = 1;
        for (int j = 0; j < i; ++j)
            if ((long long)s_Windows[j].width * s_Windows[j].height >= (long long)s_Windows[i].width * s_Windows[i].height)
                largest = 0;
        if (largest)
            CopySmaps();
    }
    ++s_Windows[i].count;
    s_Windows[i].pixels += pixels < 0 ? (long long)s_Windows[i].width * s_Windows[i].height : pixels;
    ++s_Presents;
}

int SDL_UpdateWindowSurface(SDL_Window* window)
{
    static int (*next)(SDL_Window*);
    if (next == NULL)
        next = (int (*)(SDL_Window*))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface");
    Noted(window, -1);
    return next != NULL ? next(window) : -1;
}

int SDL_UpdateWindowSurfaceRects(SDL_Window* window, const ProbeRect* rects, int count)
{
    static int (*next)(SDL_Window*, const ProbeRect*, int);
    if (next == NULL)
        next = (int (*)(SDL_Window*, const ProbeRect*, int))dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects");
    long long pixels = 0;
    for (int i = 0; rects != NULL && i < count; ++i)
        pixels += (long long)rects[i].w * rects[i].h;
    Noted(window, pixels);
    return next != NULL ? next(window, rects, count) : -1;
}

__attribute__((destructor)) static void AtExit(void)
{
    long rss = 0, hwm = 0;
    Resident(&rss, &hwm);
    FILE* out = Out();
    for (int i = 0; i < s_WindowCount; ++i)
        fprintf(out, "presents window=%d size=%dx%d count=%ld pixels=%lld\n", i, s_Windows[i].width,
                s_Windows[i].height, s_Windows[i].count, s_Windows[i].pixels);
    fprintf(out, "exit ms=%.1f cpu_ms=%.1f hwm_kb=%ld\n", NowMs(), CpuMs(), hwm);
    Done(out);
}
