/*
 * Cuts an executable's path down to a short title, working on views until the single copy.
 */
#include "app/logic/application_title.h"

namespace sfx {

std::u16string ApplicationTitle(std::u16string_view exePath, LowerCaseUnit lowerCase) {
    const auto slash = exePath.find_last_of(u"\\/:");
    std::u16string_view name = slash == std::u16string_view::npos ? exePath : exePath.substr(slash + 1);
    name = name.substr(0, name.find(u'.'));
    std::u16string title(name);
    // Starting at 1 also lets an empty title pass.
    for (std::size_t i = 1; i < title.size(); ++i) title[i] = lowerCase(title[i]);
    return title;
}

}  // namespace sfx
