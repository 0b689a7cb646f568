#pragma once
// Tweens: components that blend a property of their object from `from` to `to` over `duration`
// seconds of real time, shaped by an easing curve. A tween plays while it is enabled; at the end
// of a one-shot play it samples its end, switches itself off and calls onFinished.
#include <functional>
#include <vector>

#include "platform/engine/game_object.hpp"

namespace lectio::ui {

// A curve through keys, each with a time, a value and the slopes on either side; between two
// keys it is the cubic Hermite spline of their values and slopes. Before the first key and after
// the last it holds their values.
class AnimationCurve {
 public:
  struct Key {
    float time = 0, value = 0, inTangent = 0, outTangent = 0;
  };
  AnimationCurve() = default;
  explicit AnimationCurve(std::vector<Key> keys);
  // The tweens' default: a straight line from (0, 0) to (1, 1).
  static AnimationCurve Linear();

  float Evaluate(float t) const;
  const std::vector<Key>& keys() const { return keys_; }

 private:
  std::vector<Key> keys_;
};

class Tweener : public engine::Component {
 public:
  enum class Style { Once, Loop, PingPong };

  Style style = Style::Once;
  float duration = 1;
  float delay = 0;
  AnimationCurve animationCurve = AnimationCurve::Linear();
  // Real time (default) or the engine's scaled time.
  bool ignoreTimeScale = true;
  std::vector<std::function<void()>> onFinished;

  // Progress 0..1 of the play.
  float tweenFactor() const { return factor_; }
  bool playingForward() const { return direction_ > 0; }

  // Plays towards `to` (forward) or back towards `from`, from where the tween stands now.
  void Play(bool forward);
  void PlayForward() { Play(true); }
  void PlayReverse() { Play(false); }
  // Back to the start of the current direction, sampled there; the delay counts again.
  void ResetToBeginning();
  // Applies the property at progress `factor` (0..1, through the curve).
  void Sample(float factor, bool isFinished);

  void Update() override;

 protected:
  // Sets the property for a curve value (0 at `from`, 1 at `to`; the curve may go beyond).
  virtual void OnUpdate(float value, bool isFinished) = 0;
  // What the static Begin helpers share: reset to a fresh one-shot forward play.
  void Restart(float newDuration);

 private:
  float factor_ = 0;
  float direction_ = 1;
  bool playStarted_ = false;
  double startTime_ = 0;
};

class TweenScale : public Tweener {
 public:
  engine::Vec3 from = engine::Vec3::One();
  engine::Vec3 to = engine::Vec3::One();

  engine::Vec3 value() const { return gameObject().localScale(); }
  void SetValue(engine::Vec3 v) { gameObject().SetLocalScale(v); }

  // Starts a scale tween on `go` from its current scale to `scale` (adding the component when
  // needed); a duration of 0 or less jumps there at once.
  static TweenScale* Begin(engine::GameObject* go, float duration, engine::Vec3 scale);

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

class TweenPosition : public Tweener {
 public:
  engine::Vec3 from{};
  engine::Vec3 to{};

  static TweenPosition* Begin(engine::GameObject* go, float duration, engine::Vec3 pos);

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

// Fades the widget or panel (UIRect) on the object.
class TweenAlpha : public Tweener {
 public:
  float from = 1;
  float to = 1;

  static TweenAlpha* Begin(engine::GameObject* go, float duration, float alpha);

 protected:
  void OnUpdate(float value, bool isFinished) override;
};

}  // namespace lectio::ui
