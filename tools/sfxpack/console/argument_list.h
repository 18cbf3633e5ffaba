// A command's words after its name, read as the GNU and Microsoft tools
// read theirs: "@FILE" stands for the words in FILE (one a line, so that
// a build system's long lists need not fit in one command line), "--"
// ends the options, and "--option=value" is the same as "--option value".
// Whatever is wrong with the words is kept until it is asked for, so that
// a command can first learn whether it is to answer in JSON.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sfxpack {

// The words of the response file that `word` ("@FILE") names, blank lines
// left out. Raises UsageError when it cannot be read.
std::vector<std::string> ResponseFileWords(const std::string& word);

struct OptionNames {
    std::vector<std::string_view> flags;   // take no value
    std::vector<std::string_view> valued;  // take the next word (or "=value")
};

class ArgumentList {
public:
    ArgumentList(std::vector<std::string> words, const OptionNames& names);

    // Whether the flag was given (any number of times).
    bool flag(std::string_view name) const;
    // The option's value; raises UsageError when it is given twice.
    std::optional<std::string> value(std::string_view name) const;
    // Every value of an option that may be given more than once, in order.
    std::vector<std::string> values(std::string_view name) const;
    // The words that are no options; raises the first thing wrong with the
    // words, or UsageError unless there are exactly `count`.
    const std::vector<std::string>& operands(std::size_t count) const;

private:
    struct Option {
        std::string name;
        std::optional<std::string> value;
    };
    void read(std::vector<std::string> words, const OptionNames& names, int depth);
    void problem(std::string text);

    std::vector<Option> options_;
    std::vector<std::string> operands_;
    std::optional<std::string> problem_;
    bool optionsEnded_ = false;
};

}  // namespace sfxpack
