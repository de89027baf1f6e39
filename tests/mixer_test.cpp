#include "runtime/mixer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <thread>

namespace tunas {
namespace {

Clip clip_of(std::vector<int16_t> samples) {
    Clip c;
    c.samples = std::move(samples);
    return c;
}
Clip constant_clip(int64_t length, int16_t value) {
    return clip_of(std::vector<int16_t>(size_t(length), value));
}

std::vector<std::string> sounds_of(const Mixer& m) {
    std::vector<std::string> out;
    for (const auto& v : m.voices()) out.push_back(v.sound);
    return out;
}

// Pulls everything the ring holds, as mono (both channels must agree).
std::vector<float> drain(Mixer& m) {
    std::vector<float> stereo(8 * kSamplesPerFrame * 2);
    const size_t n = m.pull(stereo.data(), stereo.size() / 2);
    std::vector<float> mono(n);
    for (size_t i = 0; i < n; ++i) {
        EXPECT_EQ(stereo[2 * i], stereo[2 * i + 1]) << "at " << i;
        mono[i] = stereo[2 * i];
    }
    return mono;
}

// ---- Voices ----

TEST(MixerVoices, LimitAndStealing) {
    struct Case {
        const char* what;
        int limit;
        std::vector<std::pair<std::string, int>> before;  // sound, priority, in start order
        int priority;                                     // of the new sound "n"
        bool started;
        std::vector<std::string> after;
    };
    const Case cases[] = {
        {"room left", 2, {{"a", 10}}, 1, true, {"a", "n"}},
        {"lower priority is stolen", 2, {{"a", 10}, {"b", 1}}, 10, true, {"a", "n"}},
        {"equal priority: the oldest goes", 2, {{"a", 10}, {"b", 10}}, 10, true, {"b", "n"}},
        {"oldest of the lowest goes", 3, {{"a", 10}, {"b", 1}, {"c", 1}}, 1, true, {"a", "c", "n"}},
        {"lowest is above: no start", 2, {{"a", 10}, {"b", 10}}, 1, false, {"a", "b"}},
        {"limit of one", 1, {{"a", 1}}, 1, true, {"n"}},
        {"same sound twice is two voices", 2, {{"n", 1}, {"n", 1}}, 1, true, {"n", "n"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        for (const char* name : {"a", "b", "c", "n"}) m.add_clip(name, constant_clip(48000, 0));
        m.set_voice_limit(c.limit);
        for (const auto& [sound, priority] : c.before) ASSERT_TRUE(m.play(sound, priority, false));
        EXPECT_EQ(m.play("n", c.priority, false), c.started);
        EXPECT_EQ(sounds_of(m), c.after);
    }
}

TEST(MixerVoices, VoiceLimitIsClampedAndLoweringEndsTheLeastImportant) {
    const std::pair<int, size_t> limits[] = {{0, 1}, {-5, 1}, {1, 1}, {5, 5}, {16, 16}, {64, 64}, {1000, 64}};
    for (const auto& [limit, voices] : limits) {
        Mixer m;
        m.add_clip("a", constant_clip(100, 0));
        m.set_voice_limit(limit);
        for (int i = 0; i < 100; ++i) m.play("a", 10, false);
        EXPECT_EQ(m.voices().size(), voices) << "limit " << limit;
    }

    Mixer m;
    for (const char* name : {"a", "b", "c", "d"}) m.add_clip(name, constant_clip(100, 0));
    m.play("a", 10, false);
    m.play("b", 1, false);
    m.play("c", 1, false);
    m.play("d", 10, false);
    m.set_voice_limit(3);
    EXPECT_EQ(sounds_of(m), (std::vector<std::string>{"a", "c", "d"}));
    m.set_voice_limit(2);
    EXPECT_EQ(sounds_of(m), (std::vector<std::string>{"a", "d"}));
}

TEST(MixerVoices, UnknownSoundDoesNotStart) {
    Mixer m;
    EXPECT_FALSE(m.has_clip("a"));
    EXPECT_FALSE(m.play("a", 10, false));
    EXPECT_FALSE(m.playing("a"));
    EXPECT_TRUE(m.voices().empty());
}

// A sound of L samples started in frame F's handlers is seen playing in the handlers of frames
// F .. F + ceil(L / 800) - 1, with output on or off alike.
TEST(MixerVoices, PlayingFramesFollowTheLength) {
    const std::pair<int64_t, int> cases[] = {{1, 1},    {799, 1},  {800, 1},    {801, 2},
                                             {1600, 2}, {1601, 3}, {48000, 60}, {0, 1}};
    for (bool output : {false, true}) {
        for (const auto& [length, frames] : cases) {
            Mixer m;
            m.set_output_enabled(output);
            m.add_clip("a", constant_clip(length, 100));
            ASSERT_TRUE(m.play("a", 10, false));
            int seen = 0;
            for (; m.playing("a") && seen < 1000; ++seen) {
                m.advance_frame();
                drain(m);
            }
            EXPECT_EQ(seen, frames) << "length " << length << " output " << output;
        }
    }
}

TEST(MixerVoices, SetLengthOverridesTheRecording) {
    const std::pair<int64_t, int> cases[] = {{2400, 3}, {801, 2}, {1, 1}, {0, 1}, {-7, 1}};
    for (const auto& [length, frames] : cases) {
        Mixer m;
        m.set_length("a", length);  // before the clip exists: still applies
        m.add_clip("a", constant_clip(100, 100));
        m.play("a", 10, false);
        EXPECT_EQ(m.voices().at(0).length, std::max<int64_t>(length, 0));
        int seen = 0;
        for (; m.playing("a") && seen < 1000; ++seen) m.advance_frame();
        EXPECT_EQ(seen, frames) << "length " << length;
    }

    // A voice already playing takes the new length at once.
    Mixer m;
    m.add_clip("a", constant_clip(48000, 100));
    m.play("a", 10, false);
    m.advance_frame();
    m.set_length("a", 900);
    EXPECT_TRUE(m.playing("a"));
    m.advance_frame();
    EXPECT_FALSE(m.playing("a"));
}

TEST(MixerVoices, StopAndStopAll) {
    Mixer m;
    m.add_clip("a", constant_clip(48000, 0));
    m.add_clip("b", constant_clip(48000, 0));
    m.play("a", 10, false);
    m.play("b", 1, false);
    m.play("a", 1, true);
    m.stop("nothing");
    m.stop("a");
    EXPECT_FALSE(m.playing("a"));
    EXPECT_EQ(sounds_of(m), (std::vector<std::string>{"b"}));
    m.stop_all();
    EXPECT_TRUE(m.voices().empty());
    EXPECT_TRUE(m.play("a", 10, false));  // the mixer works on after stopping
}

TEST(MixerVoices, LoopWraps) {
    Mixer m;
    m.add_clip("a", constant_clip(1000, 0));
    m.play("a", 1, true);
    const int64_t positions[] = {800, 600, 400, 200, 0, 800};
    for (int64_t p : positions) {
        m.advance_frame();
        ASSERT_EQ(m.voices().size(), 1u);
        EXPECT_EQ(m.voices()[0].position, p);
    }
    m.set_length("a", 0);  // a loop of nothing ends
    m.advance_frame();
    EXPECT_FALSE(m.playing("a"));
}

// ---- Mixing and the ring ----

// A paused voice is silent and stays on its sample, frame after frame; resumed, it goes on from that
// very sample, so pausing shifts the rest of the sound by exactly the paused frames.
TEST(MixerVoices, PauseHoldsAVoiceOnItsSampleAndResumeGoesOnFromIt) {
    Mixer m;
    m.set_output_enabled(true);
    std::vector<int16_t> ramp(size_t(6 * kSamplesPerFrame));
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t(i);
    m.add_clip("song", clip_of(ramp));
    m.add_clip("other", constant_clip(6 * kSamplesPerFrame, 0));
    m.play("song", 1, false);
    m.play("other", 1, false);
    m.advance_frame();
    drain(m);
    m.pause("song");
    EXPECT_TRUE(m.paused("song"));
    EXPECT_FALSE(m.paused("other"));
    EXPECT_TRUE(m.playing("song"));
    for (int frame = 0; frame < 3; ++frame) {
        m.advance_frame();
        for (float v : drain(m)) ASSERT_EQ(v, 0.0f) << "paused frame " << frame;
        EXPECT_EQ(m.voices()[0].position, kSamplesPerFrame);
        EXPECT_TRUE(m.voices()[0].paused);
    }
    EXPECT_EQ(m.voices()[1].position, 4 * kSamplesPerFrame) << "the other voice went on";
    m.resume("song");
    EXPECT_FALSE(m.paused("song"));
    m.advance_frame();
    const auto out = drain(m);
    ASSERT_EQ(out.size(), size_t(kSamplesPerFrame));
    EXPECT_FLOAT_EQ(out[0], float(kSamplesPerFrame) / 32768.0f) << "the sample after the last one heard";
    // Its whole length still plays: the five frames after the first, however long the pause.
    int frames = 1;
    while (m.playing("song")) m.advance_frame(), ++frames;
    EXPECT_EQ(frames, 5);
}

TEST(MixerOutput, ClipSamplesReachTheDevice) {
    std::vector<int16_t> ramp(1000);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = int16_t((int(i) - 500) * 30);
    Mixer m;
    m.set_output_enabled(true);
    m.add_clip("a", clip_of(ramp));
    m.play("a", 10, false);
    m.advance_frame();
    m.advance_frame();
    const auto out = drain(m);
    ASSERT_EQ(out.size(), 1600u);
    for (size_t i = 0; i < out.size(); ++i) {
        const float want = i < ramp.size() ? float(ramp[i]) / 32768.0f : 0.0f;
        ASSERT_EQ(out[i], want) << "at " << i;
    }
}

TEST(MixerOutput, VoicesSumAndVolumeScales) {
    struct Case {
        const char* what;
        std::vector<int16_t> voices;  // one constant clip per voice
        float volume;
        float low, high;  // bounds of every output sample
    };
    const Case cases[] = {
        {"one voice", {8192}, 1.0f, 0.25f, 0.25f},
        {"two voices sum", {8192, 4096}, 1.0f, 0.375f, 0.375f},
        {"volume halves", {8192, 4096}, 0.5f, 0.1875f, 0.1875f},
        {"silent volume", {8192}, 0.0f, 0.0f, 0.0f},
        {"bad volume is silence", {8192}, std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f},
        {"loud sums bend below full scale", {32767, 32767, 32767, 32767}, 1.0f, 0.95f, 1.0f},
        {"and so do negative ones", {-32768, -32768, -32768}, 1.0f, -1.0f, -0.95f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Mixer m;
        m.set_output_enabled(true);
        m.volume = c.volume;
        for (size_t i = 0; i < c.voices.size(); ++i) {
            const std::string name = "v" + std::to_string(i);
            m.add_clip(name, constant_clip(kSamplesPerFrame, c.voices[i]));
            m.play(name, 10, false);
        }
        m.advance_frame();
        const auto out = drain(m);
        ASSERT_EQ(out.size(), size_t(kSamplesPerFrame));
        for (float s : out) {
            ASSERT_GE(s, c.low);
            ASSERT_LE(s, c.high);
        }
    }
}

TEST(MixerOutput, LoopsAndLengthsShapeTheSamples) {
    Mixer m;
    m.set_output_enabled(true);
    std::vector<int16_t> short_clip(300);
    for (size_t i = 0; i < short_clip.size(); ++i) short_clip[i] = int16_t(i * 10);
    m.add_clip("loop", clip_of(short_clip));
    m.play("loop", 1, true);
    m.advance_frame();
    auto out = drain(m);
    ASSERT_EQ(out.size(), size_t(kSamplesPerFrame));
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], float(short_clip[i % 300]) / 32768.0f) << i;
    m.stop_all();

    // Played past the end of its recording, a sound is silence.
    m.add_clip("short", constant_clip(100, 16384));
    m.set_length("short", 2 * kSamplesPerFrame);
    m.play("short", 10, false);
    m.advance_frame();
    m.advance_frame();
    out = drain(m);
    ASSERT_EQ(out.size(), size_t(2 * kSamplesPerFrame));
    for (size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], i < 100 ? 0.5f : 0.0f) << i;
    EXPECT_FALSE(m.playing("short"));
}

TEST(MixerOutput, ReplacingAClipLeavesPlayingVoicesTheirOwn) {
    Mixer m;
    m.set_output_enabled(true);
    m.add_clip("a", constant_clip(2 * kSamplesPerFrame, 8192));
    m.play("a", 10, false);
    m.add_clip("a", constant_clip(10, 4096));
    m.advance_frame();
    m.advance_frame();
    const auto out = drain(m);
    ASSERT_EQ(out.size(), size_t(2 * kSamplesPerFrame));
    for (float s : out) ASSERT_EQ(s, 0.25f);
    m.play("a", 10, false);
    EXPECT_EQ(m.voices().at(0).length, 10);
}

TEST(MixerOutput, RingDropsWholeFramesWhenNobodyPulls) {
    // Frame k of the clip holds the value k * 1000.
    std::vector<int16_t> steps(8 * kSamplesPerFrame);
    for (size_t i = 0; i < steps.size(); ++i) steps[i] = int16_t(i / kSamplesPerFrame * 1000);
    Mixer m;
    m.set_output_enabled(true);
    m.add_clip("a", clip_of(steps));
    m.play("a", 10, false);
    for (int f = 0; f < 5; ++f) m.advance_frame();  // the ring holds four frames: the fifth is dropped

    std::vector<float> part(2 * 300);
    EXPECT_EQ(m.pull(part.data(), 300), 300u);
    EXPECT_EQ(part[0], 0.0f);
    auto out = drain(m);
    ASSERT_EQ(out.size(), size_t(4 * kSamplesPerFrame - 300));
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], float((i + 300) / kSamplesPerFrame * 1000) / 32768.0f) << i;

