/*
 * Moves a progress factor along frame by frame, shapes it with the curve and hands the result to
 * OnUpdate, where each concrete tween blends from and to onto its object. Update does the timing
 * (delay, step, wrap-around, end of a one-shot play) and Sample applies the factor. The Begin
 * helpers reuse a tween already on the object, so a second Begin takes over the running one.
 */
#include "platform/ui/tween.hpp"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.hpp"
#include "platform/ui/ui_math.hpp"
#include "platform/ui/widget.hpp"

namespace lectio::ui {

using engine::Vec3;

// --- AnimationCurve ---

AnimationCurve::AnimationCurve(std::vector<Key> keys) : keys_(std::move(keys)) {
  // Evaluate needs the keys in time order. Keys sharing a time keep their given order, which makes
  // a step: the first ends one segment, the last starts the next.
  std::stable_sort(keys_.begin(), keys_.end(), [](const Key& a, const Key& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::Linear() { return AnimationCurve({{0, 0, 0, 1}, {1, 1, 1, 0}}); }

float AnimationCurve::Evaluate(float t) const {
  if (keys_.empty()) return 0;
  if (t <= keys_.front().time) return keys_.front().value;
  if (t >= keys_.back().time) return keys_.back().value;
  size_t i = 1;
  while (keys_[i].time < t) ++i;
  const Key& a = keys_[i - 1];
  const Key& b = keys_[i];
  const float span = b.time - a.time;
  if (span <= 0) return b.value;
  const float s = (t - a.time) / span;
  const float s2 = s * s, s3 = s2 * s;
  // Hermite weights. Tangents are slopes per unit of time while s runs 0..1, hence the factor span
  // below. Linear() at t = 0.25 gives 0.140625 + 0.15625 - 0.046875 = 0.25.
  const float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
  return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

// --- Tweener ---

void Tweener::Play(bool forward) {
  direction_ = forward ? 1.0f : -1.0f;
  SetEnabled(true);
}

void Tweener::ResetToBeginning() {
  playStarted_ = false;
  factor_ = direction_ < 0 ? 1.0f : 0.0f;
  Sample(factor_, false);
}

void Tweener::Restart(float newDuration) {
  playStarted_ = false;
  duration = newDuration;
  factor_ = 0;
  direction_ = 1;
  style = Style::Once;
  animationCurve = AnimationCurve::Linear();
  onFinished.clear();
  SetEnabled(true);
}

void Tweener::Sample(float factor, bool isFinished) { OnUpdate(animationCurve.Evaluate(Clamp01(factor)), isFinished); }

void Tweener::Update() {
  engine().RequestFrame();
  const auto& t = engine().time();
  const float delta = ignoreTimeScale ? t.unscaledDeltaTime : t.deltaTime;
  const double now = ignoreTimeScale ? t.unscaledTime : t.time;
  // The delay counts from the first Update of a play, not from the call that started it.
  if (!playStarted_) {
    playStarted_ = true;
    startTime_ = now + delay;
  }
  if (now < startTime_) return;
  factor_ += (duration > 0 ? delta / duration : 1.0f) * direction_;
  if (style == Style::Loop) {
    if (factor_ > 1) factor_ -= std::floor(factor_);
  } else if (style == Style::PingPong) {
    // 1.25 becomes 0.75 heading back; in the other branch -0.25 becomes 0.25 heading forward.
    if (factor_ > 1) {
      factor_ = 1 - (factor_ - std::floor(factor_));
      direction_ = -direction_;
    } else if (factor_ < 0) {
      factor_ = -factor_;
      factor_ -= std::floor(factor_);
      direction_ = -direction_;
    }
  }
  // The test is strict: with a positive duration, a factor of exactly 1 is sampled as unfinished
  // and the play ends on a later Update.
  if (style == Style::Once && (duration <= 0 || factor_ > 1 || factor_ < 0)) {
    factor_ = Clamp01(factor_);
    Sample(factor_, true);
    // Switched off before the callbacks run, so one that starts the tween again leaves it enabled.
    SetEnabled(false);
    // A callback may start the tween again; it keeps its own new callbacks.
    auto callbacks = onFinished;
    // Restart clears onFinished, which would break a loop over the member itself.
    for (auto& fn : callbacks) {
      if (fn) fn();
    }
    return;
  }
  Sample(factor_, false);
}

// --- concrete tweens ---

namespace {
template <typename T>
T* BeginOn(engine::GameObject* go) {
  if (!go) return nullptr;
  T* t = go->GetComponent<T>();
  return t ? t : go->AddComponent<T>();
}
}  // namespace

TweenScale* TweenScale::Begin(engine::GameObject* go, float duration, Vec3 scale) {
  TweenScale* t = BeginOn<TweenScale>(go);
  if (!t) return nullptr;
  t->Restart(duration);
  t->from = t->value();
  t->to = scale;
  // Jumps to the end without calling onFinished, which Restart has just emptied.
  if (duration <= 0) {
    t->Sample(1, true);
    t->SetEnabled(false);
  }
  return t;
}

void TweenScale::OnUpdate(float v, bool) { SetValue(from * (1 - v) + to * v); }

TweenPosition* TweenPosition::Begin(engine::GameObject* go, float duration, Vec3 pos) {
  TweenPosition* t = BeginOn<TweenPosition>(go);
  if (!t) return nullptr;
  t->Restart(duration);
  t->from = go->localPosition();
  t->to = pos;
  if (duration <= 0) {
    t->Sample(1, true);
    t->SetEnabled(false);
  }
  return t;
}

void TweenPosition::OnUpdate(float v, bool) { gameObject().SetLocalPosition(from * (1 - v) + to * v); }

TweenAlpha* TweenAlpha::Begin(engine::GameObject* go, float duration, float alpha) {
  TweenAlpha* t = BeginOn<TweenAlpha>(go);
  if (!t) return nullptr;
  t->Restart(duration);
  const auto* rect = go->GetComponent<UIRect>();
  t->from = rect ? rect->alpha() : 1.0f;
  t->to = alpha;
  if (duration <= 0) {
    t->Sample(1, true);
    t->SetEnabled(false);
  }
  return t;
}

// Without a UIRect on the object the tween still runs its time and finishes, changing nothing.
void TweenAlpha::OnUpdate(float v, bool) {
  if (auto* rect = gameObject().GetComponent<UIRect>()) rect->SetAlpha(Lerp(from, to, v));
}

}  // namespace lectio::ui
