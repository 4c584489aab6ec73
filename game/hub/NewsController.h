#pragma once
// One news item of the hub: a cell of the news list, or the pop-up dialog
// ("UI/NewsDialog") that opens for an item the player has not seen yet. Both
// show the item's title, text and date in the chosen language, its picture
// when it has one (a PNG or JPEG file in Base64, decoded in the game at 50
// pixels per unit), and a receive button while its reward waits, or the
// received mark once it was taken.
#include <string>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Vector2.h"
#include "game/hub/HubRecords.h"

namespace eng {
class Engine;
}

namespace gg {

class SelectController;

class NewsController : public eng::Component {
public:
    static constexpr float kPicturePixelsPerUnit = 50;

    TitleNewsData titleNewsData;
    eng::Ref<eng::Text> titleText, descritopnText, dateText;
    eng::Ref<eng::Button> receiveBtn, closeBtn;
    eng::Ref<eng::GameObject> newsDialog;  // the dialog to close (pop-ups only)
    eng::Ref<eng::GameObject> receivedText;
    eng::Ref<eng::Image> newsImg;
    eng::Ref<SelectController> selectController;

    void Awake() override;
    // Shows the item; the hub takes its reward.
    void SetNews(const TitleNewsData& item, SelectController* hub);
    void Update(float dt) override;
    // The close button: destroys the dialog.
    void CloseDialog();
    // The receive button: asks the hub for the reward, once, and closes the dialog.
    void ReceiveReward();
    void OnCloned(const eng::CloneMap& map) override;

    // The sprite path of an item's picture after decoding it into the assets;
    // empty (and the reason logged) when the text is not a Base64 PNG or JPEG.
    static std::string PictureSprite(eng::Engine& engine, const std::string& imgString);

    // Registers the template factory of "UI/NewsDialog".
    static void RegisterTemplate(eng::Engine& engine);

private:
    void ShowTexts();
    bool asked_ = false;
    eng::Vector2 pictureBox_{};  // the picture's place as the panel laid it out
};

}  // namespace gg
