#pragma once

// Facts about the running process that the layers above need. Any thread.

namespace platform {

// The process runs with the super-user's rights (effective user id 0).
bool RunsAsRoot();

} // namespace platform
