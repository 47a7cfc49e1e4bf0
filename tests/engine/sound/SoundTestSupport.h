#pragma once
// Shared by the sound tests: the corpus of sound files and the fixture tones, little-endian byte
// builders for handmade files, and a music track that only records what it is
// told (its "playing" follows Play, Pause, Stop and a length of its own that the
// test plays out).
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include <boost/shared_ptr.hpp>

#include "engine/io/PakInterface.h"
#include "engine/sound/MusicInterface.h"
#include "engine/sound/MusicSource.h"
#include "engine/scene/MusicListReader.h"
#include "tests/support/TestFiles.h"

namespace Kelm {
namespace soundtest {

// Makes the layer the process's file layer for the scope (the program's own is
// registered before any test runs).
class ScopedPakLayer {
public:
    explicit ScopedPakLayer(PakInterface& layer) : mSaved(SetPakInterface(&layer)) {}
    ~ScopedPakLayer() { SetPakInterface(mSaved); }
    ScopedPakLayer(const ScopedPakLayer&) = delete;
    ScopedPakLayer& operator=(const ScopedPakLayer&) = delete;

private:
    PakInterface* mSaved;
};

inline std::string Corpus(const std::string& name) {
    return (testfiles::fs::path(KELM_SOURCE_DIR) / "tests/corpus/sound" / name).string();
}

// The tones whose length and sound the tests rely on (the corpus files are as
// short as their format allows).
inline std::string Fixture(const std::string& name) {
    return (testfiles::fs::path(KELM_SOURCE_DIR) / "tests/fixtures/sound" / name).string();
}

inline void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
inline void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
inline void PutBE32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
inline std::string Chunk(const std::string& id, const std::string& content, bool pad = true) {
    std::string out = id;
    Put32(out, static_cast<uint32_t>(content.size()));
    out += content;
    if (pad && content.size() % 2) out.push_back('\0');
    return out;
}
inline std::string FmtChunk(int tag, int channels, int rate, int bits) {
    std::string f;
    Put16(f, static_cast<uint32_t>(tag));
    Put16(f, static_cast<uint32_t>(channels));
    Put32(f, static_cast<uint32_t>(rate));
    Put32(f, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(f, static_cast<uint32_t>(channels * bits / 8));
    Put16(f, static_cast<uint32_t>(bits));
    return Chunk("fmt ", f);
}
inline std::string Riff(const std::string& chunks) {
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(chunks.size() + 4));
    return out + "WAVE" + chunks;
}
inline std::string AuHeader(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, uint32_t channels) {
    std::string out = ".snd";
    for (uint32_t v : {offset, size, encoding, rate, channels}) PutBE32(out, v);
    while (out.size() < offset && out.size() < 64) out.push_back('\0');
    return out;
}

// A track whose play-out the test drives: it "ends" when Finish is called.
class FakeSource : public MusicSource {
public:
    explicit FakeSource(int length) : length(length) {}
    void Play() override {
        playing = true;
        ++plays;
    }
    void Pause() override { playing = false; }
    void Stop() override { playing = false; }
    void Reset() override { position = 0; }
    bool IsPlaying() override { return playing; }
    void SetVolume(float v) override { volume = v; }
    void SetRepeat(bool r) override { repeat = r; }
    void SetPosition(int p) override { position = p; }
    int GetLength() override { return length; }

    int length;
    bool playing = false;
    bool repeat = false;
    int position = -1;
    int plays = 0;
    float volume = -1.0f;
};

// A music player whose tracks are fake sources at 100 samples per second: an id
// ending in "_N" lasts N seconds, any other one second; ids starting with
// "MISSING" name no music. The frame time is what the test last stepped by. Music
// lists are read as the application has them read (scene files).
class FakeMusic : public MusicInterface {
public:
    FakeMusic() {
        SetMusicListReader(&ReadMusicListScene);
        SetResourceLookup(&Lookup);
        SetFrameTimeSource(FrameTime{this});
    }
    static bool Lookup(const std::string& id, std::string& file) {
        file = id;
        return id.rfind("MISSING", 0) != 0;
    }
    struct FrameTime {
        FakeMusic* music;
        float operator()() const { return music->frameTime; }
    };
    bool LoadMusic(int id, const std::string& file) override {
        const std::string::size_type mark = file.rfind('_');
        const int seconds = mark == std::string::npos ? 1 : std::max(1, std::atoi(file.c_str() + mark + 1));
        boost::shared_ptr<FakeSource> source(new FakeSource(seconds * 100));
        MusicTrack track;
        track.source = source;
        track.sampleRate = 100;
        if (!AddTrack(id, track)) return true;
        sources[id] = source;
        names[id] = file;
        return true;
    }
    // Updates in steps of dt for that many seconds.
    void Run(float seconds, float dt = 0.05f) {
        for (float t = 0.0f; t < seconds - 1e-4f; t += dt) {
            frameTime = dt;
            Update(dt);
        }
    }
    FakeSource* Source(int id) { return sources.count(id) ? sources[id].get() : nullptr; }
    std::string CurrentName() { return names.count(GetCurrentTrackId()) ? names[GetCurrentTrackId()] : ""; }
    int IdOf(const std::string& name) {
        for (const auto& n : names)
            if (n.second == name) return n.first;
        return -1;
    }

    float frameTime = 0.0f;
    std::map<int, boost::shared_ptr<FakeSource>> sources;
    std::map<int, std::string> names;
};

}  // namespace soundtest
}  // namespace Kelm
