#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace Engine {

TransformChanges::~TransformChanges() {
    for (Transform* t : _list) t->_changeQueued = false;
}

Transform::~Transform() {
    if (_changes && _changeQueued) std::erase(_changes->_list, this);
}

void Transform::AddWatcher(TransformChanges& changes, Component* component, int kind) {
    _changes = &changes;
    _watchers.push_back({component, kind});
}

void Transform::RemoveWatcher(Component* component) {
    std::erase_if(_watchers, [component](const Watcher& w) { return w.component == component; });
    if (!_watchers.empty() || !_changes) return;
    if (_changeQueued) std::erase(_changes->_list, this);
    _changeQueued = false;
    _changes = nullptr;
}

void Transform::MarkMoved() {
    ++_localVersion;
    MarkDirty();
}

void Transform::MarkDirty() {
    _dirty = true;
    ++_version;
    NoteChange();
    for (Transform* c : _children) c->MarkDirty();
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    MarkMoved();
}
void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    MarkMoved();
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    MarkMoved();
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    MarkMoved();
}

// The world pose is worked out when it is read after a change, once for every reader.
void Transform::Recompute() const {
    const Matrix4 local = glm::translate(Matrix4(1.f), _localPosition) *
                          glm::mat4_cast(_localRotation) * glm::scale(Matrix4(1.f), _localScale);
    if (_parent) {
        _world = _parent->localToWorldMatrix() * local;
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        _worldScale = _parent->_worldScale * _localScale;
    } else {
        _world = local;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
    _dirty = false;
}

const Matrix4& Transform::localToWorldMatrix() const {
    if (_dirty) Recompute();
    return _world;
}

Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    if (!_parent) return _localRotation;
    if (_dirty) Recompute();
    return _worldRotation;
}

Vector3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    if (_dirty) Recompute();
    return _worldScale;
}

void Transform::SetPosition(const Vector3& p) {
    _localPosition =
        _parent ? Vector3(glm::inverse(_parent->localToWorldMatrix()) * Vector4(p, 1.f)) : p;
    MarkMoved();
}

void Transform::SetRotation(const Quaternion& q) {
    _localRotation =
        _parent ? glm::normalize(glm::inverse(_parent->rotation()) * q) : glm::normalize(q);
    MarkMoved();
}

// One walk of the subtree for both: a moved body writes its pose back every physics step.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (_parent) {
        const Matrix4& parentWorld = _parent->localToWorldMatrix();
        _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * q);
        _localPosition = Vector3(glm::inverse(parentWorld) * Vector4(p, 1.f));
    } else {
        _localRotation = glm::normalize(q);
        _localPosition = p;
    }
    MarkMoved();
}

Vector3 Transform::TransformPoint(const Vector3& p) const {
    return Vector3(localToWorldMatrix() * Vector4(p, 1.f));
}

Vector3 Transform::InverseTransformPoint(const Vector3& p) const {
    return Vector3(glm::inverse(localToWorldMatrix()) * Vector4(p, 1.f));
}

void Transform::LookAt(const Vector3& target, const Vector3& up) {
    SetRotation(Math::LookRotation(target - position(), up));
}

void Transform::NoteChildrenChanged() {
    for (Transform* t = this; t; t = t->_parent) ++t->_hierarchyVersion;
}

void Transform::DetachFromParent() {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    _parent->NoteChildrenChanged();
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        parent->NoteChildrenChanged();
    }
    if (worldPositionStays) {
        const Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
        _localScale = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                              ps.z != 0 ? ws.z / ps.z : 0);
        _dirty = true;
        SetRotation(wr);
        SetPosition(wp);
    } else {
        MarkMoved();
    }
    if (gameObject()) gameObject()->OnParentChanged();
}

Transform* Transform::GetChild(int index) const {
    if (index < 0 || index >= childCount()) return nullptr;
    return _children[static_cast<size_t>(index)];
}

int Transform::GetSiblingIndex() const {
    if (!_parent) return 0;
    auto& sib = _parent->_children;
    return static_cast<int>(std::find(sib.begin(), sib.end(), this) - sib.begin());
}

void Transform::SetSiblingIndex(int index) {
    if (!_parent) return;
    auto& sib = _parent->_children;
    sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    _parent->NoteChildrenChanged();
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : _children)
        if (c->gameObject() && c->gameObject()->name() == childName) return c;
    return nullptr;
}

bool Transform::IsChildOf(const Transform* ancestor) const {
    for (const Transform* t = this; t; t = t->_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::root() {
    Transform* t = this;
    while (t->_parent) t = t->_parent;
    return t;
}

}  // namespace Engine