    m.advance_frame();
    out = drain(m);
    ASSERT_EQ(out.size(), size_t(kSamplesPerFrame));
    EXPECT_EQ(out[0], 5000.0f / 32768.0f);
    EXPECT_TRUE(drain(m).empty());
}

TEST(MixerOutput, DisabledOutputMixesNothingButVoicesGoOn) {
    Mixer m;
    m.add_clip("a", constant_clip(1000, 8192));
    m.play("a", 10, false);
    m.advance_frame();
    EXPECT_TRUE(drain(m).empty());
    EXPECT_EQ(m.voices().at(0).position, 800);
    m.set_output_enabled(true);
    m.advance_frame();
    const auto out = drain(m);
    ASSERT_EQ(out.size(), size_t(kSamplesPerFrame));
    EXPECT_EQ(out[199], 0.25f);
    EXPECT_EQ(out[200], 0.0f);
}

// A device thread pulling odd-sized blocks while frames are mixed sees only whole frames, in order.
TEST(MixerOutput, DeviceThreadSeesWholeFrames) {
    constexpr int kClip = 40 * kSamplesPerFrame;
    std::vector<int16_t> ramp(kClip);
    for (int i = 0; i < kClip; ++i) ramp[size_t(i)] = int16_t(i % kSamplesPerFrame * 40 - 16000);
    Mixer m;
    m.set_output_enabled(true);
    m.volume = 1.0f / 4.0f;  // stays below the bend, so the values come back exactly
    m.add_clip("a", clip_of(ramp));
    m.play("a", 10, true);

    std::atomic<bool> done{false};
    size_t received = 0, torn = 0;
    std::thread device([&] {
        std::vector<float> buf(2 * 997);
        size_t block = 1;
        while (!done.load() || block != 0) {
            block = m.pull(buf.data(), 1 + received % 997);
            for (size_t i = 0; i < block; ++i, ++received) {
                const float want = float(int(received % kSamplesPerFrame) * 40 - 16000) / 32768.0f / 4.0f;
                if (buf[2 * i] != want || buf[2 * i + 1] != want) ++torn;
            }
            if (block == 0) std::this_thread::yield();
        }
    });
    for (int f = 0; f < 3000; ++f) {
        m.advance_frame();
        if (f % 3 == 0) std::this_thread::yield();
    }
    done = true;
    device.join();
    EXPECT_EQ(torn, 0u);
    EXPECT_EQ(received % kSamplesPerFrame, 0u);
    EXPECT_GT(received, 0u);
}

