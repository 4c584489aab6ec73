/*
 * Fills a news item into a cell or a pop-up dialog: texts, reward button, received mark and
 * picture. SetNews must come first, since it stores the item and the hub that the later calls work
 * from; Update then keeps the texts in the chosen language. A tap on the receive button goes
 * through ReceiveReward to the hub, which talks to the backend. Pictures arrive as Base64 text and
 * are turned into sprites of the asset store, where a second use finds them again.
 */
#include "game/hub/NewsController.h"

#include <algorithm>
#include <cstdio>
#include <functional>

#include "client/settings/Settings.h"
#include "client/ui/SoundsController.h"
#include "client/ui/UiParts.h"
#include "engine/Assets.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Picture.h"
#include "engine/RectTransform.h"
#include "game/hub/SelectController.h"

namespace gg {

void NewsController::Awake() {
    // Both listeners capture this Ref and test it at the click, so neither relies on a raw pointer
    // kept from Awake.
    eng::Ref<NewsController> self(this);
    if (eng::Button* b = closeBtn.get()) {
        b->onClick.AddListener([self] {
            if (NewsController* n = self.get()) n->CloseDialog();
        });
    }
    if (eng::Button* b = receiveBtn.get()) {
        b->onClick.AddListener([self] {
            if (NewsController* n = self.get()) n->ReceiveReward();
        });
    }
}

void NewsController::SetNews(const TitleNewsData& item, SelectController* hub) {
    titleNewsData = item;
    selectController = hub;
    // A component that is given another item may ask for a reward again.
    asked_ = false;
    const JsonBodyData& body = titleNewsData.Body;
    // Without a settings store the item and the hub are kept, but the button, the mark and the
    // picture are left as they are.
    if (SaveManager* store = SettingsStoreOf(gameObject()); !store) return;
    ShowTexts();
    // The button follows the reward first and the received flag after it. An item with a "Coin"
    // reward that was already taken has its button switched on here and off again below, while the
    // mark stays on.
    if (eng::Button* b = receiveBtn.get()) b->gameObject().SetActive(!body.reward.type.empty());
    if (eng::GameObject* mark = receivedText.get()) mark->SetActive(body.isReceived);
    if (body.isReceived) {
        if (eng::Button* b = receiveBtn.get()) b->gameObject().SetActive(false);
    }
    if (eng::Image* img = newsImg.get(); img && !body.imgString.empty()) {
        const std::string sprite = PictureSprite(engine(), body.imgString);
        if (!sprite.empty()) {
            img->sprite = sprite;
            // The template gives the picture a clear colour, so the sprite would stay invisible
            // without this white.
            img->color = eng::Color::white();
            img->preserveAspect = true;
            // The picture keeps its proportions inside the place the panel has for it.
            const eng::Picture* picture = engine().assets().GetPicture(sprite);
            if (eng::RectTransform* rect = img->gameObject().rectTransform(); rect && picture) {
                // Kept from the first picture on, because sizeDelta is overwritten below.
                // Measuring again for a second picture would fit it into the shrunken size of the
                // first.
                if (pictureBox_.x <= 0) pictureBox_ = rect->sizeDelta;
                // The smaller of the two ratios makes both sides fit. A picture of 840 x 360 in a
                // place of 420 x 360 gives 0.5 and 1, so the scale is 0.5 and the picture is shown
                // at 420 x 180.
                const float scale = std::min(pictureBox_.x / static_cast<float>(picture->width),
                                             pictureBox_.y / static_cast<float>(picture->height));
                rect->sizeDelta = {static_cast<float>(picture->width) * scale,
                                   static_cast<float>(picture->height) * scale};
            }
        }
    }
}

void NewsController::Update(float /*dt*/) {
    ShowTexts();
}

void NewsController::ShowTexts() {
    const JsonBodyData& body = titleNewsData.Body;
    const bool en = SettingsWantEnglish(SettingsStoreOf(gameObject()));
    if (eng::Text* t = titleText.get()) t->text = en ? body.titleEN : body.titleTW;
    if (eng::Text* t = descritopnText.get()) t->text = en ? body.descriptionEN : body.descriptionTW;
    if (eng::Text* t = dateText.get()) t->text = body.startTime;
}

// A list cell has no newsDialog, so there just the click sounds; in the pop-up newsDialog is the
// canvas root.
void NewsController::CloseDialog() {
    SoundsController::Click();
    if (eng::GameObject* d = newsDialog.get()) engine().Destroy(d);
}

void NewsController::ReceiveReward() {
    if (asked_) return;  // a second tap before the answer sends nothing
    SelectController* hub = selectController.get();
    if (!hub) {
        eng::Debug::Log("NewsController.ReceiveReward : no hub for news " + titleNewsData.NewsId);
        return;
    }
    // Set after the hub is found, so a tap without a hub doesn't use up the one request.
    asked_ = true;
    hub->GetActivityReward(titleNewsData.Body.reward, titleNewsData.NewsId);
    if (eng::GameObject* d = newsDialog.get()) engine().Destroy(d);
}

std::string NewsController::PictureSprite(eng::Engine& engine, const std::string& imgString) {
    // One sprite per distinct picture text: the same picture shown again is decoded once.
    const std::size_t hash = std::hash<std::string>{}(imgString);
    // 16 hexadecimal digits and the closing zero take 17 of the 32 characters.
    char key[32];
    std::snprintf(key, sizeof key, "%016zx", hash);
    const std::string path = std::string("News/Picture/") + key;
    // Looked up before the size check and the decoding, so a known picture costs no more than the
    // hash of its text.
    if (engine.assets().GetPicture(path)) return path;
    // Base64 writes 3 bytes as 4 characters, and the extra 4 leave room for a last incomplete
    // group. A limit of 3000 bytes would allow 4004 characters. Checking the text length first
    // avoids decoding an oversized picture.
    if (imgString.size() > eng::kMaxPictureFileBytes / 3 * 4 + 4) {
        eng::Debug::Log("NewsController : the news picture is too large (" +
                        std::to_string(imgString.size()) + " characters of Base64)");
        return "";
    }
    const auto file = eng::DecodeBase64(imgString);
    if (!file) {
        eng::Debug::Log("NewsController : the news picture is not Base64 text");
        return "";
    }
    std::string why;
    auto picture = eng::PictureForHost(*file, why);
    if (!picture) {
        eng::Debug::Log("NewsController : the news picture is not an image: " + why);
        return "";
    }
    // Must be set before the picture is moved into the assets below. At 50 pixels per unit, 100
    // pixels are 2 units.
    picture->pixelsPerUnit = kPicturePixelsPerUnit;
    picture->pivot = {0.5f, 0.5f};
    engine.assets().AddPicture(path, std::move(*picture));
    return path;
}

// Points the copy's references at its own parts instead of those of the template. The item and the
// hub are not remapped, because SetNews supplies them for each copy.
void NewsController::OnCloned(const eng::CloneMap& map) {
    titleText = map.Remap(titleText);
    descritopnText = map.Remap(descritopnText);
    dateText = map.Remap(dateText);
    receiveBtn = map.Remap(receiveBtn);
    closeBtn = map.Remap(closeBtn);
    newsDialog = map.Remap(newsDialog);
    receivedText = map.Remap(receivedText);
    newsImg = map.Remap(newsImg);
}

void NewsController::RegisterTemplate(eng::Engine& engine) {
    engine.assets().RegisterTemplate(
        SelectController::kNewsDialogAsset,
        [](eng::Engine& e, const eng::TemplateDescriptor&) -> eng::GameObject* {
            eng::GameObject* root = ui::MakeCanvas(e, "NewsDialog", 90);
            eng::GameObject* shade =
                ui::MakeFullPanel(e, "newsShade", &root->transform(), "UI/Shade");
            eng::GameObject* box = ui::MakeImage(e, "newsBox", &shade->transform(), "UI/DialogBox",
                                                 {0, 0}, {1400, 820});
            eng::Text* title =
                ui::MakeText(e, "newsTitle", &box->transform(), "", {0, 320}, {1300, 90}, 52);
            eng::Text* date =
                ui::MakeText(e, "newsDate", &box->transform(), "", {0, 250}, {600, 56}, 40);
            // Starts without a sprite and fully transparent, so an item without a picture shows no
            // blank rectangle.
            eng::GameObject* picture = ui::MakeImage(e, "newsImg", &box->transform(), "",
                                                     {-420, 20}, {420, 360}, eng::Color::clear());
            eng::Text* description = ui::MakeText(e, "newsDescription", &box->transform(), "",
                                                  {200, 20}, {860, 380}, 40);
            // Button and received mark share one place, as SetNews never leaves both visible for
            // an item.
            eng::Button* receive =
                ui::MakeButton(e, "newsDialogReceiveBtn", &box->transform(), "UI/Button",
                               "news.receive", {-240, -320}, {380, 130}, nullptr);
            eng::Text* received =
                ui::MakeLanguageText(e, "newsDialogReceived", &box->transform(), "news.received",
                                     {-240, -320}, {380, 130}, 40);
            eng::Button* close = ui::MakeButton(e, "newsCloseBtn", &box->transform(), "UI/Button",
                                                "common.confirm", {240, -320}, {380, 130}, nullptr);
            auto* news = root->AddComponent<NewsController>();
            news->titleText = title;
            news->dateText = date;
            news->descritopnText = description;
            news->newsImg = picture->GetComponent<eng::Image>();
            news->receiveBtn = receive;
            news->receivedText = &received->gameObject();
            news->closeBtn = close;
            // Marks this instance as a pop-up: CloseDialog and ReceiveReward destroy the object
            // held here.
            news->newsDialog = root;
            return root;
        });
}

}  // namespace gg
