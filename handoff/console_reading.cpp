/*
 * Exempts plain ASCII and unelevated runs first, then compares every console setting with the
 * script's code page.
 */
#include "handoff/console_reading.h"

#include <algorithm>

#include "handoff/setup_script.h"

namespace sfx {

bool FolderFormReadsAsWritten(std::u16string_view folderForm, bool elevated, unsigned writtenIn,
                              std::span<const unsigned> consoleCodePages) {
    if (IsPlainAscii(folderForm) || !elevated) return true;
    // An empty list passes too; with 850 written, {0, 850} passes and {850, 932} fails.
    return std::all_of(consoleCodePages.begin(), consoleCodePages.end(),
                       [writtenIn](unsigned codePage) { return codePage == 0 || codePage == writtenIn; });
}

}  // namespace sfx
