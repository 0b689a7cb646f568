#include "widgets/ui_infinite_scroll_view.hpp"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <mutex>
#include <utility>

#include "platform/engine/log.hpp"
#include "platform/ui/label.hpp"
#include "widgets/list_math.hpp"
#include "widgets/list_toolkit_binding.hpp"
#include "widgets/ui_infinite_scroll_item.hpp"

namespace lectio {

using engine::GameObject;
using engine::Log;
using engine::Vec3;

namespace {
std::string ItemName(int n) { return "item" + std::to_string(n); }
}  // namespace

UIInfiniteScrollView::UIInfiniteScrollView() = default;
UIInfiniteScrollView::~UIInfiniteScrollView() = default;

void UIInfiniteScrollView::SetToolkit(std::unique_ptr<ListToolkit> toolkit) { toolkit_ = std::move(toolkit); }

void UIInfiniteScrollView::Awake() {
  if (!itemPrefab) Log::Error("UIInfiniteScrollView:: itemPrefab is not assigned");
  draggablePanel = gameObject().GetComponent<ui::ScrollView>();
  if (!toolkit_) toolkit_ = std::make_unique<ListToolkitBinding>(*this);
  SetDragNotification();
  movement = toolkit_ ? toolkit_->Movement() : ListMovement::Vertical;
  if ((movement == ListMovement::Unrestricted || movement == ListMovement::Custom) && enableLog &&
      GetLastIndex() == 0) {
    Log::Warning("UIInfiniteScrollView.Start():: This movement is not supported");
  }
  resetItemOffset();
}

void UIInfiniteScrollView::Start() {
  if (testMode) SetItemCount(itemCount);
}

void UIInfiniteScrollView::resetItemOffset() {
  if (movement == ListMovement::Horizontal) {
    itemOffsetX = itemWidth;
    itemOffsetY = 0;
  } else {
    itemOffsetX = 0;
    itemOffsetY = itemHeight;
  }
}

// --- filling ---

int UIInfiniteScrollView::RowsFor(int items) const { return list::RowsForItems(items, maxPerLine); }

// The same row count always gives the same list, and lists never change: the reader's two pagers
// (one per orientation) share one list of some 31,000 rows rather than holding one each.
std::shared_ptr<const ItemDataList> UIInfiniteScrollView::Placeholders(int rows) {
  static std::mutex mutex;
  static std::weak_ptr<const ItemDataList> last;
  std::lock_guard lock(mutex);
  const size_t count = static_cast<size_t>(rows > 0 ? rows : 0);
  if (auto list = last.lock(); list && list->size() == count) return list;
  auto out = std::make_shared<ItemDataList>();
  out->reserve(count);
  for (size_t i = 0; i < count; ++i) out->emplace_back("item " + std::to_string(i));
  last = out;
  return out;
}

void UIInfiniteScrollView::SetItemCount(int itemCount_) {
  if (itemCount_ <= 0) return;
  _lastRealItemNumber = itemCount_;
  FillFrom(Placeholders(RowsFor(itemCount_)), 0);
}

void UIInfiniteScrollView::SetItemCount(int itemCount_, bool doYouWantTojumpToLastDataIndex) {
  if (itemCount_ <= 0) return;
  _lastRealItemNumber = itemCount_;
  originalIndexData_ = Placeholders(RowsFor(itemCount_));
  int start = 0;
  if (doYouWantTojumpToLastDataIndex) {
    int64_t resume = static_cast<int64_t>(LastItemDataIndex_) + FixedOffset_;
    if (resume > std::numeric_limits<int>::max()) resume = std::numeric_limits<int>::max();
    start = GetJumpToIndex(static_cast<int>(resume));
  }
  SetStartIndex(start);
  RefreshTableView();
}

void UIInfiniteScrollView::SetItemDataList_Count(int itemCount_) {
  if (itemCount_ <= 0) return;
  _lastRealItemNumber = itemCount_;
  originalIndexData_ = Placeholders(RowsFor(itemCount_));
}

void UIInfiniteScrollView::InitTableView(const ItemDataList& inDataList, int inStartIndex) {
  InitTableViewImp(inDataList, inStartIndex);
}

void UIInfiniteScrollView::Basic() { InitTableView(originalIndexData_ ? *originalIndexData_ : ItemDataList{}, 0); }

void UIInfiniteScrollView::SetOriginalData(const ItemDataList& inDataList) {
  originalIndexData_ = std::make_shared<const ItemDataList>(inDataList);
}

void UIInfiniteScrollView::SetStartIndex(int inStartIndex) {
  startIndex_ = maxPerLine > 0 ? list::RowForItem(inStartIndex, maxPerLine) : inStartIndex;
}

void UIInfiniteScrollView::RefreshTableView() {
  bool empty = !originalIndexData_ || originalIndexData_->empty();
  if (empty && enableLog) Log::Warning("UIInfiniteScrollView.InitTableView() trying to refresh with no data");
  FillFrom(empty ? std::make_shared<const ItemDataList>() : originalIndexData_, startIndex_);
}

void UIInfiniteScrollView::InitTableViewImp(const ItemDataList& inDataList, int inStartIndex) {
  FillFrom(std::make_shared<const ItemDataList>(inDataList), inStartIndex);
}

// The lists are never changed in place, so the two copies a fill keeps share one immutable list.
void UIInfiniteScrollView::FillFrom(std::shared_ptr<const ItemDataList> list, int start) {
  originalIndexData_ = list;
  IndexDataList = std::move(list);
  RefreshPool();
  // A row object never shows a data row before the first.
  if (start < 0) start = 0;
  startIndex_ = start;
  dataTracker_.clear();
  const int rows = GetLastIndex();
  for (int p = 0; start + p < rows; ++p) {
    GameObject* row = GetItemFromPool(p);
    if (!row) break;
    InitListItemWithIndex(row, start + p, p);
    if (enableLog) Log::Info(row->name());
  }
  ScheduleLayout();
}

void UIInfiniteScrollView::RefreshPool() {
  engine::Vec2 visible = toolkit_ ? toolkit_->VisibleSize()
                                  : engine::Vec2{static_cast<float>(engine().device().screenWidth),
                                                 static_cast<float>(engine().device().screenHeight)};
  fittingRows_ = IsVertical() ? list::FittingRows(visible.y, itemOffsetY) : list::FittingRows(visible.x, itemOffsetX);
  poolSize_ = list::PoolSizeFor(fittingRows_, extraBuffer_, GetLastIndex());
  if (enableLog) Log::Info("POOL SIZE:::" + std::to_string(poolSize_));

  for (PoolEntry& e : itemsPool_) {
    if (GameObject* obj = e.object.get()) engine().Destroy(obj);
  }
  // Every fill starts with no listeners: rows add theirs when they start, screens after the fill.
  ItemEvent.RemoveAll();
  customEvent.RemoveAllListeners();
  itemsPool_.clear();
  ++poolGeneration_;

  GameObject* parent = toolkit_ && toolkit_->TableObject() ? toolkit_->TableObject() : &gameObject();
  itemsPool_.reserve(static_cast<size_t>(poolSize_));
  for (int i = 0; i < poolSize_; ++i) {
    PoolEntry entry;
    if (itemPrefab) {
      // Built inactive: the row wakes and starts only once it is given a data row.
      engine::Engine::BuildBatch batch(engine());
      GameObject* row = engine().Instantiate(itemPrefab, parent);
      if (row) {
        row->SetActive(false);
        UIInfiniteScrollItem* item = row->GetComponent<UIInfiniteScrollItem>();
        if (item) item->itemNumber = i;
        row->SetName(ItemName(i));
        entry.object = row;
        entry.item = item;
        ++rowsCreated_;
      }
    }
    itemsPool_.push_back(std::move(entry));
  }
}

void UIInfiniteScrollView::InitListItemWithIndex(GameObject* row, int dataIndex, int poolIndex) {
  if (!row) return;
  if (UIInfiniteScrollItem* item = ItemOf(row)) {
    item->itemDataIndex = dataIndex;
    item->maxPerLine = maxPerLine;
    item->listPopulator = this;
    item->panel = toolkit_.get();
    item->lastRealIndex = _lastRealItemNumber;
    item->lastIndex = GetLastIndex();
  }
  row->SetName(ItemName(dataIndex));
  PopulateListItemWithIndex(row, dataIndex);
  if (ItemEvent.HasListeners()) SendEvent(ItemEventType::Start, dataIndex);
  UIInfiniteScrollItem* slotItem = ItemInSlot(poolIndex);
  dataTracker_.emplace(dataIndex, slotItem ? slotItem->itemNumber : poolIndex);
}

void UIInfiniteScrollView::PopulateListItemWithIndex(GameObject* row, int dataIndex) {
  if (!enableLog || !IndexDataList) return;
  UIInfiniteScrollItem* item = ItemOf(row);
  ui::Label* label = item ? item->label.get() : nullptr;
  if (!label) return;
  const std::string* text = nullptr;
  if (dataIndex >= 0 && dataIndex < GetLastIndex()) text = ItemText((*IndexDataList)[static_cast<size_t>(dataIndex)]);
  label->SetText(text ? *text : std::string());
}

// --- layout ---

// The layout pass runs once at the next frame, as the rows have then started and sized
// themselves. The fill also places everything at once, so that what the list answers in the same
// frame (the centred row, above all) already describes the new rows; only the pass of the latest
// fill runs, so a pending offset is never lost to an earlier fill's pass.
void UIInfiniteScrollView::ScheduleLayout() {
  long generation = ++layoutGeneration_;
  LayoutPass(false);
  Invoke(
      [this, generation] {
        if (generation == layoutGeneration_) RepositionList();
      },
      0.00000001f);
}

void UIInfiniteScrollView::RepositionList() { LayoutPass(true); }

void UIInfiniteScrollView::LayoutPass(bool consumePending) {
  const int rows = GetLastIndex();
  if (toolkit_) {
    int w = static_cast<int>(itemWidth), h = static_cast<int>(itemHeight);
    // A tall window makes tall rows: 31,102 of them 73,392 high is past the int range.
    const auto span = [rows](int side) {
      return static_cast<int>(std::clamp<int64_t>(int64_t{rows} * side, INT_MIN, INT_MAX));
    };
    if (IsVertical()) {
      toolkit_->SizeContent(w, span(h));
    } else {
      toolkit_->SizeContent(span(w), h);
    }
    toolkit_->RepositionTable();
    toolkit_->ClearDragAmount();
  }
  PlaceRows();
  if (!toolkit_) return;
  if (isCompletedMove_) {
    toolkit_->ResetPosition();
  } else {
    if (consumePending) isCompletedMove_ = true;
    toolkit_->MoveRelative(
        Vec3{-itemOffsetX * static_cast<float>(MoveToIndex_), itemOffsetY * static_cast<float>(MoveToIndex_), 0});
  }
}

void UIInfiniteScrollView::PlaceRows() {
  for (size_t i = 0; i < itemsPool_.size(); ++i) {
    GameObject* row = itemsPool_[i].object.get();
    if (!row) continue;
    float k = static_cast<float>(i) + 0.5f;
    row->SetLocalPosition(Vec3{itemOffsetX * k, -itemOffsetY * k, row->localPosition().z});
  }
}

// --- jumping ---

int UIInfiniteScrollView::VisibleRows() const {
  if (fittingRows_ >= 0) return fittingRows_;
  if (!toolkit_) return 0;
  engine::Vec2 v = toolkit_->VisibleSize();
  return IsVertical() ? list::FittingRows(v.y, itemOffsetY) : list::FittingRows(v.x, itemOffsetX);
}

void UIInfiniteScrollView::JumpToIndex(int index) {
  list::JumpPlan plan = list::PlanJump(index, GetLastIndex(), poolSize_, extraBuffer_, VisibleRows());
  if (!plan.valid) return;
  if (plan.pending) {
    isCompletedMove_ = false;
    MoveToIndex_ = plan.moveBy;
  }
  SetStartIndex(plan.start);
  RefreshTableView();
}

void UIInfiniteScrollView::JumpToCentre(int row) {
  if (GetLastIndex() == 0) return;
  const list::CentrePlan plan = list::PlanCentre(row, GetLastIndex(), VisibleRows(), extraBuffer_);
  isCompletedMove_ = plan.moveBy == 0;
  MoveToIndex_ = plan.moveBy;
  // The start is a data row already; SetStartIndex would divide it by the columns again.
  startIndex_ = plan.start;
  RefreshTableView();
}

int UIInfiniteScrollView::GetJumpToIndex(int index) {
  int rows = originalIndexData_ ? static_cast<int>(originalIndexData_->size()) : 0;
  list::JumpPlan plan = list::PlanJump(index, rows, poolSize_, extraBuffer_, VisibleRows());
  if (!plan.valid) return 0;
  if (plan.pending) {
    isCompletedMove_ = false;
    MoveToIndex_ = plan.moveBy;
  }
  return plan.start;
}

int UIInfiniteScrollView::GetJumpIndexForItem(int real_index) const {
  if (real_index <= 0) return 0;
  return maxPerLine > 0 ? list::RowForItem(real_index, maxPerLine) : real_index;
}

int UIInfiniteScrollView::GetCurPollIndex() const {
  if (!toolkit_ || !toolkit_->HasClipping()) return -1;
  GameObject* centre = toolkit_->CentreObject();
  if (!centre || centre->childCount() == 0) return -1;
  // Pick where the momentum will carry the content, not where it is now.
  Vec3 momentum = toolkit_->CurrentMomentum() * toolkit_->MomentumAmount();
  Vec3 pick = toolkit_->ClipCentreWorld() - list::SpringDampenOffset(momentum, 9.0f, 2.0f) * 0.05f;
  int best = -1, index = 0;
  bool any = false;
  float bestDistance = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < centre->childCount(); ++i) {
    GameObject* child = centre->child(i);
    // Rows of a replaced pool stay children until the end of the frame; they are no slots.
    if (child->destroyed()) continue;
    any = true;
    int childIndex = index++;
    if (!child->activeInHierarchy()) continue;
    float d = (child->worldPosition() - pick).SqrMagnitude();
    if (d < bestDistance) {
      bestDistance = d;
      best = childIndex;
    }
  }
  if (!any) return -1;
  return best < 0 ? 0 : best;
}

