#include "Params.h"

#include "base/ApiError.h"

#include <limits>

namespace gg::server {

const nlohmann::json& RequireField(const nlohmann::json& params, const char* name) {
    const auto it = params.find(name);
    if (it == params.end()) {
        throw InvalidParameter(std::string("the parameter \"") + name + "\" is missing");
    }
    return *it;
}

std::string RequireString(const nlohmann::json& params, const char* name, size_t maxLength) {
    const auto& value = RequireField(params, name);
    if (!value.is_string()) {
        throw InvalidParameter(std::string("the parameter \"") + name + "\" must be a text");
    }
    auto text = value.get<std::string>();
    if (text.size() > maxLength) {
        throw InvalidParameter(std::string("the parameter \"") + name + "\" is too long");
    }
    return text;
}

bool RequireBool(const nlohmann::json& params, const char* name) {
    const auto& value = RequireField(params, name);
    if (!value.is_boolean()) {
        throw InvalidParameter(std::string("the parameter \"") + name + "\" must be true or false");
    }
    return value.get<bool>();
}

int RequireInt(const nlohmann::json& params, const char* name) {
    const auto& value = RequireField(params, name);
    const auto fail = [&] {
        return InvalidParameter(std::string("the parameter \"") + name +
                                "\" must be a whole number of 32 bits");
    };
    if (value.is_number_unsigned()) {
        if (value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max())) {
            throw fail();
        }
        return static_cast<int>(value.get<uint64_t>());
    }
    if (!value.is_number_integer()) throw fail();
    const auto number = value.get<int64_t>();
    if (number < std::numeric_limits<int>::min() || number > std::numeric_limits<int>::max()) {
        throw fail();
    }
    return static_cast<int>(number);
}

const nlohmann::json& RequireArray(const nlohmann::json& params, const char* name) {
    const auto& value = RequireField(params, name);
    if (!value.is_array()) {
        throw InvalidParameter(std::string("the parameter \"") + name + "\" must be an array");
    }
    return value;
}

const nlohmann::json& RequireObject(const nlohmann::json& params, const char* name) {
    const auto& value = RequireField(params, name);
    if (!value.is_object()) {
        throw InvalidParameter(std::string("the parameter \"") + name + "\" must be an object");
    }
    return value;
}

}  // namespace gg::server
