#pragma once
// How frames reach the desktop window. Where SDL's renderer runs on a GPU, frames go up as a texture
// (only the changed rectangles) and the GPU scales them. Where that renderer would itself be the CPU (a
// software rasteriser such as Mesa's llvmpipe, common on machines and virtual displays with no GPU),
// scaling and composing a texture 60 times a second costs far more than the app's own frame, so frames
// go straight into the window's own surface and only the changed rectangles are sent to the display.
// The setting "present" forces either: "renderer" or "window" (anything else chooses by itself).

#include <SDL.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/frame_output.h"

namespace tunas::desktop {

enum class PresentChoice { automatic, renderer, window };
PresentChoice present_choice(const std::optional<std::string>& setting);

// Whether a renderer draws with the CPU: SDL's own software renderer, or an OpenGL one whose driver is a
// software rasteriser (its GL_RENDERER string, empty when there is none).
bool is_software_rasteriser(std::string_view renderer_name, uint32_t renderer_flags,
                            std::string_view gl_renderer);

class WindowDisplay : public Display {
  public:
    // The display for a window as chosen; nullptr (with SDL's error set) when neither path works.
    static std::unique_ptr<WindowDisplay> open(SDL_Window* window, PresentChoice choice);

    // Puts the frame last shown on the window again, as it was, without taking it anew.
    virtual void show_again() = 0;
    // The window's size in pixels, which mouse positions are scaled to on high-density displays.
    virtual void drawable_size(int& w, int& h) const = 0;
    // The renderer lost its textures; true when it could make them again.
    virtual bool reset() { return true; }
    virtual const char* name() const = 0;
    // SDL's renderer, when frames go through one.
    virtual SDL_Renderer* renderer() const { return nullptr; }
    // Something the renderer draws over each frame before showing it.
    void draw_over(std::function<void()> over) { over_ = std::move(over); }

  protected:
    std::function<void()> over_;
};

}  // namespace tunas::desktop