// ---- Decoding ----

struct WavShape {
    uint16_t format = 1;
    uint16_t channels = 1;
    uint32_t rate = 48000;
    uint16_t bits = 16;
};

void put16(std::vector<uint8_t>& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}
void put32(std::vector<uint8_t>& b, uint32_t v) {
    put16(b, uint16_t(v));
    put16(b, uint16_t(v >> 16));
}
void put_id(std::vector<uint8_t>& b, const char* id) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(id[i]));
}

std::vector<uint8_t> fmt_body(const WavShape& s) {
    std::vector<uint8_t> b;
    put16(b, s.format);
    put16(b, s.channels);
    put32(b, s.rate);
    put32(b, s.rate * s.channels * s.bits / 8);
    put16(b, uint16_t(s.channels * s.bits / 8));
    put16(b, s.bits);
    return b;
}

void put_chunk(std::vector<uint8_t>& b, const char* id, const std::vector<uint8_t>& body) {
    put_id(b, id);
    put32(b, uint32_t(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    if (body.size() % 2) b.push_back(0);
}

std::vector<uint8_t> riff(const std::vector<uint8_t>& chunks) {
    std::vector<uint8_t> b;
    put_id(b, "RIFF");
    put32(b, uint32_t(4 + chunks.size()));
    put_id(b, "WAVE");
    b.insert(b.end(), chunks.begin(), chunks.end());
    return b;
}

std::vector<uint8_t> wav(const WavShape& s, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> chunks;
    put_chunk(chunks, "fmt ", fmt_body(s));
    put_chunk(chunks, "data", data);
    return riff(chunks);
}

std::vector<uint8_t> pcm16(const std::vector<int16_t>& samples) {
    std::vector<uint8_t> b;
    for (int16_t s : samples) put16(b, uint16_t(s));
    return b;
}

std::vector<uint8_t> float32(const std::vector<float>& samples) {
    std::vector<uint8_t> b;
    for (float s : samples) put32(b, std::bit_cast<uint32_t>(s));
    return b;
}

std::vector<uint8_t> read_fixture(const char* name) {
    std::ifstream f(std::string(TUNAS_TEST_DIR) + "/fixtures/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

TEST(MixerDecode, WavSampleFormatsAt48k) {
    std::vector<uint8_t> extensible = fmt_body({0xFFFE, 1, 48000, 16});
    put16(extensible, 22);
    put16(extensible, 16);
    put32(extensible, 0x4);
    put16(extensible, 1);  // sub-format: PCM
    extensible.resize(40, 0);
    std::vector<uint8_t> odd_chunk_first;
    put_chunk(odd_chunk_first, "LIST", {1, 2, 3});
    put_chunk(odd_chunk_first, "fmt ", fmt_body({1, 1, 48000, 16}));
    put_chunk(odd_chunk_first, "data", pcm16({5, -5}));
    std::vector<uint8_t> with_extensible;
    put_chunk(with_extensible, "fmt ", extensible);
    put_chunk(with_extensible, "data", pcm16({100, -200}));

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::vector<int16_t> want;
    };
    const Case cases[] = {
        {"8-bit", wav({1, 1, 48000, 8}, {128, 192, 64, 255, 0}), {0, 16384, -16384, 32512, -32768}},
        {"16-bit", wav({1, 1, 48000, 16}, pcm16({0, 32767, -32768, 1234})), {0, 32767, -32768, 1234}},
        {"float, with bad values made safe",
         wav({3, 1, 48000, 32},
             float32({0.5f, -0.25f, std::numeric_limits<float>::quiet_NaN(), 2.0f, -INFINITY})),
         {16384, -8192, 0, 32767, 0}},
        {"stereo averages", wav({1, 2, 48000, 16}, pcm16({1000, 3000, -100, 100})), {2000, 0}},
        {"eight channels average", wav({1, 8, 48000, 8}, {255, 255, 255, 255, 0, 0, 0, 0}), {-128}},
        {"extensible format", riff(with_extensible), {100, -200}},
        {"odd-sized chunk before fmt", riff(odd_chunk_first), {5, -5}},
        {"no samples", wav({1, 1, 48000, 16}, {}), {}},
        {"trailing half sample", wav({1, 1, 48000, 16}, {1, 0, 7}), {1}},
    };
    for (const auto& c : cases) {
        const auto clip = decode_clip(c.bytes);
        ASSERT_TRUE(clip) << c.what;
        EXPECT_EQ(clip->samples, c.want) << c.what;
    }
}

TEST(MixerDecode, WavStereo22050IsResampled) {
    // 0.1 s of a stereo ramp whose channels average to 10 per source sample.
    constexpr int kFrames = 2205;
    std::vector<int16_t> samples;
    for (int i = 0; i < kFrames; ++i) {
        samples.push_back(int16_t(i * 10 - 500));
        samples.push_back(int16_t(i * 10 + 500));
    }
    const auto clip = decode_clip(wav({1, 2, 22050, 16}, pcm16(samples)));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length(), 4800);  // 0.1 s at 48 kHz
    EXPECT_EQ(clip->samples[0], 0);
    EXPECT_EQ(clip->samples[1], 5);                      // source position 0.459375
    EXPECT_EQ(clip->samples[320], 1470);                 // source position 147 exactly
    EXPECT_EQ(clip->samples[4799], (kFrames - 1) * 10);  // past the last source sample: held
    for (size_t j = 1; j < clip->samples.size(); ++j) ASSERT_GE(clip->samples[j], clip->samples[j - 1]);
}

TEST(MixerDecode, LongRecordingsAreCutAtTenMinutes) {
    const auto clip = decode_clip(wav({1, 1, 4000, 8}, std::vector<uint8_t>(4000 * 601, 128)));
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->length(), int64_t(600) * kSampleRate);
}

TEST(MixerDecode, OggFixture) {
    const auto bytes = read_fixture("beep.ogg");
    ASSERT_FALSE(bytes.empty());
    const auto clip = decode_clip(bytes);
    ASSERT_TRUE(clip);
    EXPECT_NEAR(double(clip->length()), 12000, 2);  // 0.25 s at 48 kHz
    int peak = 0, crossings = 0;
    for (size_t i = 1; i < clip->samples.size(); ++i) {
        peak = std::max(peak, std::abs(int(clip->samples[i])));
        crossings += (clip->samples[i - 1] < 0) != (clip->samples[i] < 0);
    }
    EXPECT_GT(peak, 16000);
    EXPECT_NEAR(crossings, 2 * 660 / 4, 6);  // a 660 Hz tone for a quarter second
}

TEST(MixerDecode, BadInputGivesNothing) {
    std::vector<uint8_t> data_too_long = wav({1, 1, 48000, 16}, pcm16({1, 2, 3, 4}));
    data_too_long[40] = 0xFF;  // the data chunk's size
    std::vector<uint8_t> huge_data = wav({1, 1, 48000, 16}, pcm16({1, 2}));
    for (int i = 40; i < 44; ++i) huge_data[size_t(i)] = 0xFF;
    std::vector<uint8_t> short_fmt;
    put_chunk(short_fmt, "fmt ", {1, 0, 1, 0});
    put_chunk(short_fmt, "data", {0, 0});
    std::vector<uint8_t> no_data;
    put_chunk(no_data, "fmt ", fmt_body({1, 1, 48000, 16}));
    std::vector<uint8_t> ogg_garbage = {'O', 'g', 'g', 'S'};
    for (int i = 0; i < 500; ++i) ogg_garbage.push_back(uint8_t(i * 37 + 11));
    std::vector<uint8_t> ogg_cut = read_fixture("beep.ogg");
    ogg_cut.resize(60);

    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"RIFF only", {'R', 'I', 'F', 'F'}},
        {"RIFF WAVE without chunks", riff({})},
        {"not WAVE", {'R', 'I', 'F', 'F', 4, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"zero channels", wav({1, 0, 48000, 16}, pcm16({1, 2}))},
        {"nine channels", wav({1, 9, 48000, 16}, pcm16(std::vector<int16_t>(9)))},
        {"rate too low", wav({1, 1, 3999, 16}, pcm16({1, 2}))},
        {"rate too high", wav({1, 1, 192001, 16}, pcm16({1, 2}))},
        {"24-bit", wav({1, 1, 48000, 24}, {1, 2, 3})},
        {"8-bit float", wav({3, 1, 48000, 8}, {1, 2})},
        {"compressed format", wav({2, 1, 48000, 4}, {1, 2})},
        {"fmt chunk too short", riff(short_fmt)},
        {"no data chunk", riff(no_data)},
        {"data chunk larger than the file", data_too_long},
        {"data chunk of 4 GiB", huge_data},
        {"OggS garbage", ogg_garbage},
        {"OGG cut inside its headers", ogg_cut},
        // A codebook of 1 value in each of many dimensions: its value count overflows a whole number.
        {"OGG codebook whose value count overflows", read_fixture("codebook_values_overflow.ogg")},
        // Codewords of 31 bits (the beep with one codebook's lengths patched): the decoder's mask of them
        // overflows a whole number.
        {"OGG codebook with codewords of 31 bits", read_fixture("codeword_length_31.ogg")},
        {"text", {'h', 'e', 'l', 'l', 'o'}},
    };
    for (const auto& c : cases) EXPECT_FALSE(decode_clip(c.bytes)) << c.what;
}

