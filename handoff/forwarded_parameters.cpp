#include "handoff/forwarded_parameters.h"

namespace sfx {

namespace {

constexpr std::u16string_view kFolderSwitch = u"/D=";

}  // namespace

bool IsCarriableParameter(std::u16string_view parameter) {
    for (const char16_t c : parameter)
        if (c < u' ' || c == u'\x7f' || c == u'"') return false;
    return true;
}

// "%" is dealt with where the script's lines are written, since it acts
// inside quotes too; "!" does nothing, since the script runs without
// delayed expansion.
bool CmdActsOn(char16_t c) {
    switch (c) {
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

std::u16string QuotedParameter(std::u16string_view parameter) {
    bool quote = false;
    for (const char16_t c : parameter) quote = quote || c == u' ' || CmdActsOn(c);
    if (!quote) return std::u16string(parameter);
    auto body = parameter;
    while (!body.empty() && body.back() == u'\\') body.remove_suffix(1);
    std::u16string out;
    out.reserve(parameter.size() + 2);
    out.append(u"\"").append(body).append(u"\"").append(parameter.substr(body.size()));
    return out;
}

bool IsFolderSwitch(const std::vector<std::u16string>& parameters, std::size_t index) {
    return index + 1 == parameters.size() && parameters[index].starts_with(kFolderSwitch);
}

}  // namespace sfx
