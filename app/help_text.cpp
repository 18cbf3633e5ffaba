/*
 * Joins a fixed table of lines into the usage text; nine lines take eight line feeds, none at
 * either end.
 */
#include "app/help_text.h"

#include <array>

namespace sfx {

std::u16string HelpText() {
    // The last two literals form one entry. A size larger than the list would leave null pointers.
    static constexpr std::array<const char16_t*, 9> kLines = {
        u"Aufrufparameter Horalith.App Installation",
        u"(bitte \"als Administrator\" starten)",
        u"",
        u"/?",
        u"ruft diese Meldung auf",
        u"",
        u"/silent",
        u"führt das Update ohne Benutzerinteraktion aus",
        u"Wenn die Datei \"silent.bat\" im Programmverzeichnis existiert, wird diese beim Ende der Installation "
        u"ausgeführt.",
    };
    std::u16string text;
    for (std::size_t i = 0; i < kLines.size(); ++i) {
        if (i > 0) text += u'\n';  // a line feed only: the dialog shows it as a line break
        text += kLines[i];
    }
    return text;
}

}  // namespace sfx
