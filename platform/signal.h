#pragma once
// Typed observer connections. Handlers run synchronously in connection order. A handler may connect,
// disconnect (itself or others) and emit again while an emission runs: an emission calls the handlers that
// were connected when it began and are still connected when their turn comes.
//
// A connection ends when either end is destroyed: destroying the Signal ends all of its connections, and a
// connection made on behalf of a ConnectionOwner ends when that owner is destroyed.

#include <cstddef>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace quennor {

namespace detail {
struct SlotState {
    bool connected = true;
    bool one_shot = false;
};
}  // namespace detail

// A handle to one connection; copying it refers to the same connection.
class Connection {
public:
    Connection() = default;
    explicit Connection(std::weak_ptr<detail::SlotState> state) : _state(std::move(state)) {}

    void disconnect() {
        if (auto state = _state.lock()) {
            state->connected = false;
        }
    }
    [[nodiscard]] bool connected() const {
        auto state = _state.lock();
        return state && state->connected;
    }

private:
    std::weak_ptr<detail::SlotState> _state;
};

// Holds connections made on an object's behalf and ends them when the object goes.
class ConnectionOwner {
public:
    ConnectionOwner() = default;
    ConnectionOwner(const ConnectionOwner&) = delete;
    ConnectionOwner& operator=(const ConnectionOwner&) = delete;
    virtual ~ConnectionOwner() { disconnect_all(); }

    void track(Connection connection) {
        // Forget ended connections now and then so the list does not grow without bound.
        if (_connections.size() >= 16 && _connections.size() % 16 == 0) {
            std::erase_if(_connections, [](const Connection& c) { return !c.connected(); });
        }
        _connections.push_back(std::move(connection));
    }
    void disconnect_all() {
        for (auto& connection : _connections) {
            connection.disconnect();
        }
        _connections.clear();
    }

private:
    std::vector<Connection> _connections;
};

enum class ConnectFlags { NONE = 0, ONE_SHOT = 1 };

template <typename... Args>
class Signal {
public:
    using Handler = std::function<void(Args...)>;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;
    ~Signal() { disconnect_all(); }

    Connection connect(Handler handler, ConnectFlags flags = ConnectFlags::NONE) {
        auto slot = std::make_shared<Slot>();
        slot->state = std::make_shared<detail::SlotState>();
        slot->state->one_shot = flags == ConnectFlags::ONE_SHOT;
        slot->handler = std::move(handler);
        _slots.push_back(slot);
        return Connection(slot->state);
    }
    // The connection ends when `owner` is destroyed.
    Connection connect(ConnectionOwner& owner, Handler handler, ConnectFlags flags = ConnectFlags::NONE) {
        Connection connection = connect(std::move(handler), flags);
        owner.track(connection);
        return connection;
    }

    void emit(Args... args) {
        prune();
        // A snapshot keeps the handlers alive even when a handler destroys this signal.
        std::vector<std::shared_ptr<Slot>> snapshot = _slots;
        for (const auto& slot : snapshot) {
            if (!slot->state->connected) {
                continue;
            }
            if (slot->state->one_shot) {
                slot->state->connected = false;
            }
            slot->handler(args...);
        }
    }
    void operator()(Args... args) { emit(args...); }

    [[nodiscard]] std::size_t connection_count() const {
        std::size_t count = 0;
        for (const auto& slot : _slots) {
            count += slot->state->connected ? 1 : 0;
        }
        return count;
    }
    void disconnect_all() {
        for (auto& slot : _slots) {
            slot->state->connected = false;
        }
        _slots.clear();
    }

private:
    struct Slot {
        std::shared_ptr<detail::SlotState> state;
        Handler handler;
    };
    void prune() {
        std::erase_if(_slots, [](const std::shared_ptr<Slot>& slot) { return !slot->state->connected; });
    }

    std::vector<std::shared_ptr<Slot>> _slots;
};

}  // namespace quennor
