#pragma once
// What the colouring book's screens share: the palette, the configuration lookup, launch parameters,
// window fitting, the tool groups and the book's pictures.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "content/colouring_book.h"
#include "kit/app_state.h"
#include "runtime/runtime.h"

namespace tunas::colouring {

inline constexpr int kFrameRate = 60;

// The book's small answers, soft and short; a stroke makes none.
inline constexpr const char* kPickSound = "colouring_pick";    // a crayon or the eraser chosen
inline constexpr const char* kFillSound = "colouring_fill";    // a fill
inline constexpr const char* kUndoSound = "colouring_undo";    // a step taken back
inline constexpr const char* kPrintSound = "colouring_print";  // the page goes to print

// Image files named by launch parameters come from outside: they are read as every such picture is
// (runtime/outside_picture.h: at most 8 MB, 4096 pixels a side, 4 million pixels, 12 MiB of pixel
// data), off the frame's thread. Whether one is still on its way to the page.
bool launch_pictures_on_their_way(Game& g);

// The fill bucket's modes, chosen by the "bucket_mode" setting or "mde=N": 0 is no bucket, 2 the grid
// fill after a pre-scan, 1 and 3 grid fills of the picture as it is, 4 the exact fill of the whole
// region under the press. Any other number is refused.
inline constexpr int kExactFill = 4;
inline constexpr int kBucketModes[] = {0, 1, 2, 3, kExactFill};
bool is_bucket_mode(int64_t mode);

// A configuration value. A missing key reads as 0 and as the empty text; so does, as a number, a text
// that is not one, plainly written (read_decimal; whole() takes no fraction).
struct ConfigValue {
    std::optional<std::string> text;
    double number() const;
    int64_t whole() const;
    std::string str() const { return text.value_or(""); }
};

// The configuration lookup; "printPage" is not a value but the request to print the window as it is.
ConfigValue config_value(Game& g, std::string_view key);

// The text after the first occurrence of `prefix` in `text`, if it occurs.
std::optional<std::string> extract_parameter(std::string_view text, std::string_view prefix);
// The same in launch parameter n (counted from 1), read only when there are at least n.
std::optional<std::string> launch_parameter(Game& g, int n, std::string_view prefix);

void start_device(Game& g);
// Moves or sizes the window: 0 to the top-left corner; 1 fit by aspect and centre; 2 to 4 only when
// the page size changed since the last fit (2 fill the page, 3 fit within the screen's size and
// centre, 4 as 3 in place).
void fit_window(Game& g, int mode);
int read_screen_mode(Game& g);
// The window size fitting a bw x bh page by the screen's aspect.
struct WindowSize {
    double w, h;
};
WindowSize fit_by_aspect(double bw, double bh, double gw, double gh);

// "PEN" (every pen and the eraser) or "BUCKET" (every swatch) shown or hidden.
void show_tools(Game& g, std::string_view which, int show);
// 1 shows the page's controls, 0 hides them all and leaves bucket mode.
void show_page_controls(Game& g, int flag);
void back_from_print(Game& g);

// Every pen, the eraser included.
std::vector<Entity*> all_pens(Game& g);
// Every pen not chosen goes home (`only_unchosen`), or every pen becomes not chosen and goes home.
void pens_home(Game& g, bool only_unchosen);

// Which square tiles of a large surface hold anything: the outline is laid again only over the tiles of
// it that a paint touched.
class Tiles {
  public:
    void reset(int width, int height, int tile = 32);
    void mark(Rect r);
    // Marks the tiles holding any pixel that is not fully clear.
    void mark_content(const Surface& s);
    bool used(int col, int row) const {
        return col >= 0 && row >= 0 && col < cols_ && row < rows_ &&
               used_[size_t(row) * size_t(cols_) + size_t(col)];
    }

  private:
    int size_ = 32, cols_ = 0, rows_ = 0;
    std::vector<uint8_t> used_;
};

// The pen (or the eraser) whose colour is nearest `colour` becomes the chosen one, already raised: the
// page shows which crayon draws, from its first frame and whenever the pens come back.
void raise_pen_of(Game& g, uint32_t colour);
// Every width button shows its number afresh.
void show_width_number(Game& g);
// The picture a paged button at `place` (0, 1 on the top row; 2, 3 below) shows on page `page`.
int paged_picture(int place, int page);

void register_startup_kinds(Game& g);
void register_chooser_kinds(Game& g);
void register_paper_kinds(Game& g);
void register_tool_kinds(Game& g);
void register_page_button_kinds(Game& g);
void register_bucket_kinds(Game& g);

// The book's pictures, made once from the files under pictures/colouring and pictures/ui.
namespace art {
const Picture& pens(Game& g);           // a frame per pen, pen i in colour i; origin top-left
const Picture& eraser(Game& g);         // origin top-left
const Picture& swatches(Game& g);       // a frame per pen; origin top-left
const Picture& level_button(Game& g);   // where a picture button can be pressed
const Picture& thumbnails(Game& g);     // one card per picture, same size and origin as level_button
const Picture& page(Game& g, int n);    // the outline of picture n, origin top-left; empty if none
const Picture& arrow(Game& g);          // frame 0 normal, 1 lit
const Picture& width_button(Game& g);   // frame 1 is drawn
const Picture& bucket_button(Game& g);  // frame 0 while scanning, 1 ready; origin top-left
const Picture& pen_button(Game& g);     // the bucket button in bucket mode
const Picture& underline(Game& g);      // the strip under a printed page; origin top-left
// A picture's card showing a painting of the page's size under its outline (page()); as level_button's
// origin. It reads only what it is given, so it may be made on another thread.
Picture painted_card(const Picture& outline, const Surface& painting);
const Font* font(Game& g);
}  // namespace art

// Shared text look of the page's numbers (the width and the bucket's percentage): centred on the point.
inline TextStyle number_style(Rgba colour) {
    TextStyle st;
    st.size = 34;
    st.halign = HAlign::centre;
    st.valign = VAlign::middle;
    st.colour = colour;
    return st;
}

}  // namespace tunas::colouring
