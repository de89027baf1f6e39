#include "headless/contact_sheet.h"

#include "headless/headless_app.h"
#include "kit/art.h"

namespace tunas {

namespace {
constexpr int kTileW = 320, kTileH = 180, kLabelH = 30, kGap = 12, kColumns = 8;
}

std::vector<std::string> screen_names(const std::string& assets_folder) {
    std::vector<std::string> names;
    HeadlessApp probe(assets_folder);
    for (const ScreenDef& s : probe.game().screens()) names.push_back(s.name);
    return names;
}

namespace {
// The app a few frames after it opened on `screen`.
void open_on(HeadlessApp& app, const std::string& screen) {
    app.start(screen);
    app.frames(3);
}
}  // namespace

Surface screen_as_opened(const std::string& assets_folder, const std::string& screen) {
    HeadlessApp app(assets_folder);
    open_on(app, screen);
    return app.game().frame();
}

Surface contact_sheet(const std::string& assets_folder, const std::vector<std::string>& wanted) {
    const std::vector<std::string> names = wanted.empty() ? screen_names(assets_folder) : wanted;
    const int rows = (int(names.size()) + kColumns - 1) / kColumns;
    Surface sheet(kGap + kColumns * (kTileW + kGap), kGap + rows * (kTileH + kLabelH + kGap),
                  premultiply({236, 239, 241, 255}));
    Canvas c(sheet);
    for (size_t i = 0; i < names.size(); ++i) {
        HeadlessApp app(assets_folder);
        open_on(app, names[i]);
        const double x = kGap + double(i % kColumns) * (kTileW + kGap);
        const double y = kGap + double(i / kColumns) * (kTileH + kLabelH + kGap);
        const Picture shot = Picture::single(app.game().frame());
        c.draw_picture(shot, 0, {x, y}, {double(kTileW) / shot.width(), double(kTileH) / shot.height()});
        if (const Font* f = app.game().font(kLatinFont)) {
            TextStyle st;
            st.size = 20;
            st.halign = HAlign::centre;
            st.colour = {55, 71, 79, 255};
            c.draw_text(*f, names[i], {x + kTileW / 2.0, y + kTileH + 3}, st);
        }
    }
    return sheet;
}

}  // namespace tunas
