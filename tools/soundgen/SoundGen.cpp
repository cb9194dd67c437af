// Makes the game's music and sound effects from scratch (oscillators, envelopes, noise)
// and writes them as 16-bit mono WAV files:
//
//     build/release/dustdash_soundgen assets/Sounds
//
// The output is committed; run this again only to change a sound. The same build always
// writes the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<double>;

double Midi(double note) {
    return 440.0 * std::pow(2.0, (note - 69.0) / 12.0);
}

// A small deterministic noise source, so the files do not change from run to run.
struct Noise {
    uint32_t state = 0x9e3779b9u;
    double Next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<double>(state) / 2147483648.0 - 1.0;
    }
};

// Attack, then an exponential fall to silence over `decay` seconds.
double Pluck(double t, double attack, double decay) {
    if (t < 0) return 0;
    if (t < attack) return t / attack;
    return std::exp(-(t - attack) / decay);
}

// Attack, hold, release: a note that holds its level while it lasts.
double Hold(double t, double length, double attack, double release) {
    if (t < 0 || t > length + release) return 0;
    if (t < attack) return t / attack;
    if (t < length) return 1;
    return 1 - (t - length) / release;
}

double Square(double phase, double width = 0.5) {
    const double p = phase - std::floor(phase);
    return p < width ? 1.0 : -1.0;
}

double Triangle(double phase) {
    const double p = phase - std::floor(phase);
    return 4 * std::abs(p - 0.5) - 1;
}

// Adds `seconds` of f(t) at `start`; past the end of a looping buffer it wraps round.
void Add(Buffer& out, double start, double seconds, bool wrap,
         const std::function<double(double)>& f) {
    const auto first = static_cast<long>(std::lround(start * kRate));
    const auto count = static_cast<long>(std::lround(seconds * kRate));
    const auto size = static_cast<long>(out.size());
    for (long i = 0; i < count; ++i) {
        long at = first + i;
        if (at >= size) {
            if (!wrap) break;
            at %= size;
        }
        out[static_cast<size_t>(at)] += f(static_cast<double>(i) / kRate);
    }
}

// A simple one-pole low-pass, to soften bright waves. For a loop the filter starts from
// where a first pass over the whole buffer ended, so the end meets the start.
void LowPass(Buffer& b, double cutoff, bool loop = false) {
    const double a = 1 - std::exp(-2 * kPi * cutoff / kRate);
    double y = 0;
    if (loop)
        for (double x : b) y += a * (x - y);
    for (double& x : b) x = y += a * (x - y);
}

// The last few milliseconds fall to silence, so an effect never ends on a click.
void FadeEnd(Buffer& b, double seconds) {
    const auto n = std::min(b.size(), static_cast<size_t>(seconds * kRate));
    for (size_t i = 0; i < n; ++i) b[b.size() - 1 - i] *= static_cast<double>(i) / n;
}

void Normalize(Buffer& b, double peak) {
    double m = 0;
    for (double x : b) m = std::max(m, std::abs(x));
    if (m > 0)
        for (double& x : b) x *= peak / m;
}

