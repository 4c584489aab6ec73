#pragma once
// The hub's backend calls: one typed parameter record of the catalogue per call
// (backend/CloudFunctions.h), sent through the menus' backend.
#include <nlohmann/json.hpp>

#include "client/net/BackendCalls.h"
#include "client/net/CloudFunctions.h"

namespace gg {

template <class Params>
void CallHubFunction(const Params& params, BackendCalls::Result ok, BackendCalls::Failure fail) {
    BackendCalls::Current().ExecuteCloudFunction(
        Params::kName, nlohmann::json::parse(CloudParameter(params).dump()), std::move(ok),
        std::move(fail));
}

}  // namespace gg
