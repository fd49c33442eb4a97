#pragma once

#include <string>

// The MD5 digest (RFC 1321) of text's bytes as 32 lower-case hexadecimal digits; it names
// cached files, it protects nothing.
std::string md5Hex(const std::string& text);
