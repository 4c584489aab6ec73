#pragma once
// Reading a cloud function's result into a record: the result is either the
// JSON value itself or a text holding it.
#include <exception>
#include <string>

#include <nlohmann/json.hpp>

#include "client/net/BackendService.h"
#include "model/JsonRecord.h"
#include "model/JsonText.h"

namespace gg {

// false (error set, out unchanged) when the result is not the record's JSON.
template <typename Record>
bool ReadResult(const CloudFunctionResult& result, Record& out, std::string& error) {
    nlohmann::json value;
    if (result.value.is_string()) {
        value = ParseJsonOrDiscarded(result.value.get<std::string>());
        if (value.is_discarded()) {
            error = "the result is not a JSON document";
            return false;
        }
    } else {
        value = nlohmann::json(result.value);
    }
    if (!value.is_object()) {
        error = "the result is not a JSON object";
        return false;
    }
    Record record;
    try {
        ReadJsonRecord(value, record);
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
    out = std::move(record);
    return true;
}

}  // namespace gg
