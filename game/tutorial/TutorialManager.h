#pragma once
// The closing scene "TutorialScene": reports the finished tutorial to the
// backend ("makeCompleteTutorial" with what was skipped), opens the chest with
// the diamonds and goes on to the hub. A failed report shows the backend's
// message and stays.
#include <nlohmann/json.hpp>

#include "client/net/BackendError.h"
#include "client/net/BackendService.h"
#include "engine/Component.h"
#include "engine/Image.h"
#include "engine/Text.h"

namespace gg {

class TutorialManager : public eng::Component {
public:
    eng::Ref<eng::Image> chestImage;
    eng::Ref<eng::GameObject> chestGroup;
    eng::Ref<eng::GameObject> reward;
    eng::Ref<eng::Image> diamonds;
    eng::Ref<eng::Text> diamondsText;

    void Start() override;
    void MakeGrantItemsToUser();
    void OnMakeGrantItemsToUserSuccess(const CloudFunctionResult& result);
    void OnMakeGrantItemsToUserError(const BackendError& error);

private:
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace gg
