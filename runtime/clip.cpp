// Sound files: OGG Vorbis and WAV recordings decoded once into the mixer's mono 48 kHz clips, and the soft
// tones that stand in for sounds that have no recording yet.

#include "runtime/clip.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <utility>

// The decoder is compiled here, once. Its allocations go through a heap of our own (below) that caps what
// one file may take and frees what the decoder forgets on its error paths. Its code trips GCC's flow
// analysis, which is not ours to fix.
#include <alloca.h>
#include <assert.h>
#include <math.h>
#include <stdlib.h>
#include <string.h>
static void* vorbis_malloc(size_t n);
static void vorbis_free(void* p);
#define malloc(n) vorbis_malloc(n)
#define free(p) vorbis_free(p)
#pragma GCC diagnostic push
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
#define STB_VORBIS_NO_STDIO
#define STB_VORBIS_NO_PUSHDATA_API
#define STB_VORBIS_NO_INTEGER_CONVERSION
#include <stb_vorbis.h>
#pragma GCC diagnostic pop
// The decoder leaves its private short macros defined; none of them may reach the code below.
#undef malloc
#undef free
#undef CHECK
#undef CODEBOOK_ELEMENT
#undef CODEBOOK_ELEMENT_BASE
#undef CODEBOOK_ELEMENT_FAST
#undef CRC32_POLY
#undef DECODE
#undef DECODE_RAW
#undef DECODE_VQ
#undef EOP
#undef FALSE
#undef TRUE
#undef FAST_HUFFMAN_TABLE_MASK
#undef FAST_HUFFMAN_TABLE_SIZE
#undef INVALID_BITS
#undef IS_PUSH_MODE
#undef LIBVORBIS_MDCT
#undef LINE_OP
#undef MAX_BLOCKSIZE
#undef MAX_BLOCKSIZE_LOG
#undef NO_CODE
#undef PAGEFLAG_continued_packet
#undef PAGEFLAG_first_page
#undef PAGEFLAG_last_page
#undef SAMPLE_unknown
#undef STBV_CDECL
#undef STBV_NOTUSED
#undef USE_MEMORY
#undef __forceinline
#undef array_size_required
#undef temp_alloc
#undef temp_alloc_restore
#undef temp_alloc_save
#undef temp_block_array
#undef temp_free

namespace {

// Every block the decoder holds, so that all of it goes when one file is done, and a cap on their sum.
class VorbisHeap {
  public:
    static constexpr size_t kLimit = size_t(64) << 20;

    VorbisHeap() = default;
    ~VorbisHeap() {
        while (head_) release(head_ + 1);
    }
    VorbisHeap(const VorbisHeap&) = delete;
    VorbisHeap& operator=(const VorbisHeap&) = delete;

    // The heap the decoder allocates from on this thread while a Use of it lasts.
    static inline thread_local VorbisHeap* current = nullptr;
    class Use {
      public:
        explicit Use(VorbisHeap& h) : outer_(current) { current = &h; }
        ~Use() { current = outer_; }
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

      private:
        VorbisHeap* outer_;
    };

    void* allocate(size_t n) {
        if (n > kLimit - used_) return nullptr;
        auto* b = static_cast<Block*>(std::malloc(sizeof(Block) + n));
        if (!b) return nullptr;
        *b = Block{nullptr, head_, n};
        if (head_) head_->prev = b;
        head_ = b;
        used_ += n;
        return b + 1;
    }

    void release(void* p) {
        Block* b = static_cast<Block*>(p) - 1;
        (b->prev ? b->prev->next : head_) = b->next;
        if (b->next) b->next->prev = b->prev;
        used_ -= b->size;
        std::free(b);
    }

  private:
    struct alignas(std::max_align_t) Block {
        Block* prev;
        Block* next;
        size_t size;
    };
    Block* head_ = nullptr;
    size_t used_ = 0;
};

}  // namespace

