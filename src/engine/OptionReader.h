#pragma once
// Walks a program's arguments as options: "--name value" or "--name=value", and words and
// single-dash options as they are. Each part of the program reads the options it knows and
// keeps the others for the next reader, so the desktop host, the level run and the backdrop
// view each take theirs from one command line, the same way.
//
//   OptionReader r(args);
//   while (r.next()) {
//       if (r.name() != "--theme") { r.keep(); continue; }
//       std::string v;
//       if (!r.value(v)) ...  // none given
//       ...
//   }
//   args = r.rest();

#include <charconv>
#include <cstddef>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

namespace eng {

class OptionReader {
  public:
    explicit OptionReader(std::vector<std::string> args);

    // Moves to the next argument; false when none is left.
    bool next();
    // The option's name: a "--" argument up to any '=', any other argument whole.
    const std::string& name() const { return name_; }
    // The argument as given.
    const std::string& argument() const { return args_[at_]; }
    // A value was written after '='.
    bool hasInlineValue() const { return inlineValue_.has_value(); }
    // The option's value into `out`: what follows '=', else the next argument (which next()
    // then passes over); false when neither is there.
    bool value(std::string& out);
    // Leaves the current argument for another reader (a value taken with it stays too).
    void keep();
    // The arguments kept, in their order.
    const std::vector<std::string>& rest() const { return rest_; }

  private:
    std::vector<std::string> args_;
    std::vector<std::string> rest_;
    std::size_t at_ = 0;
    std::size_t following_ = 0;  // the argument next() moves to
    std::string name_;
    std::optional<std::string> inlineValue_;
};

// A whole number that is all of `text` (no sign for unsigned types, no spaces).
template <class T>
bool readWholeNumber(const std::string& text, T& out) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace eng
