#include "app/logic/application_title.h"

namespace sfx {

namespace {

// ASCII and the Latin-1 letters; file names of setup packages need no more.
char16_t toLower(char16_t c) {
    if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 32);
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 32);
    return c;
}

}  // namespace

std::u16string ApplicationTitle(std::u16string_view exePath) {
    const auto slash = exePath.find_last_of(u"\\/:");
    std::u16string_view name = slash == std::u16string_view::npos ? exePath : exePath.substr(slash + 1);
    name = name.substr(0, name.find(u'.'));
    std::u16string title(name);
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = toLower(title[i]);
    return title;
}

}  // namespace sfx
