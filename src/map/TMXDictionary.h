#pragma once
// A small text-keyed dictionary that keeps its keys in the order they were set. Setting an
// existing key drops the old entry and appends the new one, so the last entry is always
// the one set last. Maps hold a handful of entries, so lookups are linear.

#include <string>
#include <utility>
#include <vector>

template <class V>
class TMXDictionary {
  public:
    using Entry = std::pair<std::string, V>;

    void set(const std::string& key, V value) {
        erase(key);
        entries_.emplace_back(key, std::move(value));
    }
    void erase(const std::string& key) {
        for (auto it = entries_.begin(); it != entries_.end(); ++it) {
            if (it->first == key) {
                entries_.erase(it);
                return;
            }
        }
    }
    // nullptr when the key is not there.
    const V* find(const std::string& key) const {
        for (const Entry& e : entries_)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    bool contains(const std::string& key) const { return find(key) != nullptr; }
    // nullptr when empty.
    const V* last() const { return entries_.empty() ? nullptr : &entries_.back().second; }

    void clear() { entries_.clear(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    typename std::vector<Entry>::const_iterator begin() const { return entries_.begin(); }
    typename std::vector<Entry>::const_iterator end() const { return entries_.end(); }

  private:
    std::vector<Entry> entries_;
};
