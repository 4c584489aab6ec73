#pragma once
// The asset registry: asset paths ("Effect/Fire", "Card/Character/Horse",
// "Sound/RockClick", "Music/Battle1") to descriptors loaded from JSON files under
// content/, and to template factories registered by game code.
//
// A content file is one JSON object with any of these sections (see engine/README.md):
//   "sprites":     { path: { "shape", "color", "size", "image", "label" } }
//   "materials":   { path: { "color", "image" } }
//   "sounds":      { path: { "file", "length", "volume" } }
//   "clips":       { name: { "length", "loop", "events": [ { "time", "function", "int",
//                                                           "float", "string" } ] } }
//   "controllers": { path: { "parameters", "default", "states", "any" } }
//   "templates":   { path: { "kind", ...free data for the factory } }
// A file with any error adds nothing and reports every error it found.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/AnimatorController.h"
#include "engine/Color.h"
#include "engine/Picture.h"
#include "engine/Vector2.h"

namespace eng {

class Engine;
class GameObject;

struct SpriteDescriptor {
    std::string path;
    std::string shape = "rect";  // what a host draws without the image: rect, circle, ...
    Color color{};
    Vector2 size{1, 1};  // world units for world sprites; pixels for UI when set
    std::string image;   // a picture file for hosts that have one
    std::string label;
};

struct MaterialDescriptor {
    std::string path;
    Color color{};
    std::string image;
};

struct SoundDescriptor {
    std::string path;
    std::string file;
    float length = 1;  // seconds
    float volume = 1;
};

struct TemplateDescriptor {
    std::string path;
    std::string kind;     // selects the factory when none is registered for the path
    nlohmann::json data;  // the whole descriptor object
};

// Builds a fresh object tree for a template; returns its root. The engine runs it
// as a build (Awake after the factory returns) and places the root afterwards.
using TemplateFactory = std::function<GameObject*(Engine&, const TemplateDescriptor&)>;

struct AssetLoadReport {
    int filesLoaded = 0;
    int filesFailed = 0;
    std::vector<std::string> errors;  // "<file>: <where>: <what>"
    bool ok() const { return errors.empty(); }
};

class Assets {
public:
    // Every *.json file under dir (sub-folders included), in path order. Clips of
    // every file are known before any controller is read.
    AssetLoadReport LoadDirectory(const std::string& dir);
    AssetLoadReport LoadFile(const std::string& file);
    // sourceName names the text in error messages.
    AssetLoadReport LoadText(std::string_view text, std::string_view sourceName);

    const SpriteDescriptor* GetSprite(std::string_view path) const;
    const MaterialDescriptor* GetMaterial(std::string_view path) const;
    const SoundDescriptor* GetSound(std::string_view path) const;
    const AnimationClip* GetClip(std::string_view name) const;
    std::shared_ptr<const AnimatorController> GetController(std::string_view path) const;
    const TemplateDescriptor* GetTemplate(std::string_view path) const;
    // Any kind of asset under the path (a registered factory counts).
    bool Exists(std::string_view path) const;

    // Factories: by exact asset path (no descriptor needed), or by the "kind" of
    // template descriptors. A path factory wins over a kind factory.
    void RegisterTemplate(std::string path, TemplateFactory factory);
    void RegisterTemplateKind(std::string kind, TemplateFactory factory);
    bool HasTemplate(std::string_view path) const;
    // The factory for a path and its descriptor (an empty one for path factories);
    // nullptr when there is none.
    const TemplateFactory* FindFactory(std::string_view path, TemplateDescriptor& descriptor) const;

    // Registers descriptors from code (tests, tools).
    void AddSprite(SpriteDescriptor sprite);
    void AddSound(SoundDescriptor sound);
    void AddClip(AnimationClip clip);
    void AddController(std::string path, AnimatorController controller);
    // A picture made at run time, with a sprite of the same path whose image is
    // "picture:" + path and whose size is the picture's in world units (its pixels
    // divided by pixelsPerUnit). A later picture of the same path replaces it.
    void AddPicture(const std::string& path, Picture picture);
    const Picture* GetPicture(std::string_view path) const;

    void Clear();

private:
    struct Parsed;
    bool Apply(const std::vector<Parsed>& docs, AssetLoadReport& report);

    std::map<std::string, SpriteDescriptor, std::less<>> sprites_;
    std::map<std::string, MaterialDescriptor, std::less<>> materials_;
    std::map<std::string, SoundDescriptor, std::less<>> sounds_;
    std::map<std::string, AnimationClip, std::less<>> clips_;
    std::map<std::string, std::shared_ptr<const AnimatorController>, std::less<>> controllers_;
    std::map<std::string, TemplateDescriptor, std::less<>> templates_;
    std::map<std::string, Picture, std::less<>> pictures_;
    std::map<std::string, TemplateFactory, std::less<>> pathFactories_;
    std::map<std::string, TemplateFactory, std::less<>> kindFactories_;
};

}  // namespace eng
