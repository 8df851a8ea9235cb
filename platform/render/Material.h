// Named colour and number properties that a renderer draws with. "_Color" is the main colour and
// its alpha is drawn, so fading a part is writing that alpha. The set of properties is fixed when the
// material is made (as a shader fixes it): writing one it lacks is refused with a log line.
// Templates are shared; each renderer copies its template on first access (Renderer::material).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Resource.h"

namespace Engine {

struct MaterialDesc {
    std::string name = "Default-Material";
    std::map<std::string, Color, std::less<>> colors = {{"_Color", Color{}}};
    std::map<std::string, float, std::less<>> floats;
};

class Material final : public Resource {
public:
    explicit Material(MaterialDesc desc = {});
    // The common case: a name and the main colour "_Color" only.
    Material(std::string name, const Color& color);

    const std::string& name() const { return name_; }
    bool HasProperty(std::string_view property) const;

    // A missing property reads as transparent black (colour) or 0 and logs a warning.
    Color GetColor(std::string_view property) const;
    void SetColor(std::string_view property, const Color& value);
    float GetFloat(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    Color color() const { return GetColor("_Color"); }
    void SetColor(const Color& value) { SetColor("_Color", value); }

    // Counts accepted writes, so the front end knows what changed and tests can count writes.
    std::uint64_t version() const { return version_; }

    // A fresh copy named "<name> (Instance)".
    std::shared_ptr<Material> Instantiate() const;

private:
    std::string name_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, float, std::less<>> floats_;
    std::uint64_t version_ = 0;
};

}  // namespace Engine
