#pragma once
// The HTTPS form of the report transport: each post runs as a child node of the given parent, which polls
// it every frame and frees it when it ends. Certificate and host are always verified; only the trust store
// can be named (tests trust a throw-away CA that way).

#include <array>
#include <cstddef>
#include <string>

#include "core/feedback/report_transport.h"
#include "engine/node.h"
#include "engine/node_handle.h"

namespace quennor {

class ReportHttpTransport : public ReportTransport {
public:
    static constexpr std::size_t MAX_ANSWER_BYTES = 65536;
    static constexpr std::array<const char*, 2> HEADERS = {"Content-Type: application/json",
                                                           "User-Agent: Quennor-report"};

    // trust_store: a PEM file of CA certificates; empty: the system's.
    explicit ReportHttpTransport(engine::Node* parent, std::string trust_store = "");

    // Code 0 with an empty body when the address is not https, the parent is gone or not in the tree, or
    // the request fails (connection, certificate, time-out, redirect, an answer over MAX_ANSWER_BYTES).
    void post(const std::string& url, std::vector<std::uint8_t> body, double timeout_s, Done done) override;

    [[nodiscard]] const std::string& trust_store() const { return _trust_store; }

private:
    engine::NodeHandle<engine::Node> _parent;
    std::string _trust_store;
};

}  // namespace quennor
