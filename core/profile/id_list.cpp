/*
 * A set insert decides whether an id is new; only then the vector grows.
 */
#include "core/profile/id_list.h"

namespace quennor {

bool IdList::add(const std::string& id) {
    if (!_index.insert(id).second) {
        return false;
    }
    _items.push_back(id);
    return true;
}

void IdList::clear() {
    _items.clear();
    _index.clear();
}

}  // namespace quennor
