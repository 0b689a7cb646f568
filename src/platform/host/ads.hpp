#pragma once
// Advertising layer. The desktop build shows a house banner drawn by the toolkit and never
// touches the network. The identifiers are build settings: passed through, never shown or logged.
#include <functional>
#include <string>

#include "platform/engine/game_object.hpp"

namespace lectio::host {

struct AdSettings {
  static const std::string& AppId();
  static const std::string& BannerUnitId();
};

struct AdSize {
  int width, height;
  static constexpr AdSize Banner() { return {320, 50}; }
};

enum class AdPosition { Top = 0, Bottom = 1 };

struct AdRequest {
  class Builder {
   public:
    AdRequest Build() const { return {}; }
  };
};

class MobileAds {
 public:
  static void Initialize(const std::string& appId);
  static bool initialized();
};

// The banner: a strip of the standard size at the bottom of the screen.
class BannerView {
 public:
  BannerView(std::string adUnitId, AdSize size, AdPosition position);
  ~BannerView();
  BannerView(const BannerView&) = delete;
  BannerView& operator=(const BannerView&) = delete;

  void LoadAd(const AdRequest& request);
  void Show();
  void Hide();
  bool loaded() const { return loaded_; }
  bool visible() const { return visible_; }
  AdSize size() const { return size_; }
  AdPosition position() const { return position_; }

  // Called with the banner's state whenever it changes; the toolkit's drawing hooks in here.
  static void SetPresenter(std::function<void(const BannerView&)> presenter);

 private:
  void Present() const;
  std::string adUnitId_;
  AdSize size_;
  AdPosition position_;
  bool loaded_ = false;
  bool visible_ = false;
};

}  // namespace lectio::host