// A copy of a file with four bytes overwritten, where the seed leads.
std::vector<uint8_t> damaged_copy(const std::vector<uint8_t>& file, uint32_t& seed) {
    auto damaged = file;
    for (int k = 0; k < 4; ++k) {
        seed = seed * 1664525u + 1013904223u;
        damaged[(seed >> 8) % damaged.size()] = uint8_t(seed >> 24);
    }
    return damaged;
}

// Every prefix and a run of damaged copies of real files decode to something bounded or to nothing.
TEST(MixerDecode, CutAndDamagedFilesAreHarmless) {
    const std::vector<std::vector<uint8_t>> files = {
        read_fixture("beep.ogg"),
        wav({1, 2, 22050, 16}, pcm16(std::vector<int16_t>(400, 1000))),
        wav({3, 3, 44100, 32}, float32(std::vector<float>(300, 0.5f))),
    };
    for (const auto& file : files) {
        ASSERT_FALSE(file.empty());
        for (size_t n = 0; n < file.size(); n += 7) {
            const auto clip = decode_clip(std::span(file).first(n));
            if (clip) {
                EXPECT_LE(clip->length(), 20000) << "prefix " << n;
            }
        }
        uint32_t seed = 12345;
        for (int round = 0; round < 200; ++round) {
            const auto damaged = damaged_copy(file, seed);
            const auto clip = decode_clip(damaged);
            if (clip) {
                EXPECT_LE(clip->length(), int64_t(600) * kSampleRate);
            }
        }
    }
}

