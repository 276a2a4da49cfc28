#pragma once
// Base64 (RFC 4648, with padding) for binary chunks inside scene documents.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace workbench {

std::string encodeBase64(const std::vector<std::uint8_t>& data);
// Nothing for text that is not padded base64.
std::optional<std::vector<std::uint8_t>> decodeBase64(const std::string& text);

} // namespace workbench