static void* vorbis_malloc(size_t n) {
    return VorbisHeap::current ? VorbisHeap::current->allocate(n) : nullptr;
}

static void vorbis_free(void* p) {
    if (p && VorbisHeap::current) VorbisHeap::current->release(p);
}

namespace tunas {

namespace {

constexpr int kMinRate = 4000;
constexpr int kMaxRate = 192000;
constexpr int kMaxChannels = 8;
constexpr int64_t kMaxSeconds = 600;  // longer recordings are cut here

int16_t to_int16(float v) {
    return int16_t(std::clamp(std::lround(double(v) * 32768.0), -32768L, 32767L));
}

// Linear interpolation from any rate to 48 kHz, fed one mono source sample at a time. Output sample j
// sits at source position j * rate / 48000 (computed exactly in integers), so the result is the same on
// every machine; a source of n samples gives ceil(n * 48000 / rate) samples.
class Resampler {
  public:
    explicit Resampler(int rate) : rate_(rate) {}

    void push(float s, std::vector<int16_t>& out) {
        if (count_ > 0) emit_up_to(count_, prev_, s, out);
        prev_ = s;
        ++count_;
    }
    void finish(std::vector<int16_t>& out) {
        if (count_ > 0) emit_up_to(count_, prev_, prev_, out);
    }
    // How many samples n source samples at `rate` come to: those whose source position lies before n.
    static int64_t output_length(int64_t n, int64_t rate) {
        return n > 0 ? (n * kSampleRate + rate - 1) / rate : 0;
    }

  private:
    // Emits every output sample whose source position lies in [index, index + 1), between a and b.
    void emit_up_to(int64_t next_index, float a, float b, std::vector<int16_t>& out) {
        for (;;) {
            const int64_t scaled = next_ * rate_;
            if (scaled / kSampleRate >= next_index) return;
            const float frac = float(scaled % kSampleRate) / float(kSampleRate);
            out.push_back(to_int16(a + (b - a) * frac));
            ++next_;
        }
    }

