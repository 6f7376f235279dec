#pragma once
// The damage ledger of one enemy: a twin of it, made when the ledger is made and connected to nothing, on
// which a card's effects act as far as they surely hit this enemy.

#include <memory>

#include "core/combat/enemy.h"

namespace quennor {

class DamagePreview {
public:
    explicit DamagePreview(EnemyRef enemy)
        : enemy(std::move(enemy)), copy(this->enemy ? this->enemy->copy() : nullptr) {}

    [[nodiscard]] int health_lost() const { return enemy && copy ? enemy->health() - copy->health() : 0; }

    EnemyRef enemy;
    std::unique_ptr<Enemy> copy;
};

}  // namespace quennor
