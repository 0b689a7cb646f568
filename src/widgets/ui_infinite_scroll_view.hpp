#pragma once
// A recycling list: shows any number of data rows with a pool of the rows that fit into the view
// plus two. While the user drags, row objects that leave the view are moved to the far end of the
// pool and given the next data rows; a jump rebuilds the pool at the target. The list knows
// nothing of the content: the screen fills a row object when told it now shows data row n.
#include <any>
#include <climits>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine.hpp"
#include "platform/engine/game_object.hpp"
#include "platform/engine/routine.hpp"
#include "platform/ui/center_on_child.hpp"
#include "platform/ui/scroll_view.hpp"
#include "platform/ui/table.hpp"
#include "platform/ui/widget.hpp"
#include "widgets/item_events.hpp"
#include "widgets/list_toolkit.hpp"

namespace lectio {

class UIInfiniteScrollItem;

using ItemDataList = std::vector<ItemValue>;

class UIInfiniteScrollView : public engine::Component {
 public:
  UIInfiniteScrollView();
  ~UIInfiniteScrollView() override;

  // --- scene setup ---
  bool enableLog = false;  // diagnostic mode: log, and write placeholders into row labels
  bool testMode = false;   // fill with `itemCount` items when first active
  int itemCount = 0;
  int maxPerLine = 1;  // items per data row; <= 0 means one
  std::any itemData;   // shared data object handed to every row
  engine::Template itemPrefab;
  engine::Ref<ui::Table> table;                // parent of the row objects
  engine::Ref<ui::CenterOnChild> centOnChild;  // on the table's object
  engine::Ref<ui::Widget> widget;              // sizing widget; made by the first layout pass if absent
  float itemWidth = 0, itemHeight = 0;

  // Set at creation.
  engine::Ref<ui::ScrollView> draggablePanel;  // the drag-scrolled panel on the list's own object
  ListMovement movement = ListMovement::Vertical;
  float itemOffsetX = 0, itemOffsetY = 0;

  // The list reaches its panel, table and centre-on-child through a binding; at creation it binds
  // to the toolkit components above unless one was given here before.
  void SetToolkit(std::unique_ptr<ListToolkit> toolkit);
  ListToolkit* toolkit() const { return toolkit_.get(); }

  void Awake() override;
  void Start() override;

  // --- filling and layout ---
  void SetItemCount(int itemCount_);
  void SetItemCount(int itemCount_, bool doYouWantTojumpToLastDataIndex);
  void SetItemDataList_Count(int itemCount_);
  void InitTableView(const ItemDataList& inDataList, int inStartIndex);
  void Basic();
  void SetOriginalData(const ItemDataList& inDataList);
  void SetStartIndex(int inStartIndex);
  void RefreshTableView();
  void InitTableViewImp(const ItemDataList& inDataList, int inStartIndex);
  void RefreshPool();
  void InitListItemWithIndex(engine::GameObject* row, int dataIndex, int poolIndex);
  void PopulateListItemWithIndex(engine::GameObject* row, int dataIndex);
  void RepositionList();
  void resetItemOffset();

  // --- jumping and paging ---
  void JumpToIndex(int index);
  int GetJumpToIndex(int index);
  // Rebuilds the pool so that data row `row` sits in the middle of the view (as near as the ends
  // allow). Like a jump it refills the list, so every listener is removed.
  void JumpToCentre(int row);
  int GetJumpIndexForItem(int real_index) const;
  int GetCurPollIndex() const;
  int GetCurPageNumber();
  bool HasNextPage(int index) const { return index >= 0 && index < GetLastIndex() - 1; }
  bool HasPrevPage(int index) const { return index > 0; }
  bool HasNextPage() { return HasNextPage(GetCurPageNumber()); }
  bool HasPrevPage() { return HasPrevPage(GetCurPageNumber()); }

  // --- recycling and page moves ---
  engine::Routine ItemIsInvisible(int itemNumber);
  void NextItemIsInvisible(int itemNumber);
  void PrevItemIsInvisible(int itemNumber);
  void CheckVisibilty_Items();
  void PrepareListItemWithIndex(engine::GameObject* row, int newIndex, int oldIndex);
  void SetItemDataIndex();
  int GetMaxDataindex_ByPool() const;
  void MoveToNextIndex();
  void MoveToPrevIndex();

  // --- queries ---
  engine::GameObject* GetItemFromPool(int i);
  int GetLastIndex() const { return IndexDataList ? static_cast<int>(IndexDataList->size()) : 0; }
  int GetLastRealIndex() const { return _lastRealItemNumber; }
  const std::any* GetItemData() const { return &itemData; }
  void SetItemData(std::any item_data) { itemData = std::move(item_data); }