int UIInfiniteScrollView::GetCurPageNumber() {
  if (GetLastIndex() == 0) return 0;
  GameObject* row = GetItemFromPool(GetCurPollIndex());
  UIInfiniteScrollItem* item = ItemOf(row);
  return item ? item->itemDataIndex : 0;
}

// --- queries ---

GameObject* UIInfiniteScrollView::GetItemFromPool(int i) {
  if (i < 0 || i >= poolSize_ || i >= static_cast<int>(itemsPool_.size())) return nullptr;
  GameObject* row = itemsPool_[static_cast<size_t>(i)].object.get();
  if (row) row->SetActive(true);
  return row;
}

UIInfiniteScrollItem* UIInfiniteScrollView::ItemInSlot(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(itemsPool_.size())) return nullptr;
  return itemsPool_[static_cast<size_t>(slot)].item.get();
}

UIInfiniteScrollItem* UIInfiniteScrollView::ItemOf(GameObject* row) const {
  return row ? row->GetComponent<UIInfiniteScrollItem>() : nullptr;
}

int UIInfiniteScrollView::SlotOf(int dataIndex) const {
  auto it = dataTracker_.find(dataIndex);
  return it == dataTracker_.end() ? -1 : it->second;
}

UIInfiniteScrollItem* UIInfiniteScrollView::HeldItem(int dataIndex) const {
  int slot = SlotOf(dataIndex);
  return slot < 0 ? nullptr : ItemInSlot(slot);
}