// ---- Songs decoded as they play

std::vector<std::vector<uint8_t>> long_recordings() {
    std::vector<std::vector<uint8_t>> out;
    for (const auto& e :
         std::filesystem::directory_iterator(std::string(TUNAS_TEST_DIR) + "/../assets/sounds")) {
        if (e.path().extension() != ".ogg" || e.file_size() < 20000) continue;
        std::ifstream f(e.path(), std::ios::binary);
        out.push_back({std::istreambuf_iterator<char>(f), {}});
    }
    return out;
}

// Every song of the app: its length known before it is decoded, and its samples, decoded a frame at a
// time as the mixer asks for them, the same as decoding it at once.
TEST(MixerDecode, SongsDecodedAsTheyPlayAreTheSameAsDecodedAtOnce) {
    auto songs = long_recordings();
    ASSERT_GE(songs.size(), 10u);
#if defined(__SANITIZE_ADDRESS__)
    songs.resize(3);  // the sanitizers look at the decoding; the plain build checks every song
#endif
    for (const auto& bytes : songs) {
        const auto whole = decode_clip(bytes);
        auto streamed = open_clip(bytes);
        ASSERT_TRUE(whole && streamed);
        ASSERT_TRUE(streamed->stream) << "a song long enough to be decoded as it plays";
        EXPECT_EQ(streamed->length(), whole->length());
        EXPECT_LT(streamed->samples.size(), size_t(kSampleRate));  // only its beginning so far
        for (int64_t n = 0; streamed->stream; n += kSamplesPerFrame) streamed->decode_to(n);
        EXPECT_EQ(streamed->samples, whole->samples);
    }
}