    int64_t rate_;
    int64_t count_ = 0;
    int64_t next_ = 0;
    float prev_ = 0;
};

bool valid_format(int channels, int64_t rate) {
    return channels >= 1 && channels <= kMaxChannels && rate >= kMinRate && rate <= kMaxRate;
}

// ---- WAV ----

uint16_t u16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t u32(const uint8_t* p) {
    return uint32_t(u16(p)) | (uint32_t(u16(p + 2)) << 16);
}

float pcm8(const uint8_t* p) {
    return float(int(p[0]) - 128) / 128.0f;
}
float pcm16(const uint8_t* p) {
    return float(int16_t(u16(p))) / 32768.0f;
}
float float32(const uint8_t* p) {
    const uint32_t bits = u32(p);
    float v;
    std::memcpy(&v, &bits, sizeof v);  // the browser's standard library has no std::bit_cast
    return std::isfinite(v) ? std::clamp(v, -1.0f, 1.0f) : 0.0f;
}

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;

struct SampleFormat {
    uint16_t tag;
    uint16_t bits;
    float (*read)(const uint8_t*);
};
constexpr SampleFormat kSampleFormats[] = {
    {kFormatPcm, 8, pcm8},
    {kFormatPcm, 16, pcm16},
    {kFormatFloat, 32, float32},
};

struct WavFormat {
    int channels = 0;
    int rate = 0;
    const SampleFormat* sample = nullptr;
};

std::optional<WavFormat> parse_fmt(std::span<const uint8_t> c) {
    if (c.size() < 16) return std::nullopt;
    uint16_t tag = u16(&c[0]);
    if (tag == kFormatExtensible) {
        if (c.size() < 26) return std::nullopt;
        tag = u16(&c[24]);  // first two bytes of the sub-format GUID
    }
    WavFormat f{u16(&c[2]), int(std::min<uint32_t>(u32(&c[4]), INT_MAX)), nullptr};
    const uint16_t bits = u16(&c[14]);
    for (const auto& s : kSampleFormats)
        if (s.tag == tag && s.bits == bits) f.sample = &s;
    if (!f.sample || !valid_format(f.channels, f.rate)) return std::nullopt;
    return f;
}

bool has_id(std::span<const uint8_t> b, size_t at, const char (&id)[5]) {
    return at + 4 <= b.size() && std::memcmp(&b[at], id, 4) == 0;
}

std::optional<Clip> decode_wav(std::span<const uint8_t> b) {
    std::optional<WavFormat> format;
    std::optional<std::span<const uint8_t>> data;
    for (size_t at = 12; at + 8 <= b.size();) {
        const size_t size = u32(&b[at + 4]);
        const size_t body = at + 8;
        if (size > b.size() - body) {
            // Samples cut short mean a damaged file; a cut-off chunk of anything else is only ignored.
            if (has_id(b, at, "data")) return std::nullopt;
            break;
        }
        const auto chunk = b.subspan(body, size);
        if (has_id(b, at, "fmt ")) {
            format = parse_fmt(chunk);
            if (!format) return std::nullopt;
        }
        if (has_id(b, at, "data")) data = chunk;
        at = body + size + (size & 1);
    }
    if (!format || !data) return std::nullopt;
    const size_t bytes_per_sample = format->sample->bits / 8;
    const size_t block = bytes_per_sample * size_t(format->channels);
    const size_t frames = std::min<size_t>(data->size() / block, size_t(format->rate) * kMaxSeconds);
    Clip clip;
    Resampler r(format->rate);
    const uint8_t* p = data->data();
    for (size_t i = 0; i < frames; ++i) {
        float sum = 0;
        for (int c = 0; c < format->channels; ++c, p += bytes_per_sample) sum += format->sample->read(p);
        r.push(sum / float(format->channels), clip.samples);
    }
    r.finish(clip.samples);
    return clip;
}

// ---- OGG Vorbis ----

// The decoder trusts the lengths in a file's comment header and crashes on some damaged ones, and it turns
// some codebook sizes of the setup header into whole numbers without a range check; both headers are checked
// first. They are the packets that start on the second page and may run on over further pages.
struct OggPage {
    uint8_t flags;
    std::span<const uint8_t> lacing, body;
    size_t size() const { return 27 + lacing.size() + body.size(); }
};
constexpr uint8_t kContinuedPacket = 1;

std::optional<OggPage> ogg_page_at(std::span<const uint8_t> b, size_t at) {
    if (!has_id(b, at, "OggS") || b.size() - at < 27) return std::nullopt;
    const size_t segments = b[at + 26];
    if (segments == 0 || b.size() - at - 27 < segments) return std::nullopt;
    const auto lacing = b.subspan(at + 27, segments);
    size_t body = 0;
    for (uint8_t l : lacing) body += l;
    if (b.size() - at - 27 - segments < body) return std::nullopt;
    return OggPage{b[at + 5], lacing, b.subspan(at + 27 + segments, body)};
}

// The packets from the second page on, up to `count` of them; nullopt when the pages are broken.
std::optional<std::vector<std::vector<uint8_t>>> ogg_header_packets(std::span<const uint8_t> b,
                                                                    size_t count) {
    const auto first = ogg_page_at(b, 0);
    if (!first) return std::nullopt;
    std::vector<std::vector<uint8_t>> packets;
    std::vector<uint8_t> packet;
    for (size_t at = first->size();;) {
        const auto page = ogg_page_at(b, at);
        if (!page || bool(page->flags & kContinuedPacket) != !packet.empty()) return std::nullopt;
        size_t offset = 0;
        for (uint8_t l : page->lacing) {
            const auto segment = page->body.subspan(offset, l);
            packet.insert(packet.end(), segment.begin(), segment.end());
            offset += l;
            if (l == 255) continue;
            packets.push_back(std::exchange(packet, {}));
            if (packets.size() == count) return packets;
        }
        at += page->size();
    }
}

bool comment_header_fits(std::span<const uint8_t> p) {
    if (p.size() < 7 || p[0] != 3 || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
    size_t at = 7;
    const auto take_length = [&](size_t& n) {
        if (p.size() - at < 4) return false;
        n = u32(&p[at]);
        at += 4;
        return true;
    };
    const auto skip_string = [&] {
        size_t n = 0;
        if (!take_length(n) || n > p.size() - at) return false;
        at += n;
        return true;
    };
    size_t count = 0;
    if (!skip_string() || !take_length(count)) return false;
    for (size_t i = 0; i < count; ++i)
        if (!skip_string()) return false;
    return true;
}

// Reads a packet's bits, lowest first, as the codec packs them.
class BitReader {
  public:
    explicit BitReader(std::span<const uint8_t> p) : p_(p) {}
    std::optional<uint32_t> read(int n) {
        if (size_t(n) > p_.size() * 8 - at_) return std::nullopt;
        uint32_t v = 0;
        for (int i = 0; i < n; ++i, ++at_) v |= uint32_t(p_[at_ >> 3] >> (at_ & 7) & 1) << i;
        return v;
    }
    bool skip(uint64_t n) {
        if (n > p_.size() * 8 - at_) return false;
        at_ += size_t(n);
        return true;
    }

  private:
    std::span<const uint8_t> p_;
    size_t at_ = 0;
};

int bit_length(uint32_t v) {
    return v ? 32 - std::countl_zero(v) : 0;
}

// The decoder's own count of a lookup-1 codebook's values, in its own floating-point steps, each checked
// to fit a whole number before it is converted; nullopt when one would not.
std::optional<int> lookup1_values(uint32_t entries, uint32_t dim) {
    const auto whole = [](double v) -> std::optional<int> {
        if (!(v > -2147483648.0 && v < 2147483648.0)) return std::nullopt;
        return int(v);
    };
    const float l = float(std::log(double(float(entries))));
    auto r = whole(std::floor(std::exp(double(l / float(dim)))));
    if (!r) return std::nullopt;
    const auto above = whole(std::floor(std::pow(double(float(*r) + 1), double(dim))));
    if (!above) return std::nullopt;
    if (int64_t(*above) <= int64_t(entries)) ++*r;
    if (!whole(std::floor(std::pow(double(float(*r)), double(dim))))) return std::nullopt;
    return r;
}

// The decoder masks codewords with (1 << length) - 1 in a whole number: a codeword of 31 or 32 bits
// overflows it. The codewords of real recordings are far shorter.
constexpr uint32_t kLongestCodeword = 30;

bool setup_header_fits(std::span<const uint8_t> p) {
    if (p.size() < 7 || p[0] != 5 || std::memcmp(&p[1], "vorbis", 6) != 0) return false;
    BitReader bits(p.subspan(7));
    const auto codebooks = bits.read(8);
    if (!codebooks) return false;
    for (uint32_t c = 0; c <= *codebooks; ++c) {
        const auto sync = bits.read(24), dim = bits.read(16), entries = bits.read(24), ordered = bits.read(1);
        if (sync != 0x564342u || !dim || !entries || !ordered) return false;
        if (!*ordered) {
            const auto sparse = bits.read(1);
            if (!sparse) return false;
            for (uint32_t e = 0; e < *entries; ++e) {
                const auto used = *sparse ? bits.read(1) : std::optional<uint32_t>(1);
                if (!used) return false;
                if (!*used) continue;
                const auto length = bits.read(5);
                if (!length || *length + 1 > kLongestCodeword) return false;
            }
        } else {
            const auto first_length = bits.read(5);
            if (!first_length) return false;
            for (uint32_t e = 0, length = *first_length + 1; e < *entries; ++length) {
                const auto run = bits.read(bit_length(*entries - e));
                if (!run || length > kLongestCodeword || *run > *entries - e) return false;
                e += *run;
            }
        }
        const auto type = bits.read(4);
        if (!type || *type > 2) return false;
        if (*type == 0) continue;
        const auto minimum = bits.read(32), delta = bits.read(32), value_bits = bits.read(4),
                   sequence = bits.read(1);
        if (!minimum || !delta || !value_bits || !sequence) return false;
        uint64_t values = uint64_t(*entries) * *dim;
        if (*type == 1) {
            const auto n = lookup1_values(*entries, *dim);
            if (!n || *n < 0) return false;
            values = uint64_t(*n);
        }
        if (!bits.skip(values * (*value_bits + 1))) return false;
    }
    return true;
}

using Decoder = std::unique_ptr<stb_vorbis, void (*)(stb_vorbis*)>;

// Opens an OGG Vorbis recording the decoder can take, its headers checked first; null otherwise.
Decoder open_ogg(std::span<const uint8_t> b) {
    Decoder none(nullptr, stb_vorbis_close);
    if (b.size() > size_t(INT_MAX)) return none;
    const auto headers = ogg_header_packets(b, 2);
    if (!headers || !comment_header_fits((*headers)[0]) || !setup_header_fits((*headers)[1])) return none;
    int error = 0;
    Decoder v(stb_vorbis_open_memory(b.data(), int(b.size()), &error, nullptr), stb_vorbis_close);
    if (!v) return none;
    const stb_vorbis_info info = stb_vorbis_get_info(v.get());
    return valid_format(info.channels, info.sample_rate) ? std::move(v) : std::move(none);
}

// Decoding on from where it stands: the recording mixed to mono and resampled, frame by frame.
class OggReader {
  public:
    explicit OggReader(stb_vorbis* v)
        : v_(v),
          info_(stb_vorbis_get_info(v)),
          resampler_(int(info_.sample_rate)),
          max_frames_(int64_t(info_.sample_rate) * kMaxSeconds) {}
    // Reads decoder frames on to the end of `samples` until `enough()` or the recording ends; true when it
    // has ended.
    template <class Enough>
    bool read(std::vector<int16_t>& samples, Enough enough) {
        while (!ended_ && !enough()) {
            int channels = 0;
            float** out = nullptr;
            const int n = stb_vorbis_get_frame_float(v_, &channels, &out);
            if (n <= 0 || channels != info_.channels) ended_ = true;
            for (int i = 0; i < n && !ended_; ++i) {
                if (frames_ >= max_frames_) {
                    ended_ = true;
                    break;
                }
                float sum = 0;
                for (int c = 0; c < channels; ++c) sum += std::isfinite(out[c][i]) ? out[c][i] : 0.0f;
                resampler_.push(std::clamp(sum / float(channels), -1.0f, 1.0f), samples);
                ++frames_;
            }
            if (ended_) resampler_.finish(samples);
        }
        return ended_;
    }
    int64_t max_frames() const { return max_frames_; }
    int rate() const { return int(info_.sample_rate); }

  private:
    stb_vorbis* v_;
    stb_vorbis_info info_;
    Resampler resampler_;
    int64_t max_frames_;
    int64_t frames_ = 0;
    bool ended_ = false;
};

std::optional<Clip> decode_ogg(std::span<const uint8_t> b) {
    VorbisHeap heap;  // outlives the decoder
    VorbisHeap::Use use(heap);
    const Decoder v = open_ogg(b);
    if (!v) return std::nullopt;
    Clip clip;
    OggReader(v.get()).read(clip.samples, [] { return false; });
    return clip;
}

}  // namespace

// The rest of a long OGG recording: its bytes, the decoder standing where it stopped, and the blocks the
// decoder holds.
class ClipStream {
  public:
    explicit ClipStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    ~ClipStream() {
        VorbisHeap::Use use(heap_);
        reader_.reset();
        decoder_.reset();
    }
    ClipStream(const ClipStream&) = delete;
    ClipStream& operator=(const ClipStream&) = delete;

