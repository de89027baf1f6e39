#include "app/app.h"

#include "ads/ads.h"
#include "ads/links.h"
#include "app/screens.h"
#include "cards/cards.h"
#include "colouring/colouring.h"
#include "kit/app_state.h"
#include "kit/art.h"
#include "quiz/quiz.h"
#include "quiz/reward.h"
#include "shell/buttons.h"
#include "songs/songs.h"
#include "writing/writing.h"

namespace tunas {

void install_app(Game& game) {
    game.set_vars(std::make_unique<AppState>());
    game.set_message_font(kLatinFont);
    register_nav_buttons(game);
    register_card_kinds(game);
    register_quiz_kinds(game);
    register_reward_kinds(game);
    register_writing_kinds(game);
    register_song_kinds(game);
    register_colouring_kinds(game);
    register_ad_kinds(game);
    register_link_kinds(game);
    add_screens(game);
}

}  // namespace tunas

namespace tunas {

void open_advert_link(Game& game, const std::string& address) {
    open_outside(game, address);
}

}  // namespace tunas
