#pragma once
// Reading the fields of a content descriptor (a JSON object) with a fallback for each
// field that is missing or of another type, so a descriptor with a gap or a typo still
// builds its object with defaults instead of failing.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/Vector3.h"

namespace eng::descriptor {

// The object under `key`, or an empty object.
inline const nlohmann::json& Obj(const nlohmann::json& j, const char* key) {
    static const nlohmann::json empty = nlohmann::json::object();
    const auto it = j.find(key);
    return (it != j.end() && it->is_object()) ? *it : empty;
}

inline std::string Str(const nlohmann::json& j, const char* key, const std::string& fallback = {}) {
    const auto it = j.find(key);
    return (it != j.end() && it->is_string()) ? it->get<std::string>() : fallback;
}

inline float Num(const nlohmann::json& j, const char* key, float fallback) {
    const auto it = j.find(key);
    return (it != j.end() && it->is_number()) ? it->get<float>() : fallback;
}

// An array of three numbers; anything else gives the fallback.
inline Vector3 Vec(const nlohmann::json& j, const char* key, Vector3 fallback) {
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array() || it->size() != 3) return fallback;
    for (const auto& v : *it) {
        if (!v.is_number()) return fallback;
    }
    return Vector3{(*it)[0].get<float>(), (*it)[1].get<float>(), (*it)[2].get<float>()};
}

// The texts of an array under `key` (other entries skipped); empty when there is none.
inline std::vector<std::string> Strings(const nlohmann::json& j, const char* key) {
    std::vector<std::string> out;
    const auto it = j.find(key);
    if (it == j.end() || !it->is_array()) return out;
    for (const auto& v : *it) {
        if (v.is_string()) out.push_back(v.get<std::string>());
    }
    return out;
}

}  // namespace eng::descriptor
