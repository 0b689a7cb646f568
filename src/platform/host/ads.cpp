/*
 * Keeps each banner's state and reports it to a single presenter, shared by all banners. LoadAd,
 * Show and Hide report even when their flag keeps its value; with no presenter set, only the flags
 * change.
 */
#include "platform/host/ads.hpp"

namespace lectio::host {
namespace {
bool g_initialized = false;
std::function<void(const BannerView&)> g_presenter;
}  // namespace

const std::string& AdSettings::AppId() {
  static const std::string id = LECTIO_AD_APP_ID;
  return id;
}

const std::string& AdSettings::BannerUnitId() {
  static const std::string id = LECTIO_AD_UNIT_ID;
  return id;
}

void MobileAds::Initialize(const std::string& appId) { g_initialized = !appId.empty(); }
bool MobileAds::initialized() { return g_initialized; }

BannerView::BannerView(std::string adUnitId, AdSize size, AdPosition position)
    : adUnitId_(std::move(adUnitId)), size_(size), position_(position) {}

BannerView::~BannerView() {
  visible_ = false;
  // The last report comes while the object still exists; a presenter must not keep the reference
  // past it.
  Present();
}

// The house banner needs nothing from outside; an empty unit identifier leaves the strip empty.
void BannerView::LoadAd(const AdRequest&) {
  loaded_ = !adUnitId_.empty();
  Present();
}

void BannerView::Show() {
  visible_ = true;
  Present();
}

void BannerView::Hide() {
  visible_ = false;
  Present();
}

// Nothing is reported at this point: a new presenter first hears of a banner at its next call.
void BannerView::SetPresenter(std::function<void(const BannerView&)> presenter) { g_presenter = std::move(presenter); }

void BannerView::Present() const {
  if (g_presenter) g_presenter(*this);
}

}  // namespace lectio::host
