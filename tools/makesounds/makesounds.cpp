// Writes the demo data's sounds and music, the sound readers' test corpus and the
// sound tests' fixtures, all synthesised here: nothing is recorded or taken from
// elsewhere.
//
//   makesounds <data folder> <corpus folder> <fixture folder>
//
// data:     sounds/click.wav (with an odd-sized "LIST" chunk and its pad byte),
//           sounds/chime.ogg, sounds/pop.au (mu-law), sounds/swoosh.wav,
//           sounds/over.wav (the soft tick of the mouse over an inventory item),
//           the hotel's sounds: sounds/hotel_clear.wav, hotel_ring.wav,
//           hotel_trash.wav, hotel_laundry.wav, hotel_meow.wav, hotel_pickup.wav,
//           hotel_match.wav,
//           music/menu.ogg, music/game.ogg
// corpus:   valid files of every kind ("ok_") and refused ones ("bad_"), as short
//           as their format allows: the tests read every prefix of each, and a
//           fiftieth of a second reaches every path a whole second does.
//           ok_tone.mp3 is the first frames of the fixtures' tone.mp3.
// fixtures: the tones the sound tests time and listen to: tone.ogg (one second,
//           stereo), tone.wav and mulaw.au (a quarter second, mono). tone.mp3
//           beside them was made once with the lame encoder from a one-second
//           two-tone stereo file, as nothing here writes MPEG audio; it is read,
//           not written.
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

const double kPi = 3.14159265358979323846;

// Interleaved samples, -1..1.
struct Sound {
    int channels = 1;
    int rate = 22050;
    std::vector<float> samples;

    size_t Frames() const { return samples.size() / static_cast<size_t>(channels); }
};

Sound Silence(int channels, int rate, double seconds) {
    Sound s;
    s.channels = channels;
    s.rate = rate;
    s.samples.assign(static_cast<size_t>(seconds * rate) * static_cast<size_t>(channels), 0.0f);
    return s;
}

double NoteHz(int midi) { return 440.0 * std::pow(2.0, (midi - 69) / 12.0); }

// Adds a soft plucked tone (a sine with a little second and third harmonic, quick
// attack, exponential decay) to every channel, panned by pan (-1..1).
void AddTone(Sound& s, double start, double length, double hz, double level, double decay, double pan = 0.0) {
    const size_t first = static_cast<size_t>(start * s.rate);
    const size_t count = static_cast<size_t>(length * s.rate);
    for (size_t i = 0; i < count && first + i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double attack = std::min(1.0, t / 0.008);
        const double release = std::min(1.0, (length - t) / 0.03);
        const double env = attack * release * std::exp(-t * decay);
        const double phase = 2.0 * kPi * hz * t;
        const double v = level * env * (std::sin(phase) + 0.3 * std::sin(2 * phase) + 0.12 * std::sin(3 * phase));
        for (int c = 0; c < s.channels; ++c) {
            const double side = s.channels == 2 ? (c == 0 ? 1.0 - std::max(0.0, pan) : 1.0 + std::min(0.0, pan)) : 1.0;
            s.samples[(first + i) * s.channels + c] += static_cast<float>(v * side);
        }
    }
}

