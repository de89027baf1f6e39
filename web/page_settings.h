#pragma once
// The browser page's configuration and launch parameters, read from the page address and from an
// optional page script object. Both are data only: nothing here is ever run, and an entry that does not
// fit the rules below is dropped.
//
//   index.html?p1=mde=2&p2=p=back.png     launch parameters by position (p1 .. p16); missing ones in
//                                         between are empty texts
//   index.html?param=mde=2&param=p=x.png  without any pN, each `param` is the next launch parameter
//   index.html?cfg.bucket_mode=2          configuration key "bucket_mode" with value "2"
//   index.html?seed=42                    the same as cfg.seed=42: the same draws on every load
//   index.html?bare=1                     without the app's shipped settings (assets/settings.conf)
//   window.TUNAS_CONFIG = {bucket_mode: 2}  configuration from the page; the address overrides it
//
// Keys are 1 to 64 characters of letters, digits, '_', '-' and '.'; values are at most 2048
// characters; at most 64 configuration entries and 16 launch parameters are kept. When a key or a
// position is given twice, the last one wins.

#include <string>
#include <vector>

#include "runtime/services.h"

namespace tunas::web {

struct PageEntry {
    std::string key;
    std::string value;
};

// `query` are the page address's query pairs, decoded, in order; `page_config` the entries of
// window.TUNAS_CONFIG.
Settings settings_from_page(const std::vector<PageEntry>& query, const std::vector<PageEntry>& page_config);

// Whether the page address asks for the app without its shipped settings (`bare=1`; the last one wins).
bool page_is_bare(const std::vector<PageEntry>& query);

}  // namespace tunas::web
