#pragma once
// Render data of the headless engine: materials and the renderers that draw
// with them. State only: tests and the headless host read what would be drawn.

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Sprite.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

namespace platform {

class Material : public EngineObject {
public:
    explicit Material(std::string name = "Material") : EngineObject(std::move(name)) {}
    // A fresh material with this one's values.
    std::shared_ptr<Material> Clone(std::string name) const;

    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color) noexcept { _color = color; }
    Vector2 GetMainTextureOffset() const noexcept { return _mainTextureOffset; }
    void SetMainTextureOffset(Vector2 offset) noexcept { _mainTextureOffset = offset; }
    // Makes the material current for the immediate-mode draws that follow (GL).
    bool SetPass(int pass) const;

private:
    Color _color = Color::White();
    Vector2 _mainTextureOffset = Vector2::Zero();
};

class Renderer : public Component {
public:
    const std::string& GetSortingLayerName() const noexcept { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
    int GetSortingOrder() const noexcept { return _sortingOrder; }
    void SetSortingOrder(int order) noexcept { _sortingOrder = order; }

    const std::shared_ptr<Material>& GetSharedMaterial() const noexcept { return _sharedMaterial; }
    // Drops this renderer's own copy, if it had one.
    void SetSharedMaterial(std::shared_ptr<Material> material);
    // This renderer's own material: made on first use as a copy of the shared
    // one (or a fresh one), so changes to it touch no other renderer.
    Material& GetMaterial();
    bool HasOwnMaterial() const noexcept { return _ownMaterial != nullptr; }

private:
    std::string _sortingLayerName = "Default";
    int _sortingOrder = 0;
    std::shared_ptr<Material> _sharedMaterial;
    std::shared_ptr<Material> _ownMaterial;
};

class SpriteRenderer : public Renderer {
public:
    Color GetColor() const noexcept { return _color; }
    void SetColor(Color color) noexcept { _color = color; }
    const std::shared_ptr<Sprite>& GetSprite() const noexcept { return _sprite; }
    void SetSprite(std::shared_ptr<Sprite> sprite) noexcept { _sprite = std::move(sprite); }
    bool GetFlipX() const noexcept { return _flipX; }
    void SetFlipX(bool flip) noexcept { _flipX = flip; }
    bool GetFlipY() const noexcept { return _flipY; }
    void SetFlipY(bool flip) noexcept { _flipY = flip; }
    // The drawn size of a sliced or tiled sprite, in world units.
    Vector2 GetSize() const noexcept { return _size; }
    void SetSize(Vector2 size) noexcept { _size = size; }

private:
    Color _color = Color::White();
    std::shared_ptr<Sprite> _sprite;
    Vector2 _size{1.0f, 1.0f};
    bool _flipX = false;
    bool _flipY = false;
};

class MeshRenderer : public Renderer {};

// A polyline through points, in world space or the object's local space.
class LineRenderer : public Renderer {
public:
    int GetPositionCount() const noexcept { return static_cast<int>(_positions.size()); }
    // New points are at the origin.
    void SetPositionCount(int count);
    // Out-of-range indices are ignored on set and read as zero.
    void SetPosition(int index, Vector3 position) noexcept;
    Vector3 GetPosition(int index) const noexcept;
    void SetPositions(std::vector<Vector3> positions) { _positions = std::move(positions); }
    const std::vector<Vector3>& GetPositions() const noexcept { return _positions; }

    bool GetUseWorldSpace() const noexcept { return _useWorldSpace; }
    void SetUseWorldSpace(bool world) noexcept { _useWorldSpace = world; }
    float GetStartWidth() const noexcept { return _startWidth; }
    void SetStartWidth(float width) noexcept { _startWidth = width; }
    float GetEndWidth() const noexcept { return _endWidth; }
    void SetEndWidth(float width) noexcept { _endWidth = width; }
    Color GetStartColor() const noexcept { return _startColor; }
    void SetStartColor(Color color) noexcept { _startColor = color; }
    Color GetEndColor() const noexcept { return _endColor; }
    void SetEndColor(Color color) noexcept { _endColor = color; }

private:
    std::vector<Vector3> _positions;
    bool _useWorldSpace = true;
    float _startWidth = 1.0f;
    float _endWidth = 1.0f;
    Color _startColor = Color::White();
    Color _endColor = Color::White();
};

// Sorts the renderers below it as one unit.
class SortingGroup : public Component {
public:
    const std::string& GetSortingLayerName() const noexcept { return _sortingLayerName; }
    void SetSortingLayerName(std::string name) { _sortingLayerName = std::move(name); }
    int GetSortingOrder() const noexcept { return _sortingOrder; }
    void SetSortingOrder(int order) noexcept { _sortingOrder = order; }

private:
    std::string _sortingLayerName = "Default";
    int _sortingOrder = 0;
};

// The scene's render settings: three ambient light colours (a sky, equator and
// ground gradient). Every set counts as a write, changed or not.
class RenderSettings {
public:
    static Color GetAmbientSkyColor() noexcept;
    static void SetAmbientSkyColor(Color color) noexcept;
    static Color GetAmbientEquatorColor() noexcept;
    static void SetAmbientEquatorColor(Color color) noexcept;
    static Color GetAmbientGroundColor() noexcept;
    static void SetAmbientGroundColor(Color color) noexcept;
    static int GetAmbientWriteCount() noexcept;
    // Back to the default grey gradient and no writes.
    static void Reset() noexcept;

    static constexpr Color DefaultSky{0.212f, 0.227f, 0.259f, 1.0f};
    static constexpr Color DefaultEquator{0.114f, 0.125f, 0.133f, 1.0f};
    static constexpr Color DefaultGround{0.047f, 0.043f, 0.035f, 1.0f};
};

}  // namespace platform