// A short noise burst with a falling tone: a button click.
Sound Click() {
    Sound s = Silence(1, 22050, 0.06);
    uint32_t noise = 12345;
    for (size_t i = 0; i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        noise = noise * 1103515245u + 12345u;
        const double n = ((noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
        const double env = std::exp(-t * 90.0);
        s.samples[i] = static_cast<float>(env * (0.35 * n + 0.5 * std::sin(2 * kPi * (1800.0 - 9000.0 * t) * t)));
    }
    return s;
}

Sound Chime() {
    Sound s = Silence(2, 22050, 0.8);
    AddTone(s, 0.0, 0.8, NoteHz(84), 0.35, 5.0, -0.3);
    AddTone(s, 0.05, 0.75, NoteHz(88), 0.3, 5.0, 0.3);
    AddTone(s, 0.1, 0.7, NoteHz(91), 0.25, 5.0, 0.0);
    return s;
}

// A soft, short high tick: the mouse coming over an item in the inventory.
Sound Over() {
    Sound s = Silence(1, 22050, 0.05);
    AddTone(s, 0.0, 0.05, NoteHz(96), 0.18, 70.0, 0.0);
    return s;
}

// Filtered noise rising then falling, with a sliding tone: a button sliding in.
Sound Swoosh() {
    Sound s = Silence(1, 22050, 0.45);
    uint32_t noise = 777;
    double low = 0.0;
    for (size_t i = 0; i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        noise = noise * 1103515245u + 12345u;
        const double n = ((noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
        low += 0.15 * (n - low);
        const double env = std::sin(kPi * t / 0.45);
        s.samples[i] = static_cast<float>(env * env * (0.6 * low + 0.2 * std::sin(2 * kPi * (300.0 + 700.0 * t) * t)));
    }
    return s;
}

Sound Pop() {
    Sound s = Silence(1, 8000, 0.15);
    for (size_t i = 0; i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        s.samples[i] = static_cast<float>(0.7 * std::exp(-t * 35.0) * std::sin(2 * kPi * (300.0 + 900.0 * t) * t));
    }
    return s;
}

// ---- The hotel's sounds ----

// Two falling tones: the player shakes its head and the queue empties.
Sound HotelClear() {
    Sound s = Silence(1, 22050, 0.35);
    AddTone(s, 0.0, 0.15, NoteHz(67), 0.4, 12.0);
    AddTone(s, 0.16, 0.19, NoteHz(62), 0.4, 10.0);
    return s;
}

// A hand bell: inharmonic partials ringing out.
Sound HotelRing() {
    Sound s = Silence(1, 22050, 0.9);
    for (int strike = 0; strike < 2; ++strike) {
        const double at = 0.18 * strike;
        AddTone(s, at, 0.7, 1320.0, 0.25, 6.0);
        AddTone(s, at, 0.7, 1320.0 * 2.76, 0.1, 9.0);
        AddTone(s, at, 0.7, 1320.0 * 5.4, 0.05, 14.0);
    }
    return s;
}

// Low noise with a thud: things thrown into the bin.
Sound HotelTrash() {
    Sound s = Silence(1, 22050, 0.3);
    uint32_t noise = 4242;
    double low = 0.0;
    for (size_t i = 0; i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        noise = noise * 1103515245u + 12345u;
        const double n = ((noise >> 16) & 0x7FFF) / 16384.0 - 1.0;
        low += 0.08 * (n - low);
        s.samples[i] = static_cast<float>(std::exp(-t * 14.0) * (0.9 * low + 0.4 * std::sin(2 * kPi * 90.0 * t)));
    }
    return s;
}

// Bubbles: quick rising blips over soft noise.
Sound HotelLaundry() {
    Sound s = Silence(1, 22050, 0.6);
    for (int i = 0; i < 6; ++i) AddTone(s, 0.08 * i, 0.08, NoteHz(72 + 3 * (i % 3)), 0.2, 30.0);
    return s;
}

// A tone sliding up and down: a cat.
Sound HotelMeow() {
    Sound s = Silence(1, 22050, 0.5);
    double phase = 0.0;
    for (size_t i = 0; i < s.Frames(); ++i) {
        const double t = static_cast<double>(i) / s.rate;
        const double hz = 520.0 + 380.0 * std::sin(kPi * t / 0.5);
        phase += 2.0 * kPi * hz / s.rate;
        const double env = std::sin(kPi * t / 0.5);
        s.samples[i] = static_cast<float>(0.35 * env * (std::sin(phase) + 0.4 * std::sin(2 * phase)));
    }
    return s;
}

// A short rising blip: an item taken.
Sound HotelPickup() {
    Sound s = Silence(1, 22050, 0.12);
    AddTone(s, 0.0, 0.06, NoteHz(79), 0.3, 25.0);
    AddTone(s, 0.05, 0.07, NoteHz(84), 0.3, 25.0);
    return s;
}

// A quick major arpeggio: a guest in a room of its colour.
Sound HotelMatch() {
    Sound s = Silence(2, 22050, 0.7);
    const int notes[] = {72, 76, 79, 84};
    for (int i = 0; i < 4; ++i) AddTone(s, 0.07 * i, 0.7 - 0.07 * i, NoteHz(notes[i]), 0.25, 6.0, -0.3 + 0.2 * i);
    return s;
}

// A loopable piece: bars of an arpeggiated chord progression over a bass line.
Sound Music(const std::vector<std::vector<int>>& chords, double bpm, int bars, double pan) {
    const double beat = 60.0 / bpm;
    Sound s = Silence(2, 22050, bars * 4 * beat);
    for (int bar = 0; bar < bars; ++bar) {
        const std::vector<int>& chord = chords[static_cast<size_t>(bar) % chords.size()];
        const double barStart = bar * 4 * beat;
        AddTone(s, barStart, 4 * beat, NoteHz(chord[0] - 12), 0.28, 1.2, 0.0);
        for (int step = 0; step < 8; ++step) {
            const int note = chord[static_cast<size_t>(step) % chord.size()] + (step >= 4 ? 12 : 0);
            AddTone(s, barStart + step * beat / 2, beat / 2, NoteHz(note), 0.16, 4.0, step % 2 ? pan : -pan);
        }
    }
    return s;
}

int16_t ToPcm(float v) {
    const float c = std::max(-1.0f, std::min(1.0f, v));
    return static_cast<int16_t>(std::lrint(c * 32000.0f));
}

void Put16(std::string& out, uint32_t v) {
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
void PutBE32(std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool Write(const std::string& path, const std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "makesounds: cannot write %s\n", path.c_str());
        return false;
    }
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// A RIFF WAVE file of 16-bit PCM; extra chunks go before "data".
std::string Wav(const Sound& s, const std::string& extraChunks = std::string()) {
    std::string data;
    for (float v : s.samples) Put16(data, static_cast<uint16_t>(ToPcm(v)));
    std::string body = "WAVE";
    body += "fmt ";
    Put32(body, 16);
    Put16(body, 1);
    Put16(body, static_cast<uint32_t>(s.channels));
    Put32(body, static_cast<uint32_t>(s.rate));
    Put32(body, static_cast<uint32_t>(s.rate * s.channels * 2));
    Put16(body, static_cast<uint32_t>(s.channels * 2));
    Put16(body, 16);
    body += extraChunks;
    body += "data";
    Put32(body, static_cast<uint32_t>(data.size()));
    body += data;
    std::string out = "RIFF";
    Put32(out, static_cast<uint32_t>(body.size()));
    return out + body;
}

// An odd-sized chunk followed by the pad byte RIFF asks for.
std::string OddChunk(const std::string& id, const std::string& content) {
    std::string out = id;
    Put32(out, static_cast<uint32_t>(content.size()));
    out += content;
    if (content.size() % 2) out.push_back('\0');
    return out;
}

uint8_t MuLaw(int16_t sample) {
    const int bias = 0x84;
    int v = sample;
    const int sign = v < 0 ? 0x80 : 0;
    if (v < 0) v = -v;
    v = std::min(v, 32635) + bias;
    int exponent = 7;
    for (int mask = 0x4000; (v & mask) == 0 && exponent > 0; mask >>= 1) --exponent;
    const int mantissa = (v >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

// A Sun audio file: encoding 1 (mu-law) or 2 (signed 8-bit).
std::string Au(const Sound& s, int encoding) {
    std::string out = ".snd";
    const uint32_t size = static_cast<uint32_t>(s.samples.size());
    PutBE32(out, 24);
    PutBE32(out, size);
    PutBE32(out, static_cast<uint32_t>(encoding));
    PutBE32(out, static_cast<uint32_t>(s.rate));
    PutBE32(out, static_cast<uint32_t>(s.channels));
    for (float v : s.samples) {
        const int16_t pcm = ToPcm(v);
        out.push_back(encoding == 1 ? static_cast<char>(MuLaw(pcm)) : static_cast<char>(pcm >> 8));
    }
    return out;
}

// Ogg Vorbis at a low quality (the demo needs little); a fixed stream serial keeps
// the output the same from run to run.
std::string Ogg(const Sound& s, float quality) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, s.channels, s.rate, quality) != 0) {
        std::fprintf(stderr, "makesounds: the encoder refused %d channels at %d\n", s.channels, s.rate);
        std::exit(1);
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "makesounds");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x4B454C4D);
    std::string out;
    ogg_page page;
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    while (ogg_stream_flush(&stream, &page) != 0) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
    const size_t frames = s.Frames();
    const size_t chunk = 1024;
    bool finished = false;
    for (size_t done = 0; !finished;) {
        const size_t n = std::min(chunk, frames - done);
        if (n == 0) {
            vorbis_analysis_wrote(&dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                for (int c = 0; c < s.channels; ++c) buffer[c][i] = s.samples[(done + i) * s.channels + c];
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0) {
                    out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
                    out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
                    if (ogg_page_eos(&page)) finished = true;
                }
            }
        }
    }
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return out;
}

// The first frames of an MPEG audio file (layer III, no tag before them): a
// valid file of that many frames. Empty when the bytes are no such file.
std::string FirstMpegFrames(const std::string& bytes, int frames) {
    static const int kBitrates[2][16] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
                                         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0}};
    static const int kRates[4][4] = {{11025, 12000, 8000, 0}, {0, 0, 0, 0}, {22050, 24000, 16000, 0}, {44100, 48000, 32000, 0}};
    size_t at = 0;
    for (int n = 0; n < frames; ++n) {
        if (at + 4 > bytes.size()) return std::string();
        const auto b = [&](size_t i) { return static_cast<uint8_t>(bytes[at + i]); };
        if (b(0) != 0xFF || (b(1) & 0xE0) != 0xE0 || ((b(1) >> 1) & 3) != 1) return std::string();
        const int version = (b(1) >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
        const int bitrate = kBitrates[version == 3 ? 0 : 1][b(2) >> 4];
        const int rate = kRates[version][(b(2) >> 2) & 3];
        if (bitrate == 0 || rate == 0) return std::string();
        at += static_cast<size_t>((version == 3 ? 144000 : 72000) * bitrate / rate + ((b(2) >> 1) & 1));
    }
    return at <= bytes.size() ? bytes.substr(0, at) : std::string();
}

bool Read(const std::string& path, std::string& bytes) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        std::fprintf(stderr, "makesounds: cannot read %s\n", path.c_str());
        return false;
    }
    bytes.clear();
    char block[4096];
    size_t n;
    while ((n = std::fread(block, 1, sizeof block, f)) > 0) bytes.append(block, n);
    return std::fclose(f) == 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: makesounds <data folder> <corpus folder> <fixture folder>\n");
        return 64;
    }
    const std::string data = argv[1];
    const std::string corpus = argv[2];
    const std::string fixtures = argv[3];
    bool ok = true;

    ok &= Write(data + "/sounds/click.wav", Wav(Click(), OddChunk("LIST", std::string("INFOISFT\x07\0\0\0kelmsnd", 19))));
    ok &= Write(data + "/sounds/chime.ogg", Ogg(Chime(), 0.1f));
    ok &= Write(data + "/sounds/pop.au", Au(Pop(), 1));
    ok &= Write(data + "/sounds/swoosh.wav", Wav(Swoosh()));
    ok &= Write(data + "/sounds/over.wav", Wav(Over()));
    ok &= Write(data + "/sounds/hotel_clear.wav", Wav(HotelClear()));
    ok &= Write(data + "/sounds/hotel_ring.wav", Wav(HotelRing()));
    ok &= Write(data + "/sounds/hotel_trash.wav", Wav(HotelTrash()));
    ok &= Write(data + "/sounds/hotel_laundry.wav", Wav(HotelLaundry()));
    ok &= Write(data + "/sounds/hotel_meow.wav", Wav(HotelMeow()));
    ok &= Write(data + "/sounds/hotel_pickup.wav", Wav(HotelPickup()));
    ok &= Write(data + "/sounds/hotel_match.wav", Wav(HotelMatch()));
    // C major - A minor - F major - G major, calm; A minor - F - C - E, brisker.
    ok &= Write(data + "/music/menu.ogg", Ogg(Music({{60, 64, 67, 72}, {57, 60, 64, 69}, {53, 57, 60, 65}, {55, 59, 62, 67}}, 96, 4, 0.4), 0.0f));
    ok &= Write(data + "/music/game.ogg", Ogg(Music({{57, 60, 64, 69}, {53, 57, 60, 65}, {48, 52, 55, 60}, {52, 56, 59, 64}}, 132, 4, 0.6), 0.0f));

    // The fixtures: one second of a tone in stereo, a quarter second in mono.
    Sound tone = Silence(2, 8000, 1.0);
    AddTone(tone, 0.0, 1.0, 440.0, 0.5, 1.0, 0.0);
    Sound mono = Silence(1, 8000, 0.25);
    AddTone(mono, 0.0, 0.25, 660.0, 0.5, 3.0);
    ok &= Write(fixtures + "/tone.ogg", Ogg(tone, 0.0f));
    ok &= Write(fixtures + "/tone.wav", Wav(mono));
    ok &= Write(fixtures + "/mulaw.au", Au(mono, 1));

    // The corpus, on a fiftieth of a second in mono.
    Sound blip = Silence(1, 8000, 0.02);
    AddTone(blip, 0.0, 0.02, 660.0, 0.5, 3.0);
    const std::string ogg = Ogg(blip, 0.0f);
    const std::string wav = Wav(blip);
    ok &= Write(corpus + "/ok_tone.ogg", ogg);
    ok &= Write(corpus + "/ok_tone.wav", wav);
    ok &= Write(corpus + "/ok_pad_byte.wav", Wav(blip, OddChunk("LIST", std::string("INFOINAM\x03\0\0\0abc", 15))));
    ok &= Write(corpus + "/ok_mulaw.au", Au(blip, 1));
    ok &= Write(corpus + "/ok_linear8.au", Au(blip, 2));
    ok &= Write(corpus + "/bad_cut.ogg", ogg.substr(0, ogg.size() / 2));
    ok &= Write(corpus + "/bad_cut.wav", wav.substr(0, wav.size() - 100));
    std::string float32 = wav;
    float32[20] = 3;  // format tag: IEEE float
    ok &= Write(corpus + "/bad_not_pcm.wav", float32);
    std::string linear16 = Au(blip, 2);
    linear16[15] = 3;  // encoding 3: 16-bit linear
    ok &= Write(corpus + "/bad_linear16.au", linear16);
    // Enough frames for the decoder to lock on and for a seek to land inside.
    std::string mp3;
    if (Read(fixtures + "/tone.mp3", mp3)) {
        const std::string frames = FirstMpegFrames(mp3, 6);
        if (frames.empty()) std::fprintf(stderr, "makesounds: %s/tone.mp3 is no MPEG layer III file\n", fixtures.c_str());
        ok &= !frames.empty() && Write(corpus + "/ok_tone.mp3", frames);
    } else {
        ok = false;
    }
    return ok ? 0 : 1;
}
