#pragma once

#include <string_view>

namespace omrin::test {

/// Connects from a local address of the test's choosing, such as "127.0.0.2", sends the text and closes.
/// False when any step fails.
bool send_from(const char* source_address, unsigned short port, std::string_view text);

/// Whether the system's thread handle names the calling thread, asking the system.
bool is_calling_thread(void* handle);

} // namespace omrin::test
