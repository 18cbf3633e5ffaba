#include "handoff/forwarded_parameters.h"

namespace sfx {

namespace {

// The blank splits parameters; the rest start a command, redirect, escape
// or group when cmd.exe meets them outside double quotes. "%" is dealt
// with where the script's lines are written, since it acts inside quotes
// too; "!" does nothing, since the script runs without delayed expansion.
bool needsQuotes(char16_t c) {
    switch (c) {
        case u' ':
        case u'&':
        case u'|':
        case u'<':
        case u'>':
        case u'^':
        case u'(':
        case u')':
            return true;
        default:
            return false;
    }
}

}  // namespace

bool IsCarriableParameter(std::u16string_view parameter) {
    for (const char16_t c : parameter)
        if (c < u' ' || c == u'\x7f') return false;
    return true;
}

std::u16string QuotedParameter(std::u16string_view parameter) {
    bool quote = false;
    for (const char16_t c : parameter) quote = quote || needsQuotes(c);
    if (!quote) return std::u16string(parameter);
    auto body = parameter;
    while (!body.empty() && body.back() == u'\\') body.remove_suffix(1);
    std::u16string out;
    out.reserve(parameter.size() + 2);
    out.append(u"\"").append(body).append(u"\"").append(parameter.substr(body.size()));
    return out;
}

}  // namespace sfx
