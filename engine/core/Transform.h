// Position, rotation and scale of a game object, and its place in the hierarchy.
#pragma once
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform : public Component {
public:
    // Local pose, relative to the parent.
    const Vector3& localPosition() const { return _localPosition; }
    const Quaternion& localRotation() const { return _localRotation; }
    const Vector3& localScale() const { return _localScale; }
    void SetLocalPosition(const Vector3& p);
    void SetLocalRotation(const Quaternion& q);
    void SetLocalScale(const Vector3& s);
    void SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q);

    // World pose.
    Vector3 position() const;
    Quaternion rotation() const;
    Vector3 lossyScale() const;
    void SetPosition(const Vector3& p);
    void SetRotation(const Quaternion& q);
    void SetPositionAndRotation(const Vector3& p, const Quaternion& q);
    Vector3 eulerAngles() const { return Math::EulerAngles(rotation()); }
    Vector3 localEulerAngles() const { return Math::EulerAngles(_localRotation); }

    Vector3 forward() const { return rotation() * Math::Forward; }
    Vector3 right() const { return rotation() * Math::Right; }
    Vector3 up() const { return rotation() * Math::Up; }

    const Matrix4& localToWorldMatrix() const;
    Matrix4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
    Vector3 TransformPoint(const Vector3& p) const;
    Vector3 InverseTransformPoint(const Vector3& p) const;
    Vector3 TransformDirection(const Vector3& d) const { return rotation() * d; }
    Vector3 InverseTransformDirection(const Vector3& d) const {
        return glm::inverse(rotation()) * d;
    }
    void Translate(const Vector3& worldDelta) { SetPosition(position() + worldDelta); }
    void LookAt(const Vector3& worldTarget, const Vector3& up = Math::Up);

    // Hierarchy.
    Transform* parent() const { return _parent; }
    void SetParent(Transform* parent, bool worldPositionStays = true);
    int childCount() const { return static_cast<int>(_children.size()); }
    Transform* GetChild(int index) const;
    const std::vector<Transform*>& children() const { return _children; }
    int GetSiblingIndex() const;
    void SetSiblingIndex(int index);
    Transform* Find(std::string_view childName) const;  // direct child by name
    bool IsChildOf(const Transform* ancestor) const;
    Transform* root();

    // Bumped on every change of this transform's world pose (or an ancestor's).
    unsigned version() const { return _version; }

private:
    friend class GameObject;
    friend class Runtime;
    void MarkDirty();
    void DetachFromParent();

    Vector3 _localPosition{0.f};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1.f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable Matrix4 _world{1.f};
    mutable bool _dirty = true;
    unsigned _version = 0;
};

}  // namespace Engine