  // --- events ---
  void AddEvent(const ItemNotifyCallback& item_delegate) { ItemEvent.Add(item_delegate); }
  void DeleteEvent(const ItemNotifyCallback& item_delegate) { ItemEvent.Remove(item_delegate); }
  void SendEvent(ItemEventType event_type, int target_itemDataIndex) {
    ItemEvent.Send(event_type, target_itemDataIndex);
  }
  ItemCustomEvent* GetCustomEvent() { return &customEvent; }
  void AddCustomEvent(const ItemCustomListener& listener) { customEvent.AddListener(listener); }
  void SendCustomEvent(const ItemValue& arg0, const ItemValue& arg1) { customEvent.Invoke(arg0, arg1); }
  // A screen's own event code travels as its integer value.
  template <typename Code>
  requires std::is_enum_v<Code>
  void SendCustomEvent(Code code, const ItemValue& arg1) { customEvent.Invoke(ToItemValue(code), arg1); }
  void RemoveCustomEvent(const ItemCustomListener& listener) { customEvent.RemoveListener(listener); }
  void RemoveAllCustomEvent() { customEvent.RemoveAllListeners(); }

  void SetDragNotification();
  void onDragStarted() {}
  void onDragFinished() {}
  void onStoppedMoving() {}
  void onMomentumMove() {}

  // --- read-only views of the state, for the rows, the screens and tests ---
  int poolSize() const { return poolSize_; }
  int extraBuffer() const { return extraBuffer_; }
  int startIndex() const { return startIndex_; }
  int LastItemDataIndex() const { return LastItemDataIndex_; }
  int FixedOffset() const { return FixedOffset_; }
  bool isCompletedMove() const { return isCompletedMove_; }
  int MoveToIndex() const { return MoveToIndex_; }
  bool isUpdatingList() const { return isUpdatingList_; }
  bool IsHeld(int dataIndex) const { return dataTracker_.count(dataIndex) != 0; }
  // Slot of the row object showing `dataIndex`, or -1.
  int SlotOf(int dataIndex) const;
  const ItemDataList* originalIndexData() const { return originalIndexData_.get(); }
  const ItemDataList* indexDataList() const { return IndexDataList.get(); }
  UIInfiniteScrollItem* ItemInSlot(int slot) const;
  bool IsVertical() const { return movement != ListMovement::Horizontal; }
  size_t rowListenerCount() const { return ItemEvent.size(); }
  // Row objects created by pool rebuilds since the list was made (the pool never grows otherwise).
  long rowsCreated() const { return rowsCreated_; }

 private:
  struct PoolEntry {
    engine::Ref<engine::GameObject> object;
    engine::Ref<UIInfiniteScrollItem> item;
  };

  static std::shared_ptr<const ItemDataList> Placeholders(int rows);
  int RowsFor(int items) const;
  int VisibleRows() const;
  void FillFrom(std::shared_ptr<const ItemDataList> list, int start);
  void ScheduleLayout();
  void LayoutPass(bool consumePending);
  void PlaceRows();
  UIInfiniteScrollItem* ItemOf(engine::GameObject* row) const;
  UIInfiniteScrollItem* HeldItem(int dataIndex) const;
  bool RowVisible(UIInfiniteScrollItem* item) const;
  UIInfiniteScrollItem* BringInto(int row, int current);
  // `step` 1: the rows before `slot`'s data row go on past the pool's end; -1: the rows after it
  // go back before its start.
  void RecyclePass(int slot, bool testVisibility, int step);
  void ForwardPass(int slot, bool testVisibility) { RecyclePass(slot, testVisibility, 1); }
  void BackwardPass(int slot, bool testVisibility) { RecyclePass(slot, testVisibility, -1); }
  // After a row left the view at one end: while the pool's last row towards the other end is in
  // view and its first row is not, the first moves on past the last, so the view never shows
  // the blank beyond the pool. `forward`: the row left at the start (the list moves on).
  void FillTowards(bool forward);

  std::unique_ptr<ListToolkit> toolkit_;

  ItemNotifyEvent ItemEvent;
  ItemCustomEvent customEvent;
  int poolSize_ = 1;
  std::vector<PoolEntry> itemsPool_;
  int extraBuffer_ = 2;
  int startIndex_ = 0;
  std::unordered_map<int, int> dataTracker_;
  std::shared_ptr<const ItemDataList> originalIndexData_;
  std::shared_ptr<const ItemDataList> IndexDataList;
  int _lastRealItemNumber = 0;
  int LastItemDataIndex_ = 0;
  int FixedOffset_ = 0;
  bool isCompletedMove_ = true;
  int MoveToIndex_ = 0;
  bool isUpdatingList_ = false;

  int fittingRows_ = -1;  // rows that fit into the view at the last pool rebuild; -1 before any
  long layoutGeneration_ = 0;
  long poolGeneration_ = 0;  // bumped by every pool rebuild
  long rowsCreated_ = 0;
};

}  // namespace lectio
