#include "tools/sfxpack/console/argument_list.h"

#include <algorithm>

#include "tools/sfxpack/console/command_line.h"
#include "tools/sfxpack/console/text_lines.h"
#include "tools/sfxpack/console/usage_error.h"

namespace sfxpack {
namespace {

// Response files may name others; a file that names itself must not loop.
constexpr int kMaxResponseDepth = 8;

bool among(const std::vector<std::string_view>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

}  // namespace

std::vector<std::string> ResponseFileWords(const std::string& word) {
    std::vector<std::string> lines;
    try {
        lines = ReadTextLines(PathFromUtf8(std::string_view(word).substr(1)), "the response file");
    } catch (const std::exception& e) {
        throw UsageError{e.what()};
    }
    std::erase_if(lines, [](const std::string& line) { return line.empty(); });
    return lines;
}

ArgumentList::ArgumentList(std::vector<std::string> words, const OptionNames& names) {
    read(std::move(words), names, 0);
}

void ArgumentList::problem(std::string text) {
    if (!problem_) problem_ = std::move(text);
}

void ArgumentList::read(std::vector<std::string> words, const OptionNames& names, int depth) {
    for (std::size_t i = 0; i < words.size(); ++i) {
        std::string& word = words[i];
        if (optionsEnded_) {
            operands_.push_back(std::move(word));
        } else if (word == "--") {
            optionsEnded_ = true;
        } else if (word.size() > 1 && word[0] == '@') {
            if (depth == kMaxResponseDepth) {
                problem("the response file " + word.substr(1) + " lies " + std::to_string(depth) +
                        " response files deep; name fewer response files from response files");
                continue;
            }
            std::vector<std::string> lines;
            try {
                lines = ResponseFileWords(word);
            } catch (const UsageError& e) {
                problem(e.what());
                continue;
            }
            read(std::move(lines), names, depth + 1);
        } else if (word.size() > 1 && word[0] == '-') {
            const std::size_t equals = word.starts_with("--") ? word.find('=') : std::string::npos;
            const std::string name = word.substr(0, equals);
            if (among(names.valued, name)) {
                if (equals != std::string::npos) {
                    options_.push_back({name, word.substr(equals + 1)});
                } else if (i + 1 < words.size()) {
                    options_.push_back({name, std::move(words[++i])});
                } else {
                    problem(name + " needs a value");
                }
            } else if (among(names.flags, name)) {
                if (equals != std::string::npos) problem(name + " takes no value");
                else options_.push_back({name, std::nullopt});
            } else {
                problem("unknown option " + name + (equals == std::string::npos && word[1] != '-' && word.size() > 2
                                                        ? " (write long options with two dashes)"
                                                        : ""));
            }
        } else {
            operands_.push_back(std::move(word));
        }
    }
}

bool ArgumentList::flag(std::string_view name) const {
    return std::any_of(options_.begin(), options_.end(), [&](const Option& o) { return o.name == name; });
}

std::optional<std::string> ArgumentList::value(std::string_view name) const {
    std::vector<std::string> all = values(name);
    if (all.size() > 1) throw UsageError{std::string(name) + " given twice"};
    if (all.empty()) return std::nullopt;
    return std::move(all[0]);
}

std::vector<std::string> ArgumentList::values(std::string_view name) const {
    std::vector<std::string> all;
    for (const Option& o : options_)
        if (o.name == name && o.value) all.push_back(*o.value);
    return all;
}

const std::vector<std::string>& ArgumentList::operands(std::size_t count) const {
    if (problem_) throw UsageError{*problem_};
    if (operands_.size() != count) {
        std::string text = "wrong number of arguments";
        if (operands_.size() > count)
            text += " (one too many: \"" + operands_[count] + "\")";
        throw UsageError{text};
    }
    return operands_;
}

}  // namespace sfxpack
