#pragma once
// The app-wide variables: one struct that lives for the whole run and keeps its values across screens.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "content/colouring_book.h"
#include "runtime/runtime.h"

namespace tunas {

// The pulse counters of the learning cards, in order; a card's counter is one of these.
inline constexpr std::array<std::string_view, 29> kPulseCounterNames = {
    "time_ba", "time_bo", "time_bu", "time_ca", "time_ce", "time_ci", "time_co", "time_cu",
    "time_da", "time_de", "time_di", "time_do", "time_du", "time_fa", "time_fe", "time_fi",
    "time_fo", "time_fu", "time_ga", "time_ge", "time_gi", "time_go", "time_gu", "time_ha",
    "time_he", "time_hi", "time_ho", "time_hu", "time_ja"};

struct AppState : AppVars {
    int pilihform = 0;  // category whose quiz was entered last, 1..9; 0 none
    std::array<int, kPulseCounterNames.size()> pulse{};
    int time = 0;  // ticks of the quiz controller or the counting sequence on the current screen
    int nomorjawab = 0;
    int jawabbenar = 0;
    int waktu = 0;
    uint32_t colour = 0;  // writing practice: colour number of new strokes
    int width = 6;
    int hal = 1;
    std::string BANNER_ID;                  // the banner ad unit id, kept by the banner entities (ads/)
    int64_t interstitial_shown_frame = -1;  // when the app last asked for a full-screen advert; -1 never

    // The colouring book. Set by its start-up screens each time they open; see colouring/.
    double Gobw = 0, Gobh = 0;  // page size the window was last fitted to; 0 fits again
    int Gtgpage = 0;            // page of the picture choice, within the turns either way
    int Glog = 0;               // debug keys; always 0 in the app
    int GOP_android = 0, GOP_html5 = 1, GOP_CC = 1, GOP_printing = 0;
    double GOP_rw = 1, GOP_rh = 1;  // screen units to window pixels
    int Gfgap = 0;                  // fill grid spacing; below 1 the page has no bucket
    int Gborder_L = 40, Gborder_R = 1240, Gborder_U = 10, Gborder_D = 620;
    int Gconfig_bucket = 0, Gconfig_parameter = 0;
    uint32_t Gpenc = 0;  // colour number of pens, eraser and fills
    int Gpenwb = 14, Gpenw = 14, Gpensno = colouring::kPenCount;
    int Gbucket = 0, Gcanplay = 1;
    uint32_t Geraser_color = 0xffffff;
    std::array<uint32_t, colouring::kPenCount> Gpens{};
    int Gtgdraw = 0, Gdrawno = 0;
    int Gpap = 0;  // the paper layer's surface; 0 none yet

    std::optional<double> get(std::string_view name) const override;
    bool set(std::string_view name, double value) override;
    std::vector<std::string> names() const override;
    std::optional<std::string> get_text(std::string_view name) const override;
    bool set_text(std::string_view name, std::string value) override;

    int* pulse_counter(std::string_view name);
};

inline AppState& state(Game& g) {
    return g.vars<AppState>();
}

}  // namespace tunas
