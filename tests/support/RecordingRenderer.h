#pragma once
// A null renderer that writes each call it receives, with its arguments, as one
// line into a log, so tests can compare what reached the renderer with what they
// expect. Shared by the graphics and shell tests.
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/renderers/null/NullRenderer.h"

namespace Kelm {
namespace test {

inline std::string Fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
inline std::string Fmt(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

class RecordingRenderer : public NullRenderer {
public:
    std::vector<std::string> log;
    std::vector<DrawParams> params;  // of every image draw, in order
    std::vector<SpriteQuad> lastQuads;
    std::vector<SpriteRect> lastRects;
    int locks = 0;
    int unlocks = 0;

    void Clear() {
        log.clear();
        params.clear();
    }
    // The log lines that start with the prefix.
    std::vector<std::string> Calls(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const std::string& line : log)
            if (line.compare(0, prefix.size(), prefix) == 0) out.push_back(line);
        return out;
    }

    void SetClipRect(float x, float y, float w, float h) override {
        log.push_back(Fmt("SetClipRect %g %g %g %g", x, y, w, h));
    }
    void SetBlendFunc(int s, int d) override { log.push_back(Fmt("SetBlendFunc %d %d", s, d)); }
    void SetMinFilter(int f) override { log.push_back(Fmt("SetMinFilter %d", f)); }
    void SetMagFilter(int f) override { log.push_back(Fmt("SetMagFilter %d", f)); }
    void SetWrapS(int w) override { log.push_back(Fmt("SetWrapS %d", w)); }
    void SetWrapT(int w) override { log.push_back(Fmt("SetWrapT %d", w)); }
    void SetPixelSnapping(bool on) override { log.push_back(Fmt("SetPixelSnapping %d", on ? 1 : 0)); }
    void DrawImage(Image*, float x, float y, const DrawParams* p) override {
        log.push_back(Fmt("DrawImage %g %g flags=%#x color=%08x", x, y, p->mFlags, p->mColor));
        params.push_back(*p);
    }
    void DrawImageTransformed(Image*, const Matrix3x3* m, const DrawParams* p) override {
        log.push_back(Fmt("DrawImageTransformed at=%g,%g flags=%#x", m->m[2][0], m->m[2][1], p->mFlags));
        params.push_back(*p);
    }
    void FillRectTransformed(const Matrix3x3* m, float w, float h, uint32_t c) override {
        log.push_back(Fmt("FillRectTransformed at=%g,%g %gx%g color=%08x", m->m[2][0], m->m[2][1], w, h, c));
    }
    void DrawRect(float x, float y, float w, float h, uint32_t c) override {
        log.push_back(Fmt("DrawRect %g %g %g %g color=%08x", x, y, w, h, c));
    }
    void DrawLine(float x1, float y1, float x2, float y2, uint32_t c) override {
        log.push_back(Fmt("DrawLine %g %g %g %g color=%08x", x1, y1, x2, y2, c));
    }
    void DrawSprites(Image*, const SpriteQuad* q, int n) override {
        lastQuads.assign(q, q + n);
        log.push_back(Fmt("DrawSprites %d", n));
    }
    void DrawSpriteRects(Image*, const SpriteRect* r, int n) override {
        lastRects.assign(r, r + n);
        log.push_back(Fmt("DrawSpriteRects %d", n));
    }
    void Lock() override { ++locks; }
    void Unlock() override { ++unlocks; }
};

}  // namespace test
}  // namespace Kelm

#ifdef _WIN32
// The Windows build has no application shell: the tests install the service
// registry that the shell's System is, with the same fields.
#include "engine/core/Services.h"

namespace Kelm {
class System : public ServiceRegistry {
public:
    System() = default;
    static System* Instance() { return static_cast<System*>(Current()); }
    static void SetInstance(System* system) { Install(system); }
};
}  // namespace Kelm
#else
#include "engine/shell/System.h"
#endif

namespace Kelm {
namespace test {

// Installs a platform object of the test's own for the scope; its parts are set
// by the test.
class ScopedSystem {
public:
    ScopedSystem() : mPrevious(System::Instance()) { System::SetInstance(&system); }
    ~ScopedSystem() { System::SetInstance(mPrevious); }
    ScopedSystem(const ScopedSystem&) = delete;
    ScopedSystem& operator=(const ScopedSystem&) = delete;

    System system;

private:
    System* mPrevious;
};

}  // namespace test
}  // namespace Kelm