// Through the mixer and the device's ring, a song decoded as it plays sounds exactly as one decoded at
// once, from its first frame, and it ends on the same frame.
TEST(MixerOutput, ASongDecodedAsItPlaysSoundsTheSame) {
    const auto bytes = long_recordings().at(0);
    Mixer at_once, as_it_plays;
    at_once.add_clip("song", *decode_clip(bytes));
    as_it_plays.add_clip("song", *open_clip(bytes));
    for (Mixer* m : {&at_once, &as_it_plays}) {
        m->set_output_enabled(true);
        m->play("song", 1, false);
    }
    for (int frame = 0; at_once.playing("song"); ++frame) {
        ASSERT_TRUE(as_it_plays.playing("song")) << "frame " << frame;
        at_once.advance_frame();
        as_it_plays.advance_frame();
        ASSERT_EQ(drain(at_once), drain(as_it_plays)) << "frame " << frame;
    }
    EXPECT_FALSE(as_it_plays.playing("song"));
}

// A song cut short or damaged gives a bounded recording or nothing, decoded at once or as it plays.
TEST(MixerDecode, CutAndDamagedSongsAreHarmlessAsTheyPlay) {
    const auto song = long_recordings().at(0);
    auto check = [](std::vector<uint8_t> bytes, const std::string& what) {
        auto clip = open_clip(std::move(bytes));
        if (!clip) return;
        const int64_t length = clip->length();
        EXPECT_LE(length, int64_t(600) * kSampleRate) << what;
        clip->decode_to(length);
        EXPECT_FALSE(clip->stream) << what;
        EXPECT_EQ(int64_t(clip->samples.size()), length) << what;
    };
    for (size_t n = 0; n < song.size(); n += 4999)
        check({song.begin(), song.begin() + std::ptrdiff_t(n)}, "prefix");
    uint32_t seed = 777;
    for (int round = 0; round < 24; ++round) check(damaged_copy(song, seed), "damaged");
}

TEST(MixerDecode, ToneIsSoftAndBounded) {
    const Clip tone = make_tone(0.5, 440);
    ASSERT_EQ(tone.length(), 24000);
    int peak = 0;
    for (int16_t s : tone.samples) peak = std::max(peak, std::abs(int(s)));
    EXPECT_NEAR(peak, 8192, 50);  // about -12 dBFS
    EXPECT_EQ(tone.samples.front(), 0);
    EXPECT_LT(std::abs(int(tone.samples[10])), 1000);    // fades in
    EXPECT_LT(std::abs(int(tone.samples.back())), 200);  // and out

    const std::pair<double, double> odd[] = {{-1, 440},  {NAN, 440},      {0, 440},  {0.01, NAN},
                                             {0.01, -5}, {INFINITY, 440}, {1e9, 440}};
    for (const auto& [seconds, frequency] : odd) {
        const Clip c = make_tone(seconds, frequency);
        EXPECT_LE(c.length(), int64_t(600) * kSampleRate) << seconds;
        for (int16_t s : c.samples) ASSERT_LE(std::abs(int(s)), 8300);
    }
}

}  // namespace
}  // namespace tunas