void UIInfiniteScrollView::SetDragNotification() {
  if (!toolkit_) return;
  engine::Ref<UIInfiniteScrollView> self(this);
  toolkit_->SetDragHandlers(ListDragHandlers{
      [self] {
        if (self) self->onDragStarted();
      },
      [self] {
        if (self) self->onDragFinished();
      },
      [self] {
        if (self) self->onStoppedMoving();
      },
      [self] {
        if (self) self->onMomentumMove();
      },
  });
}

// --- recycling ---

bool UIInfiniteScrollView::RowVisible(UIInfiniteScrollItem* item) const {
  return item && toolkit_ && toolkit_->IsRowVisible(&item->gameObject());
}

engine::Routine UIInfiniteScrollView::ItemIsInvisible(int itemNumber) {
  engine::Ref<UIInfiniteScrollView> self(this);
  const long generation = poolGeneration_;
  if (isUpdatingList_) {
    co_await engine::NextFrame{};
    // The list or its pool may be gone by now; the slot would name another row object.
    if (!self || self->poolGeneration_ != generation) co_return;
  }
  isUpdatingList_ = true;
  if (poolSize_ < GetLastIndex()) {
    UIInfiniteScrollItem* item = ItemInSlot(itemNumber);
    const int left = item ? item->itemDataIndex : -1;
    // Which end the row left at: the row after it is still in view when it left at the start.
    const bool atStart = item && RowVisible(HeldItem(left + 1));
    const bool atEnd = item && RowVisible(HeldItem(left - 1));
    ForwardPass(itemNumber, true);
    if (self && poolGeneration_ == generation) BackwardPass(itemNumber, true);
    // The buffer rows the passes keep behind the view can leave a view showing a part row at
    // both edges one row short at its far end.
    if (self && poolGeneration_ == generation && atStart != atEnd) FillTowards(atStart);
  }
  if (self) isUpdatingList_ = false;
}

