// Draws a mesh with a list of materials (one pass per material) on its game object.
#pragma once
#include <cstdint>
#include <memory>
#include <cstdint>
#include <vector>

#include "engine/assets/Reflection.h"
#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace Engine {

class MeshRenderer : public Component {
public:
    MeshRenderer();

    const std::shared_ptr<Mesh>& mesh() const { return _mesh.shared(); }
    void SetMesh(std::shared_ptr<Mesh> mesh) { _mesh = AssetRef<Mesh>(std::move(mesh)); }

    // The first material, shared with every renderer that uses it.
    std::shared_ptr<Material> sharedMaterial() const {
        return _materials.empty() ? nullptr : _materials[0].shared();
    }
    void SetSharedMaterial(std::shared_ptr<Material> m);
    const std::vector<AssetRef<Material>>& sharedMaterials() const { return _materials; }
    void SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials);

    // This renderer's own copy of the first material, made on the first call (and again
    // after a different shared material is assigned). Changing it changes no other renderer.
    std::shared_ptr<Material> material();
    void SetMaterial(std::shared_ptr<Material> m) { SetSharedMaterial(std::move(m)); }
    // Own copies of every material.
    const std::vector<AssetRef<Material>>& materials();

    bool castShadows() const { return _castShadows; }
    void SetCastShadows(bool on) { _castShadows = on; }
    bool receiveShadows() const { return _receiveShadows; }
    void SetReceiveShadows(bool on) { _receiveShadows = on; }

    // The world-space box around the mesh (cached while neither moves).
    const Bounds& bounds() const;
    // The matrix to draw with this frame: the transform's own, or, under an object that moves
    // between physics steps, where smooth motion draws it (PoseInterpolator).
    const Matrix4& renderMatrix() const;
    // Enabled, on an active object, with a mesh: what the renderer draws.
    bool isVisible() const { return isActiveAndEnabled() && _mesh && !_materials.empty(); }
    // Renderers made later count higher: what settles the draw order of equal distances.
    uint64_t creationOrder() const { return _creationOrder; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderWorld;
    friend struct PoseInterpolation;
    bool IsOwnInstance(const Material* m) const;
    std::shared_ptr<Material> MakeInstance(const Material& source);

    AssetRef<Mesh> _mesh;
    std::vector<AssetRef<Material>> _materials;
    std::vector<std::weak_ptr<Material>> _instances;  // copies this renderer made
    bool _castShadows = true;
    bool _receiveShadows = true;
    int _worldSlot = -1;
    uint64_t _creationOrder;
    // Under a moving interpolated object: the move from the physics pose to the drawn one,
    // and the frame it is for. The matrix drawn with is worked out from it when first asked
    // for that frame, so a frame that draws nothing (headless) never works it out.
    Matrix4 _renderCorrection{1.f};
    uint64_t _renderCorrectionFrame = 0;
    mutable Matrix4 _renderMatrix{1.f};
    mutable uint64_t _renderMatrixFrame = 0;  // the frame _renderMatrix was worked out for

    mutable Bounds _bounds;
    mutable const Mesh* _boundsMesh = nullptr;
    mutable unsigned _boundsMeshVersion = ~0u;
    mutable uint64_t _boundsTransformVersion = ~uint64_t{0};
    DD_FIELDS(MeshRenderer)
};

}  // namespace Engine
