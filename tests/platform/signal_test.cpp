/*
 * Checks how signals treat handlers that change things while an emission runs: connecting,
 * disconnecting, emitting again or destroying the signal. A Connection is a handle that can
 * outlive its signal, and a ConnectionOwner ends the connections made with it when it is
 * destroyed. Handlers here capture locals by reference, so those locals are declared first.
 */
#include "platform/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace quennor {
namespace {

TEST(SignalTest, HandlersRunInConnectionOrderAndOneShotsOnce) {
    Signal<int> changed;
    std::string order;
    changed.connect([&](int v) { order += "a" + std::to_string(v); });
    changed.connect([&](int v) { order += "b" + std::to_string(v); }, ConnectFlags::ONE_SHOT);
    changed.connect([&](int v) { order += "c" + std::to_string(v); });
    changed.emit(1);
    changed.emit(2);
    EXPECT_EQ(order, "a1b1c1a2c2");
    EXPECT_EQ(changed.connection_count(), 2u);
}

TEST(SignalTest, ConnectAndDisconnectDuringAnEmission) {
    Signal<> fired;
    std::string order;
    // Declared before the first handler, which captures it, and filled in only after that handler
    // is connected.
    Connection second;
    fired.connect([&] {
        order += "1";
        second.disconnect();                          // a later handler dropped mid-emission does not run
        fired.connect([&] { order += "new"; });       // a handler added mid-emission waits for the next one
    });
    second = fired.connect([&] { order += "2"; });
    fired.emit();
    EXPECT_EQ(order, "1");
    order.clear();
    // Runs the handler added by the first emission, and adds one more that has to wait in turn.
    fired.emit();
    EXPECT_EQ(order, "1new");
}

TEST(SignalTest, HandlerMayReEmitAndDisconnectItself) {
    Signal<int> countdown;
    std::vector<int> seen;
    Connection self;
    self = countdown.connect([&](int n) {
        seen.push_back(n);
        if (n > 0) {
            // The emissions nest, 3 down to 0, so the disconnect happens while three outer ones
            // are still running.
            countdown.emit(n - 1);
        } else {
            self.disconnect();
        }
    });
    countdown.emit(3);
    EXPECT_EQ(seen, (std::vector<int>{3, 2, 1, 0}));
    EXPECT_FALSE(self.connected());
    countdown.emit(5);
    EXPECT_EQ(seen.size(), 4u);
}

TEST(SignalTest, ConnectionEndsWithEitherEnd) {
    int calls = 0;
    Signal<> fired;
    {
        ConnectionOwner listener;
        fired.connect(listener, [&] { ++calls; });
        fired.emit();
    }
    fired.emit();
    EXPECT_EQ(calls, 1);

    Connection connection;
    {
        Signal<> short_lived;
        connection = short_lived.connect([&] { ++calls; });
        EXPECT_TRUE(connection.connected());
    }
    EXPECT_FALSE(connection.connected());
    connection.disconnect();  // harmless once the signal is gone
}

TEST(SignalTest, HandlerMayDestroyTheSignal) {
    auto owned = std::make_unique<Signal<>>();
    int calls = 0;
    owned->connect([&] {
        ++calls;
        // Destroys the signal from inside its own emit, so emit can't rely on the signal's members
        // once the handler returns.
        owned.reset();
    });
    owned->connect([&] { ++calls; });  // already disconnected by the destruction: must not run
    owned->emit();
    EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace quennor