void UIInfiniteScrollView::NextItemIsInvisible(int itemNumber) { ForwardPass(itemNumber, false); }

void UIInfiniteScrollView::PrevItemIsInvisible(int itemNumber) { BackwardPass(itemNumber, false); }

// Moves the row objects behind `slot`'s data row (in the direction of `step`) to the far end,
// when the row next to it that way is held (and, with visibility tests, in view). A move that
// would leave the list is not made.
void UIInfiniteScrollView::RecyclePass(int slot, bool testVisibility, int step) {
  const int rows = GetLastIndex();
  if (poolSize_ >= rows) return;
  UIInfiniteScrollItem* item = ItemInSlot(slot);
  if (!item) return;
  const long generation = poolGeneration_;
  const int d = item->itemDataIndex;
  const int h = extraBuffer_ / 2;
  UIInfiniteScrollItem* next = HeldItem(d + step);
  if (!next || (testVisibility && !RowVisible(next))) return;
  // Only rows inside the list are held, so the walk ends at its edge.
  for (int o = d - step * h; IsHeld(o); o -= step) {
    UIInfiniteScrollItem* r = HeldItem(o);
    const int target = o + step * poolSize_;
    if (r && !(testVisibility && RowVisible(r)) && target >= 0 && target < rows) {
      PrepareListItemWithIndex(&r->gameObject(), target, o);
      if (poolGeneration_ != generation) return;  // a listener refilled the list
    }
  }
}