bool WriteWav(const std::string& file, const Buffer& b) {
    std::string bytes = "RIFF";
    auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
    };
    auto put16 = [&](uint16_t v) {
        bytes.push_back(static_cast<char>(v & 0xff));
        bytes.push_back(static_cast<char>(v >> 8));
    };
    const auto data = static_cast<uint32_t>(b.size() * 2);
    put32(36 + data);
    bytes += "WAVEfmt ";
    put32(16);
    put16(1);  // PCM
    put16(1);  // mono
    put32(kRate);
    put32(kRate * 2);
    put16(2);
    put16(16);
    bytes += "data";
    put32(data);
    for (double x : b) {
        const double c = std::clamp(x, -1.0, 1.0);
        put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(c * 32767))));
    }
    std::ofstream out(file, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

Buffer Silence(double seconds) {
    return Buffer(static_cast<size_t>(std::lround(seconds * kRate)), 0.0);
}

// --- the music -------------------------------------------------------------------------

// A note of a part: when it starts (in beats from the start of its section), its MIDI note
// and how many beats it lasts.
struct Note {
    double at;
    int note;
    double length;
};

// One section of the tune: eight bars of four beats over a chord a bar, with its own melody
// and its own way of playing the band.
struct Section {
    int chords[8];  // an index into kChords, one a bar
    std::vector<Note> melody;
    int melodyShift = 0;  // semitones added to the melody from bar `shiftFrom` on
    int shiftFrom = 8;
    bool harmony = false;    // a softer third below the melody
    int drums = 0;           // 0 full, 1 syncopated, 2 breakdown then build
    bool sixteenths = true;  // the arpeggio in sixteenths, else in eighths
    double pad = 0;          // level of the held chords
};

// The chords the tune uses: a root for the bass and three notes above middle C.
struct Chord {
    int root;
    int notes[3];
};
const Chord kChords[] = {
    {48, {60, 64, 67}},  // 0 C
    {43, {59, 62, 67}},  // 1 G (over B)
    {45, {60, 64, 69}},  // 2 Am
    {41, {60, 65, 69}},  // 3 F
    {40, {59, 64, 67}},  // 4 Em
    {38, {62, 65, 69}},  // 5 Dm
};

// A kick: a sine falling fast in pitch.
double Kick(double t) {
    const double f = 50 + 120 * std::exp(-t / 0.03);
    return 0.55 * std::sin(2 * kPi * f * t) * Pluck(t, 0.001, 0.09);
}

// The tune: 32 bars at 120 beats a minute, 64 s before it comes round again, in four sections
// that each play the band another way: A (C G Am F) with the lead up high, B (Am F C G) with
// a flowing lower line over a syncopated beat, C (F G Em Am F G C C) dropping to claps and held
// chords before building back up, and A again with the second half an octave up and a third
// below it. Every tail wraps round to the start, so the loop has no seam.
Buffer Music() {
    const double beat = 60.0 / 120.0;
    const double bar = 4 * beat;
    std::vector<Section> sections(4);
    // The melody of A, over C G Am F twice.
    const std::vector<Note> a = {{0, 72, 1},  {1, 74, 0.5},  {1.5, 76, 1.5},  {3, 79, 1},
                                 {4, 74, 1},  {5, 71, 0.5},  {5.5, 74, 1},    {6.5, 79, 1.5},
                                 {8, 76, 1},  {9, 72, 0.5},  {9.5, 76, 1},    {10.5, 81, 1.5},
                                 {12, 77, 1}, {13, 76, 0.5}, {13.5, 74, 1},   {14.5, 72, 1.5},
                                 {16, 72, 1}, {17, 74, 0.5}, {17.5, 76, 1.5}, {19, 79, 1},
                                 {20, 81, 1}, {21, 79, 0.5}, {21.5, 76, 1},   {22.5, 74, 1.5},
                                 {24, 76, 1}, {25, 77, 0.5}, {25.5, 79, 1},   {26.5, 84, 1.5},
                                 {28, 81, 1}, {29, 79, 1},   {30, 76, 1},     {31, 74, 1}};
    sections[0] = {{0, 1, 2, 3, 0, 1, 2, 3}, a, 0, 8, false, 0, true, 0.0};
    // B: a lower line over Am F C G, twice.
    sections[1] = {{2, 3, 0, 1, 2, 3, 0, 1},
                   {{0, 69, 1},      {1, 72, 0.5},    {1.5, 71, 0.5}, {2, 69, 1},  {3, 67, 1},
                    {4, 65, 1.5},    {5.5, 67, 0.5},  {6, 69, 2},     {8, 67, 1},  {9, 64, 1},
                    {10, 67, 1},     {11, 72, 1},     {12, 71, 3},    {15, 67, 1}, {16, 69, 1},
                    {17, 72, 0.5},   {17.5, 74, 0.5}, {18, 76, 1},    {19, 74, 1}, {20, 72, 1.5},
                    {21.5, 69, 0.5}, {22, 65, 2},     {24, 67, 1},    {25, 72, 1}, {26, 76, 1},
                    {27, 79, 1},     {28, 74, 2},     {30, 71, 1},    {31, 67, 1}},
                   0,
                   8,
                   false,
                   1,
                   false,
                   0.025};
    // C: long notes over the breakdown, then a climb back up.
    sections[2] = {{3, 1, 4, 2, 3, 1, 0, 0},
                   {{0, 77, 2},  {2, 76, 1},  {3, 74, 1},  {4, 74, 3},  {7, 71, 1},  {8, 76, 2},
                    {10, 71, 2}, {12, 72, 4}, {16, 69, 1}, {17, 72, 1}, {18, 77, 1}, {19, 72, 1},
                    {20, 71, 1}, {21, 74, 1}, {22, 79, 1}, {23, 74, 1}, {24, 76, 1}, {25, 79, 1},
                    {26, 84, 1}, {27, 79, 1}, {28, 84, 2}, {30, 79, 1}, {31, 76, 1}},
                   0,
                   8,
                   false,
                   2,
                   true,
                   0.04};
    // A again, the second half an octave up, with a third below.
    sections[3] = {{0, 1, 2, 3, 0, 1, 2, 3}, a, 12, 4, true, 0, true, 0.025};

    const double length = static_cast<double>(sections.size()) * 8 * bar;
    Buffer out = Silence(length);
    Buffer lead = Silence(length);
    Noise noise;
    for (size_t si = 0; si < sections.size(); ++si) {
        const Section& sec = sections[si];
        const double s0 = static_cast<double>(si) * 8 * bar;
        for (int b = 0; b < 8; ++b) {
            const Chord& chord = kChords[sec.chords[b]];
            const double t0 = s0 + b * bar;
            const bool breakdown = sec.drums == 2 && b < 4;
            // Bass: root and octave in eighths; syncopated root and fifth in B; held in the
            // breakdown.
            if (breakdown) {
                const double f = Midi(chord.root);
                Add(out, t0, bar, true, [f, bar](double t) {
                    return 0.2 * Triangle(f * t) * Hold(t, bar - 0.1, 0.02, 0.08);
                });
            } else {
                for (int e = 0; e < 8; ++e) {
                    int note = chord.root + (e % 2 ? 12 : 0);
                    if (sec.drums == 1) {
                        if (e == 1 || e == 5) continue;  // rests that swing the line
                        note = chord.root + (e == 3 || e == 7 ? 7 : e == 6 ? 12 : 0);
                    }
                    const double f = Midi(note);
                    Add(out, t0 + e * beat / 2, beat / 2, true,
                        [f](double t) { return 0.30 * Triangle(f * t) * Pluck(t, 0.005, 0.12); });
                }
            }
            // The arpeggio: bright plucks in sixteenths (or eighths), none in the breakdown.
            if (!breakdown) {
                const int steps = sec.sixteenths ? 16 : 8;
                for (int s = 0; s < steps; ++s) {
                    const int up = sec.sixteenths ? (s % 6 >= 3 ? 12 : 0) : (s % 4 == 3 ? 12 : 0);
                    const double f = Midi(chord.notes[s % 3] + up);
                    const double level = sec.sixteenths ? 0.07 : 0.085;
                    Add(out, t0 + s * bar / steps, 0.35, true, [f, level](double t) {
                        return level * (Square(f * t, 0.25) + 0.5 * std::sin(2 * kPi * 2 * f * t)) *
                               Pluck(t, 0.002, 0.07);
                    });
                }
            }
            // Held chords: soft, slightly detuned triangles.
            if (sec.pad > 0)
                for (int n : chord.notes) {
                    const double f = Midi(n - 12);
                    const double level = sec.pad;
                    Add(out, t0, bar + 0.3, true, [f, level, bar](double t) {
                        return level * (Triangle(f * t) + Triangle(f * 1.004 * t)) *
                               Hold(t, bar - 0.05, 0.25, 0.3);
                    });
                }
            // Drums.
            for (int q = 0; q < 4; ++q) {
                const double at = t0 + q * beat;
                const bool kick = sec.drums == 0   ? q % 2 == 0
                                  : sec.drums == 1 ? q == 0 || q == 2
                                                   : !breakdown;  // four on the floor
                if (kick) Add(out, at, 0.25, true, Kick);
                if (sec.drums == 1 && q == 2)  // the pushed kick of B
                    Add(out, at - beat / 2, 0.25, true, Kick);
                const bool clap = breakdown ? q == 3 : q % 2 == 1;
                if (clap)
                    Add(out, at, 0.2, true,
                        [&noise](double t) { return 0.22 * noise.Next() * Pluck(t, 0.001, 0.05); });
            }
            // Hats: eighths, sixteenths in B, a shaker in the breakdown; a roll at the end of
            // the build.
            const int hats = sec.drums == 1 ? 16 : 8;
            for (int e = 0; e < hats; ++e) {
                const double level = breakdown ? 0.03 : (e % 2 ? 0.07 : 0.045);
                Add(out, t0 + e * bar / hats, 0.05, true, [&noise, level](double t) {
                    return level * noise.Next() * Pluck(t, 0.0005, 0.012);
                });
            }
            if (sec.drums == 2 && b == 7)
                for (int r = 0; r < 16; ++r) {
                    const double level = 0.05 + 0.12 * r / 15.0;
                    Add(out, t0 + r * bar / 16, 0.1, true, [&noise, level](double t) {
                        return level * noise.Next() * Pluck(t, 0.001, 0.03);
                    });
                }
        }
        // The lead: a square and triangle with a slow vibrato; and the third below it.
        for (const Note& n : sec.melody) {
            const int note = n.note + (n.at >= sec.shiftFrom * 4 ? sec.melodyShift : 0);
            const double noteLength = n.length * beat * 0.9;
            for (int voice = 0; voice < (sec.harmony ? 2 : 1); ++voice) {
                // A third below in C major: major under E, A and B, minor under the rest.
                const int pc = note % 12;
                const int third = pc == 4 || pc == 9 || pc == 11 ? 4 : 3;
                const double f = Midi(note - (voice ? third : 0));
                const double level = voice ? 0.07 : 0.16;
                Add(lead, s0 + n.at * beat, noteLength + 0.1, true,
                    [f, noteLength, level](double t) {
                        const double vibrato =
                            1 + 0.004 * std::sin(2 * kPi * 5.5 * t) * std::min(1.0, t * 3);
                        return level *
                               (Square(f * vibrato * t, 0.5) * 0.6 +
                                Triangle(f * vibrato * t) * 0.4) *
                               Hold(t, noteLength, 0.01, 0.08);
                    });
            }
        }
    }
    LowPass(lead, 3500, true);
    for (size_t i = 0; i < out.size(); ++i) out[i] += lead[i];
    LowPass(out, 7000, true);
    Normalize(out, 0.7);
    return out;
}

// --- the effects -----------------------------------------------------------------------

// Notes one after another, each a soft square with a bell-like sine above it.
Buffer Arpeggio(const std::vector<int>& notes, double step, double ring, double level) {
    Buffer out = Silence(step * static_cast<double>(notes.size()) + ring);
    for (size_t i = 0; i < notes.size(); ++i) {
        const double f = Midi(notes[i]);
        Add(out, step * static_cast<double>(i), ring, false, [f](double t) {
            return (0.5 * Square(f * t, 0.3) + 0.7 * std::sin(2 * kPi * 2 * f * t)) *
                   Pluck(t, 0.003, 0.09);
        });
    }
    LowPass(out, 6000);
    Normalize(out, level);
    return out;
}

// A tone gliding from one pitch to another, with a decaying level.
Buffer Glide(double from, double to, double seconds, double decay, double level, double width) {
    Buffer out = Silence(seconds);
    double phase = 0;
    Add(out, 0, seconds, false, [&](double t) {
        const double f = from * std::pow(to / from, t / seconds);
        phase += f / kRate;
        return (Square(phase, width) * 0.5 + std::sin(2 * kPi * phase) * 0.5) *
               Pluck(t, 0.003, decay);
    });
    LowPass(out, 5000);
    Normalize(out, level);
    return out;
}

Buffer BatteryPickup() {
    // Two quick rising blips: a charge going in.
    Buffer out = Silence(0.2);
    for (int i = 0; i < 2; ++i) {
        double phase = 0;
        const double base = Midi(79 + 5 * i);
        Add(out, 0.06 * i, 0.12, false, [&phase, base](double t) {
            phase += base * (1 + 0.6 * t / 0.12) / kRate;
            return (Square(phase, 0.25) * 0.4 + std::sin(2 * kPi * phase) * 0.6) *
                   Pluck(t, 0.002, 0.04);
        });
    }
    LowPass(out, 7000);
    Normalize(out, 0.6);
    return out;
}

Buffer Payment() {
    // A short bright tick, like a coin on a counter.
    Buffer out = Silence(0.09);
    Add(out, 0, 0.09, false, [](double t) {
        return (std::sin(2 * kPi * 2637 * t) + 0.5 * std::sin(2 * kPi * 3951 * t)) *
               Pluck(t, 0.001, 0.02);
    });
    Normalize(out, 0.45);
    return out;
}

Buffer Swallow() {
    // A wobbling slurp falling in pitch, ending in a small pop.
    Buffer out = Silence(0.38);
    double phase = 0;
    Add(out, 0, 0.32, false, [&phase](double t) {
        const double f = 620 * std::exp(-t * 5) * (1 + 0.15 * std::sin(2 * kPi * 24 * t));
        phase += f / kRate;
        return Triangle(phase) * Hold(t, 0.26, 0.01, 0.06);
    });
    Add(out, 0.3, 0.08, false, [](double t) {
        return 0.8 * std::sin(2 * kPi * (300 + 900 * t) * t) * Pluck(t, 0.001, 0.02);
    });
    LowPass(out, 4000);
    Normalize(out, 0.7);
    return out;
}

Buffer KnockBack() {
    // A low thud with a crunch of noise: bumping into something too big.
    Buffer out = Silence(0.35);
    Noise noise;
    Add(out, 0, 0.35, false, [&noise](double t) {
        const double f = 40 + 140 * std::exp(-t / 0.05);
        return 0.9 * std::sin(2 * kPi * f * t) * Pluck(t, 0.002, 0.1) +
               0.5 * noise.Next() * Pluck(t, 0.001, 0.03);
    });
    LowPass(out, 2500);
    Normalize(out, 0.85);
    return out;
}

Buffer Button() {
    // A soft, short pop.
    Buffer out = Silence(0.06);
    Add(out, 0, 0.06, false,
        [](double t) { return std::sin(2 * kPi * (900 - 5000 * t) * t) * Pluck(t, 0.001, 0.012); });
    Normalize(out, 0.5);
    return out;
}

Buffer LevelComplete() {
    // A little fanfare: a rising major arpeggio, then a held chord.
    Buffer out = Arpeggio({60, 64, 67, 72, 76}, 0.09, 0.3, 1.0);
    Buffer tail = Silence(0.45 + 0.9);
    for (int n : {72, 76, 79, 84}) {
        const double f = Midi(n);
        Add(tail, 0.45, 0.9, false, [f](double t) {
            return (0.4 * Square(f * t, 0.5) + 0.6 * std::sin(2 * kPi * f * t)) *
                   Hold(t, 0.5, 0.01, 0.4) * (1 + 0.05 * std::sin(2 * kPi * 6 * t));
        });
    }
    LowPass(tail, 4500);
    out.resize(std::max(out.size(), tail.size()), 0.0);
    Normalize(tail, 0.5);
    for (size_t i = 0; i < tail.size(); ++i) out[i] = out[i] * 0.8 + tail[i];
    Normalize(out, 0.8);
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: dustdash_soundgen OUTPUT_FOLDER\n");
        return 2;
    }
    const std::string folder = argv[1];
    const std::pair<const char*, std::function<Buffer()>> sounds[] = {
        {"Bgm", Music},
        {"Battery", BatteryPickup},
        {"GatePlus",
         [] {
             return Arpeggio({72, 76, 79, 84}, 0.045, 0.16, 0.6);
         }},
        {"GateMinus", [] { return Glide(520, 180, 0.32, 0.14, 0.6, 0.5); }},
        {"Payment", Payment},
        {"Swallow", Swallow},
        {"KnockBack", KnockBack},
        {"Goal",
         [] {
             return Arpeggio({84, 88, 91}, 0.035, 0.2, 0.55);
         }},
        {"Complete", LevelComplete},
        {"Button", Button},
    };
    for (const auto& [name, make] : sounds) {
        const std::string file = folder + "/" + name + ".wav";
        Buffer b = make();
        if (std::string(name) != "Bgm") FadeEnd(b, 0.008);
        if (!WriteWav(file, b)) {
            std::fprintf(stderr, "dustdash_soundgen: cannot write %s\n", file.c_str());
            return 1;
        }
        std::printf("%s: %.2f s\n", file.c_str(), static_cast<double>(b.size()) / kRate);
    }
    return 0;
}
