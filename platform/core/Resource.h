// Resources are registered by path ("Prefabs/Character", "Sounds/UseDoor", "Language/English").
// Each kind derives from Resource; the engine layer's other folders add clips, sprites and more.
#pragma once

#include <functional>
#include <string>

namespace Engine {

class GameObject;
class World;

class Resource {
public:
    virtual ~Resource() = default;
    const std::string& path() const { return path_; }

private:
    friend class Resources;
    std::string path_;
};

class TextAsset final : public Resource {
public:
    explicit TextAsset(std::string text) : text(std::move(text)) {}
    std::string text;
};

// Builds an object tree; World::Instantiate places it and wakes its components.
class Template final : public Resource {
public:
    using Build = std::function<GameObject&(World&)>;
    explicit Template(Build build) : build(std::move(build)) {}
    Build build;
};

}  // namespace Engine