void UIInfiniteScrollView::FillTowards(bool forward) {
  // A one-row pager pages by its own moves; its pool of three is all it needs.
  if (VisibleRows() <= 1) return;
  const int rows = GetLastIndex();
  const long generation = poolGeneration_;
  for (int moves = 0; moves < poolSize_ && poolSize_ < rows; ++moves) {
    int lo = std::numeric_limits<int>::max(), hi = std::numeric_limits<int>::min();
    for (const auto& [data, slot] : dataTracker_) {
      lo = std::min(lo, data);
      hi = std::max(hi, data);
    }
    if (lo > hi) return;
    UIInfiniteScrollItem* first = HeldItem(forward ? lo : hi);
    UIInfiniteScrollItem* last = HeldItem(forward ? hi : lo);
    const int next = forward ? hi + 1 : lo - 1;
    if (next < 0 || next >= rows || !first || !last || !RowVisible(last) || RowVisible(first)) return;
    PrepareListItemWithIndex(&first->gameObject(), next, forward ? lo : hi);
    if (poolGeneration_ != generation) return;  // a listener refilled the list
  }
}

void UIInfiniteScrollView::CheckVisibilty_Items() {
  for (int i = 0; i < poolSize_; ++i) {
    if (UIInfiniteScrollItem* item = ItemInSlot(i)) item->CheckVisibilty();
  }
}

