/*
 * Stores a material's colours and numbers in two maps whose keys are fixed by the constructor.
 * Getters and setters look a property up with find, so a missing name is logged and never
 * inserted, and a write that lands raises the version.
 */
#include "platform/render/Material.h"

#include "platform/core/EngineLog.h"

namespace Engine {

namespace {
void ReportMissing(const std::string& material, std::string_view property) {
    Debug::LogWarning("material '" + material + "' has no property '" + std::string(property) + "'");
}
}  // namespace

Material::Material(MaterialDesc desc)
    : name_(std::move(desc.name)), colors_(std::move(desc.colors)), floats_(std::move(desc.floats)) {}

Material::Material(std::string name, const Color& color)
    : Material(MaterialDesc{.name = std::move(name), .colors = {{"_Color", color}}, .floats = {}}) {}

bool Material::HasProperty(std::string_view property) const {
    // A name found here may still be missing for one getter: "_Color" held as a colour is reported
    // as missing by GetFloat.
    return colors_.find(property) != colors_.end() || floats_.find(property) != floats_.end();
}

Color Material::GetColor(std::string_view property) const {
    auto it = colors_.find(property);
    if (it != colors_.end()) return it->second;
    ReportMissing(name_, property);
    return Color{0.0f, 0.0f, 0.0f, 0.0f};
}

void Material::SetColor(std::string_view property, const Color& value) {
    auto it = colors_.find(property);
    if (it == colors_.end()) return ReportMissing(name_, property);
    it->second = value;
    // Counts the write even when the new value equals the old one.
    ++version_;
}

float Material::GetFloat(std::string_view property) const {
    auto it = floats_.find(property);
    if (it != floats_.end()) return it->second;
    ReportMissing(name_, property);
    return 0.0f;
}

void Material::SetFloat(std::string_view property, float value) {
    auto it = floats_.find(property);
    if (it == floats_.end()) return ReportMissing(name_, property);
    it->second = value;
    ++version_;
}

std::shared_ptr<Material> Material::Instantiate() const {
    // Copies the current values, not those the material was made with; the copy's version starts
    // again at 0.
    return std::make_shared<Material>(MaterialDesc{name_ + " (Instance)", colors_, floats_});
}

}  // namespace Engine
