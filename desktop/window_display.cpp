#include "desktop/window_display.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/letterbox.h"

namespace tunas::desktop {

namespace {

struct SdlDeleter {
    void operator()(SDL_Renderer* r) const { SDL_DestroyRenderer(r); }
    void operator()(SDL_Texture* t) const { SDL_DestroyTexture(t); }
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
template <class T>
using SdlPtr = std::unique_ptr<T, SdlDeleter>;

std::string lower(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

SDL_Rect sdl_rect(const PixelRect& r) {
    return {r.x, r.y, r.w, r.h};
}

// The frame as an SDL surface over its own pixels (no copy). It is copied as it is, not blended: its
// colours are premultiplied already, and copying is the faster blit.
SdlPtr<SDL_Surface> wrap(const Surface& frame) {
    SdlPtr<SDL_Surface> s(
        SDL_CreateRGBSurfaceWithFormatFrom(const_cast<Pixel*>(frame.data()), frame.width(), frame.height(),
                                           32, frame.width() * int(sizeof(Pixel)), SDL_PIXELFORMAT_RGBA32));
    if (s) SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
    return s;
}

// The GL_RENDERER string of the renderer's context, when it is an OpenGL one.
std::string gl_renderer_name(const SDL_RendererInfo& info) {
    if (std::string_view(info.name).substr(0, 6) != "opengl" || !SDL_GL_GetCurrentContext()) return {};
    using GetString = const GLubyte*(APIENTRY*)(GLenum);
    const auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const GLubyte* s = get ? get(GL_RENDERER) : nullptr;
    return s ? reinterpret_cast<const char*>(s) : "";
}

class RendererDisplay : public WindowDisplay {
  public:
    explicit RendererDisplay(SdlPtr<SDL_Renderer> renderer) : renderer_(std::move(renderer)) { reset(); }
    bool ready() const { return texture_ != nullptr; }

    bool reset() override {
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                         kScreenWidth, kScreenHeight));
        // The frame is opaque; blending it would only cost time.
        if (texture_) SDL_SetTextureBlendMode(texture_.get(), SDL_BLENDMODE_NONE);
        return ready();
    }

    void show(const Surface& frame, const std::vector<PixelRect>& changes, bool whole) override {
        if (frame.width() != kScreenWidth || frame.height() != kScreenHeight) return;
        const int pitch = kScreenWidth * int(sizeof(Pixel));
        if (whole) {
            SDL_UpdateTexture(texture_.get(), nullptr, frame.data(), pitch);
        } else {
            for (const PixelRect& r : changes) {
                const SDL_Rect part = sdl_rect(r);
                SDL_UpdateTexture(texture_.get(), &part,
                                  frame.data() + size_t(r.y) * kScreenWidth + size_t(r.x), pitch);
            }
        }
        show_again();
    }

    void show_again() override {
        SDL_SetRenderDrawColor(renderer_.get(), 0, 0, 0, 255);
        SDL_RenderClear(renderer_.get());
        int dw = 0, dh = 0;
        drawable_size(dw, dh);
        const Letterbox box = fit_screen(dw, dh);
        const SDL_Rect dst{box.x, box.y, box.w, box.h};
        SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, &dst);
        if (over_) over_();
        SDL_RenderPresent(renderer_.get());
    }

    void drawable_size(int& w, int& h) const override { SDL_GetRendererOutputSize(renderer_.get(), &w, &h); }
    const char* name() const override { return "renderer"; }
    SDL_Renderer* renderer() const override { return renderer_.get(); }

  private:
    SdlPtr<SDL_Renderer> renderer_;
    SdlPtr<SDL_Texture> texture_;
};

class SurfaceDisplay : public WindowDisplay {
  public:
    explicit SurfaceDisplay(SDL_Window* window) : window_(window) {}
    ~SurfaceDisplay() override { settle(); }
    bool ready() const { return SDL_GetWindowSurface(window_) != nullptr; }

    // The window's surface is fresh memory, which the system hands over page by page as it is first
    // written: milliseconds for a whole window. It is painted black on another thread meanwhile, while
    // the app makes its first frame, instead of in the first showing.
    void prepare() {
        SDL_Surface* out = SDL_GetWindowSurface(window_);
        if (!out || out->format->BytesPerPixel != 4) return;
        const Uint32 black = SDL_MapRGB(out->format, 0, 0, 0);
        try {
            preparing_ = std::thread(
                [rows = static_cast<Uint8*>(out->pixels), pitch = out->pitch, w = out->w, h = out->h, black] {
                    for (int y = 0; y < h; ++y)
                        std::fill_n(reinterpret_cast<Uint32*>(rows + size_t(y) * pitch), w, black);
                });
        } catch (const std::system_error&) {
            // No thread to be had: the first showing pays for the pages itself.
        }
    }

    void show(const Surface& frame, const std::vector<PixelRect>& changes, bool whole) override {
        settle();
        SDL_Surface* out = SDL_GetWindowSurface(window_);  // made again by SDL when the window is resized
        SdlPtr<SDL_Surface> src = wrap(frame);
        if (!out || !src) return;
        const Letterbox box = fit_screen(out->w, out->h);
        SDL_Rect dst{box.x, box.y, box.w, box.h};
        if (box.w == frame.width() && box.h == frame.height()) {
            if (whole) return show_whole_at_size(*src, *out, dst);
            std::vector<SDL_Rect> sent;
            for (const PixelRect& r : changes) {
                SDL_Rect part = sdl_rect(r), to{box.x + r.x, box.y + r.y, r.w, r.h};
                SDL_BlitSurface(src.get(), &part, out, &to);
                sent.push_back({box.x + r.x, box.y + r.y, r.w, r.h});
            }
            SDL_UpdateWindowSurfaceRects(window_, sent.data(), int(sent.size()));
            return;
        }
        show_scaled(*src, frame, *out, dst, changes, whole);
    }

