/*
 * Plays the part of an ad network inside the engine, with timed fills, a full-screen video with
 * countdown and skip, and a banner. Get creates the service object on first need, and Update then
 * drives everything from accumulated frame time. Each Update answers the due requests first, then
 * advances the video; finished, failed and skipped videos all go through EndVideo. Callers hand
 * over a weak guard, and their callbacks are dropped once it has expired. Banner requests are
 * numbered so that a late fill can be recognised as stale.
 */
#include "game/ads/StandInAdService.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <utility>

#include "game/ads/AdsConfig.h"
#include "client/settings/SaveManager.h"
#include "client/ui/UiParts.h"
#include "engine/Canvas.h"
#include "engine/Engine.h"
#include "engine/GameObject.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "engine/Time.h"

namespace gg {

namespace {
constexpr float kWidth = 1920, kHeight = 1080;
}

StandInAdService* StandInAdService::Find() {
    eng::Engine* engine = eng::Engine::TryCurrent();
    if (!engine) return nullptr;
    // An object already being destroyed counts as absent, so Get builds a fresh one.
    eng::GameObject* o = engine->FirstInstance(kObjectName);
    return o && !o->isDestroying() ? o->GetComponent<StandInAdService>() : nullptr;
}

StandInAdService& StandInAdService::Get() {
    if (StandInAdService* s = Find()) return *s;
    eng::Engine& engine = eng::Engine::Current();
    eng::GameObject* o = ui::MakeCanvas(engine, kObjectName, 1000);
    auto* service = o->AddComponent<StandInAdService>();
    // Registered under the name that Find looks up; with a different name Get would not find this
    // object again.
    engine.KeepFirstInstance(o, kObjectName);
    return *service;
}

bool StandInAdService::English() const {
    // Without a SaveManager this is false, which selects the TW texts.
    return SaveManager::Instance && SaveManager::Instance->state.IsEnglish();
}

void StandInAdService::RequestFill(Guard guard, std::function<void(bool)> done) {
    // The due time is fixed here: asked at clock 10 with loadSeconds 1, it is due at 11 even if
    // the setting changes meanwhile.
    pending_.push_back(
        {std::move(guard), clock_ + AdsConfig::Current().loadSeconds, std::move(done)});
}

void StandInAdService::Update(float) {
    const float dt = engine().time().unscaledDeltaTime;
    clock_ += dt;

    // Fills that are due, in the order they were asked for. A callback may ask
    // again; that request waits for its own load.
    std::vector<Pending> due;
    // Due entries are moved out before any callback runs, because a callback that calls
    // RequestFill grows pending_ and would invalidate the iterator.
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small tolerance absorbs rounding in the summed frame times.
        if (it->due <= clock_ + 1e-6) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    const bool filled = !AdsConfig::Current().neverFill;
    for (Pending& p : due) {
        if (!p.guard.expired() && p.done) p.done(filled);
    }

    if (!playing_) return;
    playTime_ += dt;
    const AdsConfig& config = AdsConfig::Current();
    // Tested before the normal end, so a long frame that jumps past both points still fails. With
    // videoSeconds 5 the failure comes at 2.5 s.
    if (config.failPlayback && playTime_ >= config.videoSeconds / 2) {
        EndVideo(ArvexShowResult::Failed);
        return;
    }
    if (playTime_ >= config.videoSeconds) {
        EndVideo(ArvexShowResult::Finished);
        return;
    }
    if (countdown_) {
        char line[160];
        // Rounded up, so 4.2 s left shows 5, and the last second shows 1 rather than 0.
        const int left = static_cast<int>(std::ceil(videoTimeLeft()));
        const std::string& format = config.Texts(English()).countdown;
        std::snprintf(line, sizeof line, "%d", left);
        std::string text = format;
        const auto at = text.find("%d");
        // The number is inserted by text replacement, so the configured string is never used as a
        // printf format.
        if (at != std::string::npos) text.replace(at, 2, line);
        countdown_->text = text;
    }
    if (skip_ && skipAvailable() && !skip_->activeSelf()) skip_->SetActive(true);
}

float StandInAdService::videoTimeLeft() const {
    if (!playing_) return 0;
    const float left = AdsConfig::Current().videoSeconds - playTime_;
    return left > 0 ? left : 0;
}

bool StandInAdService::skipAvailable() const {
    return playing_ && playTime_ >= AdsConfig::Current().skipAfterSeconds;
}

bool StandInAdService::PlayVideo(Guard guard, VideoCallbacks callbacks) {
    // A second video is refused, not queued; its callbacks are never called.
    if (playing_) return false;
    playing_ = true;
    playTime_ = 0;
    videoGuard_ = std::move(guard);
    callbacks_ = std::move(callbacks);
    BuildVideoPanel();
    if (!videoGuard_.expired() && callbacks_.onOpening) callbacks_.onOpening();
    return true;
}

void StandInAdService::SkipVideo() {
    if (!skipAvailable()) return;
    EndVideo(ArvexShowResult::Skipped);
}

void StandInAdService::EndVideo(ArvexShowResult result) {
    // All playback state is cleared before the callbacks run, so a callback may start the next
    // video without this method overwriting it.
    playing_ = false;
    if (video_) engine().Destroy(video_.get());
    video_ = nullptr;
    skip_ = nullptr;
    countdown_ = nullptr;
    VideoCallbacks callbacks = std::move(callbacks_);
    callbacks_ = {};
    const Guard guard = videoGuard_;
    videoGuard_.reset();
    if (guard.expired()) return;
    if (result == ArvexShowResult::Finished && callbacks.onRewardEarned) callbacks.onRewardEarned();
    // The guard is checked again because the reward callback may have destroyed its owner. The
    // reward comes before the finish report.
    if (!guard.expired() && callbacks.onFinished) callbacks.onFinished(result);
}

void StandInAdService::BuildVideoPanel() {
    eng::Engine& e = engine();
    const AdsTexts& texts = AdsConfig::Current().Texts(English());
    // A backdrop over the whole screen that takes every pointer event.
    eng::GameObject* panel =
        ui::MakeFullPanel(e, kVideoName, &transform(), "", eng::Color{0.05f, 0.05f, 0.08f, 0.96f});
    video_ = panel;
    ui::MakeText(e, "AdTitle", &panel->transform(), texts.title, {0, 120}, {1400, 120}, 64);
    countdown_ =
        ui::MakeText(e, kCountdownName, &panel->transform(), "", {0, -40}, {1400, 100}, 48);
    eng::Button* skip = ui::MakeButton(e, kSkipName, &panel->transform(), "", "", {760, 440},
                                       {280, 110}, [this] { SkipVideo(); });
    ui::MakeText(e, "AdSkipLabel", &skip->transform(), texts.skip, {0, 0}, {260, 100}, 44);
    skip_ = &skip->gameObject();
    // With a skip delay of 0 the button shows from the start; otherwise Update reveals it when the
    // delay has passed.
    skip_->SetActive(AdsConfig::Current().skipAfterSeconds <= 0);
}

void StandInAdService::ShowBanner(Guard guard, std::function<void(bool)> loaded) {
    bannerWanted_ = true;
    // Show, hide, show gives the numbers 1, 2, 3: the fill of request 1 no longer matches and is
    // ignored, and only request 3 builds the banner.
    const long long request = ++bannerRequest_;
    RequestFill(guard, [this, request, loaded = std::move(loaded)](bool filled) {
        // A hide (or a newer request) since then wins.
        if (request != bannerRequest_ || !bannerWanted_) return;
        if (filled) BuildBanner();
        if (loaded) loaded(filled);
    });
}

void StandInAdService::BuildBanner() {
    // A repeated request keeps the banner already up; its loaded callback is still called.
    if (banner_) return;
    const float h = AdsConfig::Current().bannerHeight;
    // For height 90 the centre is at -540 + 45 = -495, which puts the lower edge on the bottom of
    // the canvas.
    eng::GameObject* b =
        ui::MakeImage(engine(), kBannerName, &transform(), "", {0, -kHeight / 2 + h / 2},
                      {kWidth * 0.6f, h}, eng::Color{0.92f, 0.92f, 0.85f, 1});
    ui::MakeText(engine(), "AdBannerText", &b->transform(),
                 AdsConfig::Current().Texts(English()).banner, {0, 0}, {kWidth * 0.6f, h},
                 h * 0.45f);
    // The banner takes the clicks that land on it, so nothing under it reacts.
    banner_ = b;
}

void StandInAdService::HideBanner() {
    bannerWanted_ = false;
    // Makes any fill still on its way stale, so it cannot bring the banner back.
    ++bannerRequest_;
    if (banner_) engine().Destroy(banner_.get());
    banner_ = nullptr;
}

bool StandInAdService::bannerShown() const {
    return static_cast<bool>(banner_);
}

void StandInAdService::OnDestroy() {
    // Requests still waiting are dropped without an answer.
    pending_.clear();
    playing_ = false;
}

}  // namespace gg
