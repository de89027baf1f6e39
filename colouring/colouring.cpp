#include "colouring/colouring.h"

#include "colouring/book.h"
#include "colouring/keep.h"
#include "colouring/undo.h"

namespace tunas {

void register_colouring_kinds(Game& g) {
    colouring::register_startup_kinds(g);
    colouring::register_chooser_kinds(g);
    colouring::register_paper_kinds(g);
    colouring::register_tool_kinds(g);
    colouring::register_page_button_kinds(g);
    colouring::register_bucket_kinds(g);
    colouring::register_undo_kinds(g);
    colouring::register_keep_kinds(g);
}

}  // namespace tunas
