#pragma once
// A list of ids without repeats, in the order of first addition, with membership tests in constant time so
// that filling it from a long file stays linear. Used for the profile's lists.

#include <string>
#include <unordered_set>
#include <vector>

namespace quennor {

class IdList {
public:
    // False when the id was already there.
    bool add(const std::string& id);
    [[nodiscard]] bool contains(const std::string& id) const { return _index.contains(id); }
    [[nodiscard]] const std::vector<std::string>& items() const { return _items; }
    [[nodiscard]] bool empty() const { return _items.empty(); }
    void clear();

private:
    std::vector<std::string> _items;
    std::unordered_set<std::string> _index;
};

}  // namespace quennor