    // Opens the recording; its length, or nothing when it is not one to stream.
    std::optional<int64_t> open() {
        VorbisHeap::Use use(heap_);
        decoder_ = open_ogg(bytes_);
        if (!decoder_) return std::nullopt;
        // The length from the last page's position, which the decoder keeps to as it reads the end.
        const unsigned frames = stb_vorbis_stream_length_in_samples(decoder_.get());
        if (frames == 0 || stb_vorbis_seek_start(decoder_.get()) == 0) return std::nullopt;
        reader_ = std::make_unique<OggReader>(decoder_.get());
        return Resampler::output_length(std::min<int64_t>(frames, reader_->max_frames()), reader_->rate());
    }
    // True once the recording has ended.
    bool decode_to(std::vector<int16_t>& out, int64_t n) {
        VorbisHeap::Use use(heap_);
        return reader_->read(out, [&] { return int64_t(out.size()) >= n; });
    }
    const std::vector<uint8_t>& bytes() const { return bytes_; }

  private:
    std::vector<uint8_t> bytes_;
    VorbisHeap heap_;
    Decoder decoder_{nullptr, stb_vorbis_close};
    std::unique_ptr<OggReader> reader_;
};

void Clip::decode_to(int64_t n) {
    if (!stream || int64_t(samples.size()) >= std::min(n, total)) return;
    if (stream->decode_to(samples, std::min(n, total)) || int64_t(samples.size()) >= total) {
        // Whatever the decoder made of the end, the recording is as long as it said.
        samples.resize(size_t(total));
        stream.reset();
    }
}

std::optional<Clip> open_clip(std::vector<uint8_t> bytes) {
    constexpr int64_t kStreamed = 2 * kSampleRate;  // shorter ones are decoded at once
    constexpr int64_t kFirst = kSampleRate / 2;
    if (!has_id(bytes, 0, "OggS")) return decode_clip(bytes);
    auto stream = std::make_shared<ClipStream>(std::move(bytes));
    const std::optional<int64_t> total = stream->open();
    if (!total || *total <= kStreamed) return decode_clip(stream->bytes());
    Clip clip;
    clip.total = *total;
    clip.samples.reserve(size_t(*total));
    clip.stream = std::move(stream);
    clip.decode_to(kFirst);
    return clip;
}

std::optional<Clip> decode_clip(std::span<const uint8_t> bytes) {
    if (has_id(bytes, 0, "OggS")) return decode_ogg(bytes);
    if (has_id(bytes, 0, "RIFF") && has_id(bytes, 8, "WAVE")) return decode_wav(bytes);
    return std::nullopt;
}

Clip make_tone(double seconds, double frequency) {
    constexpr double kAmplitude = 0.25;           // about -12 dBFS
    constexpr int64_t kFade = kSampleRate / 200;  // 5 ms
    const double s = std::isfinite(seconds) ? std::clamp(seconds, 0.0, double(kMaxSeconds)) : 0.0;
    const double f = std::isfinite(frequency) ? std::clamp(frequency, 0.0, kSampleRate / 2.0) : 0.0;
    const int64_t n = std::llround(s * kSampleRate);
    const int64_t fade = std::min(kFade, n / 2);
    Clip clip;
    clip.samples.resize(size_t(n));
    for (int64_t i = 0; i < n; ++i) {
        const int64_t edge = std::min(i, n - 1 - i);
        const double gain = edge < fade ? double(edge) / double(fade) : 1.0;
        const double phase = 2.0 * std::numbers::pi * f * double(i) / kSampleRate;
        clip.samples[size_t(i)] = to_int16(float(kAmplitude * gain * std::sin(phase)));
    }
    return clip;
}

}  // namespace tunas