void UIInfiniteScrollView::PrepareListItemWithIndex(GameObject* row, int newIndex, int oldIndex) {
  UIInfiniteScrollItem* item = ItemOf(row);
  if (!item) return;
  if (ItemEvent.HasListeners()) SendEvent(ItemEventType::OnDestroy, oldIndex);
  const float n = static_cast<float>(poolSize_);
  Vec3 shift{-itemOffsetX * n, itemOffsetY * n, 0};
  Vec3 pos = row->localPosition();
  row->SetLocalPosition(newIndex < oldIndex ? pos + shift : pos - shift);
  item->itemDataIndex = newIndex;
  row->SetName(ItemName(newIndex));
  PopulateListItemWithIndex(row, newIndex);
  if (ItemEvent.HasListeners()) SendEvent(ItemEventType::Start, newIndex);
  auto it = dataTracker_.find(oldIndex);
  int slot = it != dataTracker_.end() ? it->second : item->itemNumber;
  if (it != dataTracker_.end()) dataTracker_.erase(it);
  dataTracker_[newIndex] = slot;
  SetItemDataIndex();
  FixedOffset_ = newIndex == 0 ? 0 : 1;
}

void UIInfiniteScrollView::SetItemDataIndex() {
  int lowest = std::numeric_limits<int>::max();
  int highest = std::numeric_limits<int>::min();
  for (const PoolEntry& e : itemsPool_) {
    if (UIInfiniteScrollItem* item = e.item.get()) {
      lowest = std::min(lowest, item->itemDataIndex);
      highest = std::max(highest, item->itemDataIndex);
    }
  }
  LastItemDataIndex_ = lowest;
  if (static_cast<int64_t>(GetLastIndex()) - highest <= 1) LastItemDataIndex_ = highest;
}

int UIInfiniteScrollView::GetMaxDataindex_ByPool() const {
  int highest = std::numeric_limits<int>::min();
  for (const PoolEntry& e : itemsPool_) {
    if (UIInfiniteScrollItem* item = e.item.get()) highest = std::max(highest, item->itemDataIndex);
  }
  return highest;
}

// --- page moves (the one-row pager) ---

