// Mesh renderer: shared materials versus the renderer's own instances.
#include "engine/render/MeshRenderer.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderWorld.h"

namespace Engine {

// Holds a mesh and a list of material slots for one game object and registers with RenderWorld
// while enabled. Shared materials sit in the slots as assigned; asking for an own material
// replaces the slot's content with a copy, which _instances remembers so that the next call
// returns the same one. The world box is computed on request and kept until the mesh or the
// transform changes.
MeshRenderer::MeshRenderer() : _creationOrder(RenderWorld::CountNewRenderer()) {}

// Replaces the first slot alone; further slots keep their materials.
void MeshRenderer::SetSharedMaterial(std::shared_ptr<Material> m) {
    if (_materials.empty()) _materials.resize(1);
    _materials[0] = AssetRef<Material>(std::move(m));
}

void MeshRenderer::SetSharedMaterials(std::vector<std::shared_ptr<Material>> materials) {
    _materials.clear();
    for (auto& m : materials) _materials.emplace_back(std::move(m));
}

// The callers rule out an empty slot first, because a null pointer would match any expired entry.
bool MeshRenderer::IsOwnInstance(const Material* m) const {
    return std::any_of(_instances.begin(), _instances.end(),
                       [m](const std::weak_ptr<Material>& i) { return i.lock().get() == m; });
}

// The list holds weak pointers, so a copy lives only as long as a slot or a caller keeps it.
// Expired entries are dropped before each addition, which stops the list from growing with every
// material change.
std::shared_ptr<Material> MeshRenderer::MakeInstance(const Material& source) {
    auto copy = std::make_shared<Material>(source);
    copy->SetName(source.name() + " (Instance)");
    std::erase_if(_instances, [](const std::weak_ptr<Material>& i) { return i.expired(); });
    _instances.push_back(copy);
    return copy;
}

std::shared_ptr<Material> MeshRenderer::material() {
    if (_materials.empty()) return nullptr;
    auto& slot = _materials[0];
    // The copy goes into the slot, so it is also what sharedMaterial() returns from then on.
    if (slot && !IsOwnInstance(slot.get())) slot = AssetRef<Material>(MakeInstance(*slot));
    return slot.shared();
}

const std::vector<AssetRef<Material>>& MeshRenderer::materials() {
    // Empty slots stay empty, so the positions in the list do not shift.
    for (auto& slot : _materials)
        if (slot && !IsOwnInstance(slot.get())) slot = AssetRef<Material>(MakeInstance(*slot));
    return _materials;
}

const Bounds& MeshRenderer::bounds() const {
    const Mesh* m = _mesh.get();
    const Transform* t = transform();
    // The mesh's version is compared as well as its address, since its vertices can change in
    // place. Without a mesh the test fails each time and the box is worked out anew.
    if (m == _boundsMesh && m && m->version == _boundsMeshVersion &&
        t->version() == _boundsTransformVersion)
        return _bounds;
    _boundsMesh = m;
    _boundsMeshVersion = m ? m->version : ~0u;
    _boundsTransformVersion = t->version();
    const Bounds local = m ? m->bounds() : Bounds{};
    _bounds = local.Transformed(t->localToWorldMatrix());
    return _bounds;
}

const Matrix4& MeshRenderer::renderMatrix() const {
    const uint64_t frame = Time::frameCount();
    if (_renderCorrectionFrame != frame || frame == 0) return transform()->localToWorldMatrix();
    if (_renderMatrixFrame != frame) {
        _renderMatrix = _renderCorrection * transform()->localToWorldMatrix();
        _renderMatrixFrame = frame;
    }
    return _renderMatrix;
}

DD_COMPONENT(MeshRenderer) {
    f.Field("mesh", &MeshRenderer::_mesh);
    f.Field("materials", &MeshRenderer::_materials);
    f.Field("castShadows", &MeshRenderer::_castShadows);
    f.Field("receiveShadows", &MeshRenderer::_receiveShadows);
}

void MeshRenderer::OnEnable() {
    RenderWorld::Add(this);
}
void MeshRenderer::OnDisable() {
    RenderWorld::Remove(this);
}

}  // namespace Engine
