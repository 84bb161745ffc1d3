/*
 * Two positions drive the walk: at_ marks the current argument and following_ the first unconsumed
 * one, so keep() copies exactly that span.
 */
#include "engine/OptionReader.h"

#include <utility>

namespace eng {

OptionReader::OptionReader(std::vector<std::string> args) : args_(std::move(args)) {}

bool OptionReader::next() {
    if (following_ >= args_.size()) return false;
    at_ = following_++;
    name_ = args_[at_];
    inlineValue_.reset();
    if (name_.starts_with("--")) {
        if (auto eq = name_.find('='); eq != std::string::npos) {
            // Only the first '=' splits: "--a=b=c" gives "--a" and "b=c", and "--a=" an empty
            // value.
            inlineValue_ = name_.substr(eq + 1);
            name_.resize(eq);
        }
    }
    return true;
}

bool OptionReader::value(std::string& out) {
    if (inlineValue_) {
        out = *inlineValue_;
        return true;
    }
    if (following_ >= args_.size()) return false;
    out = args_[following_++];
    return true;
}

void OptionReader::keep() {
    for (std::size_t i = at_; i < following_; ++i) rest_.push_back(args_[i]);
}

}  // namespace eng
