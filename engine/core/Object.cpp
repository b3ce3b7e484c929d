#include "engine/core/Object.h"

#include <vector>

namespace engine {
namespace {

// One slot per live object. A slot's generation moves on when its object is destroyed, so old handles
// stop matching; a freed slot is reused with the newer generation.
struct HandleTable {
    std::vector<std::uint32_t> generations{0}; // slot 0 is never used: a default Handle is empty
    std::vector<std::uint32_t> freeSlots;

    Handle Allocate() {
        if (!freeSlots.empty()) {
            std::uint32_t index = freeSlots.back();
            freeSlots.pop_back();
            return {index, generations[index]};
        }
        generations.push_back(1);
        return {static_cast<std::uint32_t>(generations.size() - 1), 1};
    }
};

HandleTable& Table() {
    static HandleTable table;
    return table;
}

} // namespace

Object::Object() : handle(Table().Allocate()) {}

Object::~Object() {
    HandleTable& table = Table();
    if (table.generations[handle.index] == handle.generation) ++table.generations[handle.index];
    table.freeSlots.push_back(handle.index);
}

bool Object::IsAlive() const {
    return IsAlive(handle);
}

bool Object::IsAlive(Handle h) {
    const auto& generations = Table().generations;
    return h.index != 0 && h.index < generations.size() && generations[h.index] == h.generation;
}

void Object::Invalidate() {
    HandleTable& table = Table();
    if (table.generations[handle.index] == handle.generation) ++table.generations[handle.index];
}

} // namespace engine
