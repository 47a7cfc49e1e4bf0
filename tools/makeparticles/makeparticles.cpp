// makeparticles: writes the demo's particle descriptions (XML, class version 5)
// and their textures, and the seed corpus of the description readers. The
// outputs are committed; run it again only to change them:
//
//   build/bin/makeparticles data tests/corpus/particle
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/animation/ParticleInfo.h"

namespace {

namespace fs = std::filesystem;
using PFX::pfxColor;
using PFX::TPfxParticleSystemInfo;

bool Write(const std::string& path, const std::string& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream out(path, std::ios::binary);
    out << bytes;
    return static_cast<bool>(out);
}

// A square RGBA picture whose alpha falls from the centre by `falloff` (1: linear
// to the edge, higher: a tighter core); white, so the description colours it.
bool WriteSoftDot(const std::string& path, int size, float falloff, float noise) {
    std::vector<uint8_t> pixels(static_cast<size_t>(size * size * 4));
    uint32_t seed = 7;  // fixed: the committed pictures do not change between runs
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float dx = (x + 0.5f) / size * 2 - 1, dy = (y + 0.5f) / size * 2 - 1;
            const float d = std::min(1.0f, std::sqrt(dx * dx + dy * dy));
            seed = seed * 214013u + 2531011u;
            const float grain = 1.0f - noise * ((seed >> 16) & 0x7FFF) / 32767.0f;
            const float a = std::pow(1.0f - d, falloff) * grain;
            uint8_t* p = &pixels[static_cast<size_t>((y * size + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<uint8_t>(std::lround(std::max(0.0f, std::min(1.0f, a)) * 255));
        }
    fs::create_directories(fs::path(path).parent_path());
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(f);
        return false;
    }
    png_init_io(png, f);
    png_set_IHDR(png, info, size, size, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < size; ++y) png_write_row(png, &pixels[static_cast<size_t>(y * size * 4)]);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return true;
}

// A burst of hot additive sparks that fall and fade out: one click's effect.
TPfxParticleSystemInfo Sparks() {
    TPfxParticleSystemInfo d;
    d.mTextureName = "Spark.png";
    d.nEmission = 400;
    d.fLifetime = 0.15f;
    d.fParticleLifeMin = 0.4f, d.fParticleLifeMax = 0.9f;
    d.fDirection = 0, d.fSpread = 6.2831855f;
    d.fSpeedMin = 3, d.fSpeedMax = 8;
    d.fGravityMin = 6, d.fGravityMax = 9;
    d.fSizeStart = 1.6f, d.fSizeEnd = 0.4f, d.fSizeVar = 0.3f;
    d.fSpinStart = 0, d.fSpinEnd = 0;
    d.m_colors[0] = pfxColor(1, 1, 0.8f, 1);
    d.m_colors[1] = pfxColor(1, 0.6f, 0.1f, 0.9f);
    d.m_colors[2] = pfxColor(0.8f, 0.1f, 0.0f, 0);
    d.m_colTimePeriods[0] = 0.3f, d.m_colTimePeriods[1] = 0.5f;
    d.m_colorsActive = 3;
    d.fColorVar = 0.2f, d.fAlphaVar = 0;
    d.mbAdditiveBlend = true;
    return d;
}

// A grey puff that rises, grows, turns and thins out.
TPfxParticleSystemInfo Smoke() {
    TPfxParticleSystemInfo d;
    d.mTextureName = "Puff.png";
    d.nEmission = 40;
    d.fLifetime = 0.5f;
    d.fParticleLifeMin = 1.0f, d.fParticleLifeMax = 1.6f;
    d.fDirection = 0, d.fSpread = 0.8f;
    d.fSpeedMin = 0.6f, d.fSpeedMax = 1.4f;
    d.fGravityMin = -0.6f, d.fGravityMax = -0.2f;
    d.fTangentialAccelMin = -0.5f, d.fTangentialAccelMax = 0.5f;
    d.fSizeStart = 0.4f, d.fSizeEnd = 1.6f, d.fSizeVar = 0.2f;
    d.fSpinStart = -1, d.fSpinEnd = 1, d.fSpinVar = 1;
    d.m_colors[0] = pfxColor(0.8f, 0.8f, 0.85f, 0);
    d.m_colors[1] = pfxColor(0.7f, 0.7f, 0.75f, 0.6f);
    d.m_colors[2] = pfxColor(0.5f, 0.5f, 0.55f, 0.4f);
    d.m_colors[3] = pfxColor(0.4f, 0.4f, 0.45f, 0);
    d.m_colTimePeriods[0] = 0.15f, d.m_colTimePeriods[1] = 0.5f;
    d.m_colorsActive = 4;
    d.fColorVar = 0.1f, d.fAlphaVar = 0.2f;
    d.m_emiterShape = PFX::kShapeEllipse, d.m_shapeSizeA = 12, d.m_shapeSizeB = 6;
    return d;
}

// An endless soft glow, for a layout to keep running; a chime when it starts.
TPfxParticleSystemInfo Glow() {
    TPfxParticleSystemInfo d;
    d.mTextureName = "Glow.png";
    d.nEmission = 25;
    d.fLifetime = -1;
    d.fParticleLifeMin = 1.2f, d.fParticleLifeMax = 2.0f;
    d.fDirection = 0, d.fSpread = 6.2831855f;
    d.fSpeedMin = 0.1f, d.fSpeedMax = 0.4f;
    d.fRadialAccelMin = 0.1f, d.fRadialAccelMax = 0.3f;
    d.fSizeStart = 0.6f, d.fSizeEnd = 1.4f, d.fSizeVar = 0.4f;
    d.m_colors[0] = pfxColor(0.4f, 0.7f, 1, 0);
    d.m_colors[1] = pfxColor(0.5f, 0.8f, 1, 0.5f);
    d.m_colors[2] = pfxColor(0.3f, 0.5f, 1, 0);
    d.m_colTimePeriods[0] = 0.4f, d.m_colTimePeriods[1] = 0.5f;
    d.m_colorsActive = 3;
    d.fColorVar = 0.3f, d.fAlphaVar = 0.1f;
    d.mbAdditiveBlend = true;
    d.m_emiterShape = PFX::kShapeRectangle, d.m_shapeSizeA = 20, d.m_shapeSizeB = 20;
    d.m_soundStartPath = "sounds\\chime";
    d.m_delaySoundStart = 0.1f;
    return d;
}

// The hint's travelling trail: golden sparks left behind for seven seconds,
// longer than the spiral (2 pi s) and the inventory circle (about 6.6 s).
TPfxParticleSystemInfo HintTrail() {
    TPfxParticleSystemInfo d;
    d.mTextureName = "Spark.png";
    d.nEmission = 90;
    d.fLifetime = 7.0f;
    d.fParticleLifeMin = 0.5f, d.fParticleLifeMax = 0.9f;
    d.fDirection = 0, d.fSpread = 6.2831855f;
    d.fSpeedMin = 0.1f, d.fSpeedMax = 0.5f;
    d.fSizeStart = 1.4f, d.fSizeEnd = 0.3f, d.fSizeVar = 0.3f;
    d.m_colors[0] = pfxColor(1, 1, 0.8f, 1);
    d.m_colors[1] = pfxColor(1, 0.8f, 0.3f, 0.8f);
    d.m_colors[2] = pfxColor(1, 0.5f, 0.1f, 0);
    d.m_colTimePeriods[0] = 0.3f, d.m_colTimePeriods[1] = 0.6f;
    d.m_colorsActive = 3;
    d.fColorVar = 0.1f, d.fAlphaVar = 0;
    d.mbAdditiveBlend = true;
    return d;
}

// The same trail in blue, circling an item in the inventory.
TPfxParticleSystemInfo HintCircle() {
    TPfxParticleSystemInfo d = HintTrail();
    d.m_colors[0] = pfxColor(0.8f, 0.95f, 1, 1);
    d.m_colors[1] = pfxColor(0.4f, 0.7f, 1, 0.8f);
    d.m_colors[2] = pfxColor(0.2f, 0.3f, 1, 0);
    return d;
}

std::string Xml(const TPfxParticleSystemInfo& d) {
    std::ostringstream out;
    PFX::WriteParticleInfoXml(d, out);
    return out.str();
}

std::string Binary(const TPfxParticleSystemInfo& d) {
    std::ostringstream out;
    PFX::WriteParticleInfoBinary(d, out);
    return out.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: makeparticles <data folder> <corpus folder>\n");
        return 64;
    }
    const std::string data = std::string(argv[1]) + "/particles/";
    const std::string corpus = std::string(argv[2]) + "/";
    bool ok = true;
    ok &= Write(data + "Sparks.xml", Xml(Sparks()));
    ok &= Write(data + "Smoke.xml", Xml(Smoke()));
    ok &= Write(data + "Glow.xml", Xml(Glow()));
    ok &= Write(data + "HintTrail.xml", Xml(HintTrail()));
    ok &= Write(data + "HintCircle.xml", Xml(HintCircle()));
    ok &= WriteSoftDot(data + "Spark.png", 16, 2.0f, 0.0f);
    ok &= WriteSoftDot(data + "Puff.png", 64, 1.2f, 0.35f);
    ok &= WriteSoftDot(data + "Glow.png", 64, 1.6f, 0.0f);

    // Seeds: good files of both forms, a version-5 binary with a sound and way
    // points, and damaged ones (cut, a huge string length, a huge count).
    TPfxParticleSystemInfo full = Smoke();
    full.mWayPoints = {Kelm::TPoint<int>(0, 0), Kelm::TPoint<int>(50, 20)};
    full.mPolygonClipPoints = {Kelm::TPoint<int>(-4, 4)};
    full.m_soundEndPath = "C:\\art\\data\\Game\\sounds\\pop";
    const std::string binary = Binary(full);
    ok &= Write(corpus + "ok_sparks.xml", Xml(Sparks()));
    ok &= Write(corpus + "ok_full.bin", binary);
    ok &= Write(corpus + "ok_glow.bin", Binary(Glow()));
    ok &= Write(corpus + "bad_cut.bin", binary.substr(0, binary.size() / 2));
    std::string huge = binary;
    const size_t header = 22 + 4 + 1 + 4 + 4 + 2;  // header, then the class information
    huge[header + 3] = '\x7f';                       // texture name length
    ok &= Write(corpus + "bad_length.bin", huge);
    return ok ? 0 : 1;
}
