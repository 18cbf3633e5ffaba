/*
 * Builds both refusal messages in UTF-8, ending in the refused text.
 */
#include "handoff/hand_off_errors.h"

#include "package/text.h"

namespace sfx {

// The literal is split because a hex escape would swallow the following "be" as digits.
ParameterRefusedError::ParameterRefusedError(const std::u16string& parameter)
    : Error("Der Aufrufparameter kann nicht an das Setup \xC3\xBC" "bergeben werden: " + utf16ToUtf8(parameter)) {}

FolderRefusedError::FolderRefusedError(const std::u16string& folder)
    : Error("Der Arbeitsordner kann nicht an das Setup \xC3\xBC" "bergeben werden: " + utf16ToUtf8(folder)) {}

}  // namespace sfx