// The row object that shows data row `row` next to `current`: the one holding it, else the row
// object farthest from `current` on the other side, moved there. Null when `row` lies outside the
// list or no row object can be spared.
UIInfiniteScrollItem* UIInfiniteScrollView::BringInto(int row, int current) {
  if (row < 0 || row >= GetLastIndex()) return nullptr;
  if (UIInfiniteScrollItem* held = HeldItem(row)) return held;
  UIInfiniteScrollItem* spare = nullptr;
  for (const PoolEntry& e : itemsPool_) {
    UIInfiniteScrollItem* item = e.item.get();
    if (!item || item->itemDataIndex == current) continue;
    const bool otherSide = row > current ? item->itemDataIndex < current : item->itemDataIndex > current;
    if (!otherSide) continue;
    if (!spare || std::abs(item->itemDataIndex - current) > std::abs(spare->itemDataIndex - current)) spare = item;
  }
  if (!spare) return nullptr;
  UIInfiniteScrollItem* at = HeldItem(current);
  if (!at) return nullptr;
  const long generation = poolGeneration_;
  PrepareListItemWithIndex(&spare->gameObject(), row, spare->itemDataIndex);
  if (poolGeneration_ != generation) return nullptr;  // a listener refilled the list
  // Right beside `current`, wherever the spare was.
  const float step = static_cast<float>(row - current);
  spare->gameObject().SetLocalPosition(at->gameObject().localPosition() +
                                       Vec3{itemOffsetX * step, -itemOffsetY * step, 0});
  return spare;
}

void UIInfiniteScrollView::MoveToNextIndex() {
  const int rows = GetLastIndex();
  if (rows == 0 || !toolkit_) return;
  const int current = GetCurPageNumber();
  const int currentSlot = GetCurPollIndex();
  int highest = std::numeric_limits<int>::min();
  UIInfiniteScrollItem* target = nullptr;
  for (int i = 0; i < poolSize_; ++i) {
    UIInfiniteScrollItem* item = ItemOf(GetItemFromPool(i));
    if (!item) continue;
    highest = std::max(highest, item->itemDataIndex);
    if (current + 1 == item->itemDataIndex) target = ItemInSlot(item->itemNumber);
  }
  if (!target) {
    if (enableLog) Log::Info("next Item Number error");
    target = BringInto(current + 1, current);
    toolkit_->CentreOn(target ? &target->gameObject() : nullptr);
    return;
  }
  UIInfiniteScrollItem* cur = ItemOf(GetItemFromPool(currentSlot));
  if (target->itemDataIndex == highest && cur && cur->itemDataIndex < rows - 2) NextItemIsInvisible(currentSlot);
  toolkit_->CentreOn(&target->gameObject());
}

void UIInfiniteScrollView::MoveToPrevIndex() {
  const int rows = GetLastIndex();
  if (rows == 0 || !toolkit_) return;
  const int current = GetCurPageNumber();
  const int currentSlot = GetCurPollIndex();
  int highest = std::numeric_limits<int>::min(), lowest = std::numeric_limits<int>::max();
  int highestSlot = 0, lowestSlot = 0;
  UIInfiniteScrollItem* target = nullptr;
  for (int i = 0; i < poolSize_; ++i) {
    UIInfiniteScrollItem* item = ItemOf(GetItemFromPool(i));
    if (!item) continue;
    if (item->itemDataIndex > highest) {
      highest = item->itemDataIndex;
      highestSlot = i;
    }
    if (item->itemDataIndex < lowest) {
      lowest = item->itemDataIndex;
      lowestSlot = i;
    }
    if (current - 1 == item->itemDataIndex) target = ItemInSlot(item->itemNumber);
  }
  // The slot between the two ends, of a pool of three.
  int middle = 0;
  for (int s = 0; s < 3; ++s) {
    if (s != highestSlot && s != lowestSlot) middle = s;
  }
  UIInfiniteScrollItem* cur = ItemOf(GetItemFromPool(currentSlot));
  if (!target) {
    if (enableLog) Log::Info("prev Item Number error");
    if (cur && cur->itemDataIndex >= 0) PrevItemIsInvisible(middle);
    // A pool that starts at the current row (as every jump leaves it) has just been given the
    // previous row: the step goes there, not nowhere, or the view would stay on the row the
    // captions have left.
    target = BringInto(current - 1, current);
    toolkit_->CentreOn(target ? &target->gameObject() : nullptr);
    return;
  }
  if (target->itemDataIndex == lowest && cur && cur->itemDataIndex >= 0) PrevItemIsInvisible(middle);
  toolkit_->CentreOn(&target->gameObject());
}

}  // namespace lectio
