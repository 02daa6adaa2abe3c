// Runs a piece of a test with the permissions of an ordinary user. Permission checks (read-only
// files and folders) do not apply to root, and test machines often run as root; there the piece
// runs in a forked child that first drops to the "nobody" user (uid/gid 65534).
#pragma once

#include <functional>
#include <optional>

namespace quandle::test {

// The result of `body` run without root rights; nullopt when rights could not be dropped (the
// caller skips the test). Files the body touches must be reachable by "nobody"; make media
// fixtures before the call, since what a forked child makes or caches dies with it.
std::optional<bool> RunUnprivileged(const std::function<bool()>& body);

}  // namespace quandle::test
