#include "shell/place_offer.hpp"

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/ui/toast.hpp"
#include "screens/main/main_ui.hpp"
#include "shell/mark_sync_service.hpp"
#include "store/db_bible_manager.hpp"
#include "store/interface_strings.hpp"
#include "store/reader_model.hpp"
#include "store/verse_reference.hpp"

namespace lectio {
namespace {

// Long enough to read and reach.
constexpr float kOfferSeconds = 10;

// The verse of the shown text at a reference place: the first where it splits the reference's
// verse; where it lacks it (a psalm's title it does not count), the nearest verse it has.
VersePlace OwnVerse(const DBBible::Info& info, const VersePlace& reference) {
  const std::vector<VersePlace> own = VersesAtReference(info, reference);
  if (!own.empty() || info.GetCount_ByBible() <= 0) return own.empty() ? reference : own.front();
  const auto& row =
      info.dataList()
          .bibleList[static_cast<size_t>(info.GetNearestIndex(reference.book, reference.chapter, reference.verse))];
  return {row.book, row.chapter, row.verse};
}

// Where a verse of the shown text is read, by reference place: a verse that holds a psalm's
// title and its first verse is read at that first verse.
std::optional<VersePlace> ReadAt(const DBBible::Info& info, const VersePlace& own) {
  const std::vector<VersePlace> reference = ReferencePlaces(info, own);
  for (const VersePlace& p : reference)
    if (p.verse > 0) return p;
  if (reference.empty()) return std::nullopt;
  return reference.front();
}

void Take(engine::Engine& engine, const VersePlace& reference) {
  const DBBibleManager* store = DBBibleManager::Instance();
  MainUI* main = engine.FindObjectOfType<MainUI>();  // the one on show (portrait or landscape)
  if (!store || !main) return;
  const VersePlace at = OwnVerse(store->info, reference);
  main->JumpToIndex(store->info.GetNearestIndex(at.book, at.chapter, at.verse));
}

}  // namespace

void PlaceOffer::Frame(engine::Engine& engine) {
  const DBBibleManager* store = DBBibleManager::Instance();
  if (!store || store->info.GetCount_ByBible() <= 0) return;
  const ReaderModel* model = engine.FindObjectOfType<ReaderModel>();
  if (!model) return;
  const ReaderModel::Place& stored = model->place();
  const VersePlace own{stored.book, stored.chapter, stored.verse};
  if (own != own_) {
    own_ = own;
    if (const std::optional<VersePlace> at = ReadAt(store->info, own)) MarkSyncService::ReadingAt(*at);
  }
  std::optional<SyncedPlace> offer = MarkSyncService::TakePlaceOffer();
  if (!offer) return;
  // Read there already (the offer was made before the sync knew where this reader opened).
  if (ReadAt(store->info, own) == offer->place) {
    MarkSyncService::PlaceAnswered(*offer);
    return;
  }
  const VersePlace at = OwnVerse(store->info, offer->place);
  VerseReference ref;
  ref.outcome = VerseReference::Outcome::Found;
  ref.book = at.book;
  ref.chapter = at.chapter;
  ref.verse = at.verse;
  const std::string place = ReferenceCaption(ref, store->info);
  const std::string text =
      FillIn(Tr("Continue at {place} (read on {device})"), {{"place", place}, {"device", offer->name}});
  ui::Toast::Show(
      engine, text,
      [&engine, offer = *offer](bool yes) {
        // Taken or let go, it is not offered again; taken, the reader's new place is newer.
        MarkSyncService::PlaceAnswered(offer);
        if (yes) Take(engine, offer.place);
      },
      kOfferSeconds);
}

}  // namespace lectio
