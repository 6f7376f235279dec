#pragma once
// The process's one capture of recent log lines, which feedback reports will carry. Registering twice does
// nothing. The capture itself joins with the feedback reports; until then registering only marks the place.

namespace quennor {

class ReportLog {
public:
    // `register` is a keyword.
    static void register_();
    [[nodiscard]] static bool registered();
};

}  // namespace quennor
