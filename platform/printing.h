#pragma once
// Printing a page on the desktop: a PNG of it handed to the system's printing (`lp`), or, with no
// printer, saved as a picture in the user's pictures folder (Tunas/ within it).

#include <cstdint>
#include <span>
#include <string>

namespace tunas {

struct PrintOutcome {
    bool printed = false;  // `lp` took it
    std::string saved;     // else the file it was saved as; empty when that failed too
    // What the app says about it, in its own language ("#" breaks the line).
    std::string words() const;
};

// Blocks until `lp` has taken the page or refused it, and the picture is saved if it refused: call it
// off the frame. Programs are found on PATH and given no shell.
PrintOutcome print_or_save(std::span<const uint8_t> png);

// `xdg-user-dir PICTURES`, else $HOME/Pictures; empty when neither is known.
std::string pictures_folder();

}  // namespace tunas
