// A fresh GUID in the text form that names the run's working folder.
#pragma once

#include <optional>
#include <string>

namespace sfx {

// "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}", 38 characters, upper-case hex;
// nullopt when the system cannot generate one.
std::optional<std::u16string> NewGuidText();

}  // namespace sfx
