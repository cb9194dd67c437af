// Sequence handles.
#include "engine/tween/Sequence.h"

#include "engine/tween/SequenceCore.h"
#include "engine/tween/TweenManager.h"

namespace Engine {

Sequence Sequence::Create() {
    auto core = std::make_shared<SequenceCore>();
    // The weak handle is taken before the move, which leaves the local pointer null and the
    // manager as owner.
    Sequence handle(core);
    TweenManager::Add(std::move(core));
    return handle;
}

// Null once the sequence has finished or was killed, which turns later appends into no-ops.
std::shared_ptr<SequenceCore> Sequence::sequence() const {
    auto c = core();
    if (!c || c->finished()) return nullptr;
    return std::static_pointer_cast<SequenceCore>(c);
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    if (auto s = sequence()) s->AppendCallback(std::move(callback));
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    if (auto s = sequence()) s->AppendInterval(seconds);
    return *this;
}

Sequence& Sequence::Append(const Tween& tween) {
    auto s = sequence();
    auto t = tween.core();
    // Refuses the sequence itself and a tween already in a sequence, so a tween has one driver at
    // most.
    if (s && t && t.get() != s.get() && !t->inSequence) s->Append(std::move(t));
    return *this;
}

}  // namespace Engine