    // The window's surface still holds the frame, letterbox and all.
    void show_again() override {
        settle();
        SDL_UpdateWindowSurface(window_);
    }

    void drawable_size(int& w, int& h) const override {
        settle();
        const SDL_Surface* out = SDL_GetWindowSurface(window_);
        w = out ? out->w : 0;
        h = out ? out->h : 0;
    }
    const char* name() const override { return "window"; }

  private:
    // Every use of the window's surface waits for the painting: SDL may make the surface again.
    void settle() const {
        if (preparing_.joinable()) preparing_.join();
    }

    void show_whole_at_size(SDL_Surface& src, SDL_Surface& out, SDL_Rect dst) {
        SDL_FillRect(&out, nullptr, SDL_MapRGB(out.format, 0, 0, 0));
        SDL_BlitSurface(&src, nullptr, &out, &dst);
        SDL_UpdateWindowSurface(window_);
    }

    // A window of another size: the changed parts go into a copy of the frame in the window's own
    // format, which is then scaled smoothly into the letterbox.
    void show_scaled(SDL_Surface& src, const Surface& frame, SDL_Surface& out, SDL_Rect dst,
                     const std::vector<PixelRect>& changes, bool whole) {
        if (!staging_ || staging_->format->format != out.format->format) {
            staging_.reset(
                SDL_CreateRGBSurfaceWithFormat(0, frame.width(), frame.height(), 32, out.format->format));
            whole = true;
        }
        if (!staging_) return;
        if (whole) {
            SDL_BlitSurface(&src, nullptr, staging_.get(), nullptr);
            SDL_FillRect(&out, nullptr, SDL_MapRGB(out.format, 0, 0, 0));
        } else {
            for (const PixelRect& r : changes) {
                SDL_Rect part = sdl_rect(r), to = part;
                SDL_BlitSurface(&src, &part, staging_.get(), &to);
            }
        }
        if (SDL_SoftStretchLinear(staging_.get(), nullptr, &out, &dst) != 0)
            SDL_BlitScaled(staging_.get(), nullptr, &out, &dst);
        if (whole) {
            SDL_UpdateWindowSurface(window_);
        } else {
            SDL_UpdateWindowSurfaceRects(window_, &dst, 1);
        }
    }

    SDL_Window* window_;
    SdlPtr<SDL_Surface> staging_;
    mutable std::thread preparing_;
};

std::unique_ptr<WindowDisplay> surface_display(SDL_Window* window) {
    // Without this hint SDL may put a renderer of its own behind the window surface.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    auto d = std::make_unique<SurfaceDisplay>(window);
    if (!d->ready()) return nullptr;
    d->prepare();
    return d;
}

std::unique_ptr<WindowDisplay> renderer_display(SdlPtr<SDL_Renderer> r) {
    if (!r) return nullptr;
    auto d = std::make_unique<RendererDisplay>(std::move(r));
    return d->ready() ? std::move(d) : nullptr;
}

// Linux lists every GPU its kernel drives under /dev/dri. With none there, any OpenGL is a software
// rasteriser, and finding that out by making a GL context would cost a tenth of a second at start and
// tens of megabytes that are never given back.
bool no_gpu_device() {
#if defined(__linux__) && !defined(__ANDROID__)
    std::error_code ec;
    return !std::filesystem::exists("/dev/dri", ec);
#else
    return false;
#endif
}

}  // namespace

PresentChoice present_choice(const std::optional<std::string>& setting) {
    if (setting == "renderer") return PresentChoice::renderer;
    if (setting == "window") return PresentChoice::window;
    return PresentChoice::automatic;
}

bool is_software_rasteriser(std::string_view renderer_name, uint32_t renderer_flags,
                            std::string_view gl_renderer) {
    if ((renderer_flags & SDL_RENDERER_SOFTWARE) || renderer_name == "software") return true;
    const std::string gl = lower(gl_renderer);
    static constexpr std::array<std::string_view, 5> kSoftware{"llvmpipe", "softpipe", "swrast",
                                                               "software rasterizer", "swiftshader"};
    return std::any_of(kSoftware.begin(), kSoftware.end(),
                       [&](std::string_view s) { return gl.find(s) != std::string::npos; });
}

std::unique_ptr<WindowDisplay> WindowDisplay::open(SDL_Window* window, PresentChoice choice) {
    if (choice == PresentChoice::window) {
        if (auto d = surface_display(window)) return d;
        return renderer_display(SdlPtr<SDL_Renderer>(SDL_CreateRenderer(window, -1, 0)));
    }
    if (choice == PresentChoice::automatic && no_gpu_device())
        if (auto d = surface_display(window)) return d;
    // No vsync: the frame pacer paces the app, and some drivers report vsync without keeping it.
    SdlPtr<SDL_Renderer> r(SDL_CreateRenderer(window, -1, 0));
    if (r && choice == PresentChoice::automatic) {
        SDL_RendererInfo info{};
        SDL_GetRendererInfo(r.get(), &info);
        if (is_software_rasteriser(info.name, info.flags, gl_renderer_name(info))) {
            r.reset();
            if (auto d = surface_display(window)) return d;
            r.reset(SDL_CreateRenderer(window, -1, 0));
        }
    }
    if (!r) r.reset(SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE));
    return renderer_display(std::move(r));
}

}  // namespace tunas::desktop
