// Position, rotation and scale of a game object, and its place in the hierarchy.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Transform;

// The transforms that changed since the list was last drained. Whoever watches transforms
// (the physics) keeps one and looks only at what moved, never at the whole scene.
class TransformChanges {
public:
    TransformChanges() = default;
    TransformChanges(const TransformChanges&) = delete;
    TransformChanges& operator=(const TransformChanges&) = delete;
    ~TransformChanges();

    // Calls f(Transform&) once for each changed transform; changes made meanwhile wait for
    // the next drain.
    template <class F>
    void Drain(F&& f);
    bool empty() const { return _list.empty(); }

private:
    friend class Transform;
    std::vector<Transform*> _list, _draining;
};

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

    // A number that changes with every change of this transform's world pose (its own or an
    // ancestor's) and never comes back. Worked out when asked, from the transform up to its
    // root: a write to a transform costs the same however much hangs below it.
    using Version = uint64_t;
    Version version() const;
    // Changes with every change of this transform's own place under its parent (its local
    // pose, or the parent itself), not with an ancestor's: what moved with its parent keeps it.
    Version localVersion() const { return _stamp; }
    // Bumped whenever a child is added, removed or reordered anywhere below this transform
    // (the UI keeps its drawing order until then).
    unsigned hierarchyVersion() const { return _hierarchyVersion; }

    // Components that want to hear when this transform's world pose or its object's layer
    // changes, through `changes`; `kind` is theirs to tell them apart.
    //
    // A watcher that `carries` (a body: what lies below it moves with it) and a watcher that
    // `rides` (a part that only moves with the body above it) spare the walk of a move: when a
    // transform moves or turns, the riders below a carrier on the way down are not told, since
    // their place under it stayed. Scale changes and new parents are told to every watcher.
    struct Watcher {
        Component* component;
        int kind;
        bool carries = false;
        bool rides = false;
    };
    void AddWatcher(TransformChanges& changes, Component* component, int kind,
                    bool carries = false);
    void RemoveWatcher(Component* component);
    void SetWatcherRides(Component* component, bool rides);
    const std::vector<Watcher>& watchers() const { return _watchers; }

    ~Transform() override;

private:
    friend class GameObject;
    friend class Runtime;
    friend class TransformChanges;
    static Version NextStamp();
    // Its own place changed: a new stamp, and the watchers at and below it are told (all of
    // them for a new scale or parent, `everyone`; otherwise riders under a carrier are not).
    void Moved(bool everyone);
    void TellWatchers(bool respectCarriers, bool carried);
    void NoteChange() {
        if (_changes && !_changeQueued) {
            _changeQueued = true;
            _changes->_list.push_back(this);
        }
    }
    // Brings the cached world pose up to date with the chain above; returns the chain's stamp.
    Version Refresh() const;
    void Recompute() const;
    void DetachFromParent();
    void NoteChildrenChanged();  // here and in every ancestor
    // Watcher counts of this subtree, added to (or taken from) every ancestor.
    void CountWatchers(int watchers, int loose);

    Vector3 _localPosition{0.f};
    Quaternion _localRotation{1, 0, 0, 0};
    Vector3 _localScale{1.f};
    Transform* _parent = nullptr;
    std::vector<Transform*> _children;
    mutable Matrix4 _world{1.f};
    mutable Quaternion _worldRotation{1, 0, 0, 0};
    mutable Vector3 _worldScale{1.f};
    Version _stamp = NextStamp();     // of the last change of its own place
    mutable Version _worldStamp = 0;  // the chain's stamp the cached world pose was made for
    unsigned _hierarchyVersion = 0;
    bool _changeQueued = false;
    bool _carrier = false;  // one of its watchers carries
    int _looseHere = 0;     // its watchers that do not ride
    int _watchedBelow = 0;  // watchers at and below it
    int _looseBelow = 0;    // of those, the ones that do not ride
    TransformChanges* _changes = nullptr;
    std::vector<Watcher> _watchers;
};

template <class F>
void TransformChanges::Drain(F&& f) {
    _draining.swap(_list);
    for (Transform* t : _draining) t->_changeQueued = false;
    for (Transform* t : _draining) f(*t);
    _draining.clear();
}

}  // namespace Engine
