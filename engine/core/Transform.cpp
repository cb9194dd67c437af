/*
 * Stores local poses, derives world poses from them on reading, and queues the watched transforms
 * that a change reaches. A setter writes local values and calls Moved, which takes a fresh stamp
 * and walks down to the watchers; the cached world pose is left alone until Refresh sees that its
 * stamp no longer matches the chain. Watcher counts cover whole subtrees, so a change of watchers
 * or of parent has to carry its difference up through the ancestors, or the walk would skip
 * someone or search in vain.
 */
#include "engine/core/Transform.h"

#include <algorithm>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/GameObject.h"

namespace Engine {

// A cleared flag keeps a transform that outlives this list from erasing itself out of it in its
// destructor.
TransformChanges::~TransformChanges() {
    for (Transform* t : _list) t->_changeQueued = false;
}

// All transforms draw from one counter, so stamps of different transforms can be compared and the
// largest in a chain is its latest change. The first is 1, which leaves 0 to mean a world pose
// never computed.
Transform::Version Transform::NextStamp() {
    static Version s_last = 0;
    return ++s_last;
}

Transform::~Transform() {
    if (_changes && _changeQueued) std::erase(_changes->_list, this);
}

// Starts with this transform itself, so attaching and detaching call it on the parent: the moved
// subtree's own counts stay as they are.
void Transform::CountWatchers(int watchers, int loose) {
    for (Transform* t = this; t; t = t->_parent) {
        t->_watchedBelow += watchers;
        t->_looseBelow += loose;
    }
}

void Transform::AddWatcher(TransformChanges& changes, Component* component, int kind,
                           bool carries) {
    _changes = &changes;
    _watchers.push_back({component, kind, carries, false});
    _carrier = _carrier || carries;
    // A new watcher counts as loose until SetWatcherRides says otherwise.
    ++_looseHere;
    CountWatchers(1, 1);
}

// Takes out every entry of the component. With two entries, one of them riding, the ancestors get
// -2 watchers and -1 loose.
void Transform::RemoveWatcher(Component* component) {
    int removed = 0, loose = 0;
    _carrier = false;
    std::erase_if(_watchers, [&](const Watcher& w) {
        if (w.component != component) return false;
        ++removed;
        loose += w.rides ? 0 : 1;
        return true;
    });
    // Another watcher may still carry, so the flag is rebuilt from those that remain.
    for (const Watcher& w : _watchers) _carrier = _carrier || w.carries;
    _looseHere -= loose;
    if (removed) CountWatchers(-removed, -loose);
    // Once the last watcher has gone, a change still queued is withdrawn and Drain will not report
    // it.
    if (!_watchers.empty() || !_changes) return;
    if (_changeQueued) std::erase(_changes->_list, this);
    _changeQueued = false;
    _changes = nullptr;
}

void Transform::SetWatcherRides(Component* component, bool rides) {
    for (Watcher& w : _watchers) {
        // Skipping entries already in the wanted state keeps repeated calls from counting twice.
        if (w.component != component || w.rides == rides) continue;
        w.rides = rides;
        const int d = rides ? -1 : 1;
        _looseHere += d;
        CountWatchers(0, d);
    }
}

void Transform::Moved(bool everyone) {
    _stamp = NextStamp();
    if (_watchedBelow > 0) TellWatchers(!everyone, false);
}

// Only into subtrees that hold someone to tell: a moved object with a hundred visual parts
// and no watcher among them costs its own stamp.
void Transform::TellWatchers(bool respectCarriers, bool carried) {
    // The carrier counts as carried too, so riders on the same transform are passed over, and the
    // state holds for everything below. From there on only loose watchers matter: a body with
    // three riders and one loose watcher beneath it is walked only along the branch of the loose
    // one.
    carried = respectCarriers && (carried || _carrier);
    if (!_watchers.empty() && (!carried || _looseHere > 0)) NoteChange();
    for (Transform* c : _children)
        if (carried ? c->_looseBelow > 0 : c->_watchedBelow > 0)
            c->TellWatchers(respectCarriers, carried);
}

// With stamp 5 under a parent stamped 9 this gives 9. SetParent takes a new stamp, so leaving that
// parent cannot bring 5 back.
Transform::Version Transform::version() const {
    Version v = _stamp;
    for (const Transform* t = _parent; t; t = t->_parent) v = std::max(v, t->_stamp);
    return v;
}

void Transform::SetLocalPosition(const Vector3& p) {
    _localPosition = p;
    Moved(false);
}
void Transform::SetLocalRotation(const Quaternion& q) {
    _localRotation = glm::normalize(q);
    Moved(false);
}
void Transform::SetLocalScale(const Vector3& s) {
    _localScale = s;
    Moved(true);
}
void Transform::SetLocalPositionAndRotation(const Vector3& p, const Quaternion& q) {
    _localPosition = p;
    _localRotation = glm::normalize(q);
    Moved(false);
}

// The world pose is worked out when it is read after a change of the transform or of one
// above it, once for every reader.
Transform::Version Transform::Refresh() const {
    if (!_parent) {
        if (_worldStamp != _stamp) Recompute();
        _worldStamp = _stamp;
        return _stamp;
    }
    // The recursion reaches the root first, so the parent's matrix is current before it is
    // multiplied in. If the parent's chain is at 7 and both this stamp and the cached one are 4,
    // the pose is recomputed and marked 7; the next read finds them equal.
    const Version chain = std::max(_parent->Refresh(), _stamp);
    if (_worldStamp != chain) {
        Recompute();
        _worldStamp = chain;
    }
    return chain;
}

// The parent's pose is up to date when this runs.
void Transform::Recompute() const {
    const Matrix4 local = glm::translate(Matrix4(1.f), _localPosition) *
                          glm::mat4_cast(_localRotation) * glm::scale(Matrix4(1.f), _localScale);
    if (_parent) {
        _world = _parent->_world * local;
        _worldRotation = glm::normalize(_parent->_worldRotation * _localRotation);
        // Multiplied axis by axis without regard to rotation: parent 2 and local 3 give 6.
        _worldScale = _parent->_worldScale * _localScale;
    } else {
        _world = local;
        _worldRotation = _localRotation;
        _worldScale = _localScale;
    }
}

const Matrix4& Transform::localToWorldMatrix() const {
    Refresh();
    return _world;
}

Vector3 Transform::position() const {
    if (!_parent) return _localPosition;
    return Vector3(localToWorldMatrix()[3]);
}

Quaternion Transform::rotation() const {
    if (!_parent) return _localRotation;
    Refresh();
    return _worldRotation;
}

Vector3 Transform::lossyScale() const {
    if (!_parent) return _localScale;
    Refresh();
    return _worldScale;
}

void Transform::SetPosition(const Vector3& p) {
    // The local position is the world point seen through the parent's inverse matrix, which must
    // exist: no scale of zero above.
    _localPosition =
        _parent ? Vector3(glm::inverse(_parent->localToWorldMatrix()) * Vector4(p, 1.f)) : p;
    Moved(false);
}

void Transform::SetRotation(const Quaternion& q) {
    _localRotation =
        _parent ? glm::normalize(glm::inverse(_parent->rotation()) * q) : glm::normalize(q);
    Moved(false);
}

// One change for both: a moved body writes its pose back every physics step.
void Transform::SetPositionAndRotation(const Vector3& p, const Quaternion& q) {
    if (_parent) {
        const Matrix4& parentWorld = _parent->localToWorldMatrix();
        _localRotation = glm::normalize(glm::inverse(_parent->rotation()) * q);
        _localPosition = Vector3(glm::inverse(parentWorld) * Vector4(p, 1.f));
    } else {
        _localRotation = glm::normalize(q);
        _localPosition = p;
    }
    Moved(false);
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
    // Has to happen while the old parent is still known, since its ancestors hold these counts.
    if (_watchedBelow > 0) _parent->CountWatchers(-_watchedBelow, -_looseBelow);
    _parent = nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == _parent) return;
    if (parent && (parent == this || parent->IsChildOf(this))) return;  // would make a cycle
    // The world pose is read before detaching; afterwards the same calls would answer from the
    // local values alone.
    const Vector3 wp = position();
    const Quaternion wr = rotation();
    const Vector3 ws = lossyScale();
    DetachFromParent();
    _parent = parent;
    if (parent) {
        parent->_children.push_back(this);
        parent->NoteChildrenChanged();
        if (_watchedBelow > 0) parent->CountWatchers(_watchedBelow, _looseBelow);
    }
    // Without this the local values stand, and the object takes a new world pose under its new
    // parent.
    if (worldPositionStays) {
        const Vector3 ps = parent ? parent->lossyScale() : Vector3(1.f);
        // World scale 6 under a parent scale of 2 becomes 3 locally; a flattened parent axis gives
        // 0 instead of a division by zero.
        _localScale = Vector3(ps.x != 0 ? ws.x / ps.x : 0, ps.y != 0 ? ws.y / ps.y : 0,
                              ps.z != 0 ? ws.z / ps.z : 0);
        const Quaternion parentRotation = parent ? parent->rotation() : Math::Identity;
        _localRotation =
            parent ? glm::normalize(glm::inverse(parentRotation) * wr) : glm::normalize(wr);
        _localPosition =
            parent ? Vector3(glm::inverse(parent->localToWorldMatrix()) * Vector4(wp, 1.f)) : wp;
    }
    Moved(true);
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
    // Clamped after the removal, so the index is the final place: among four siblings, 9 becomes
    // 3, the last.
    index = std::clamp(index, 0, static_cast<int>(sib.size()));
    sib.insert(sib.begin() + index, this);
    _parent->NoteChildrenChanged();
}

Transform* Transform::Find(std::string_view childName) const {
    for (Transform* c : _children)
        if (c->gameObject() && c->gameObject()->name() == childName) return c;
    return nullptr;
}

// A transform counts as a child of itself; a null ancestor gives false.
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
