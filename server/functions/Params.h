#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace gg::server {

// Readers of a function's parameter object. Each refuses a missing or mistyped field with
// an InvalidParameter error that names it, before anything is changed.
const nlohmann::json& RequireField(const nlohmann::json& params, const char* name);
std::string RequireString(const nlohmann::json& params, const char* name, size_t maxLength = 256);
bool RequireBool(const nlohmann::json& params, const char* name);
int RequireInt(const nlohmann::json& params, const char* name);
const nlohmann::json& RequireArray(const nlohmann::json& params, const char* name);
const nlohmann::json& RequireObject(const nlohmann::json& params, const char* name);

}  // namespace gg::server
