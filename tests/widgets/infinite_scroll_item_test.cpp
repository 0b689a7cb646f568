/*
 * Checks one row object of the recycling list from three sides: how it turns row and column into
 * an item index, how its input callbacks reach the list's listeners, and what its start needs and
 * changes. Some cases build a bare item in an otherwise empty engine. Others take one from a
 * ListRig, where SetItemCount builds the pool at once and the first Step lets the rows start. The
 * last two tests need no list: they cover the event channels that carry the notifications and the
 * arithmetic behind pool size and row picking.
 */
#include "widgets/ui_infinite_scroll_item.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/engine/log.hpp"
#include "platform/ui/input_router.hpp"
#include "widgets/fake_list_toolkit.hpp"
#include "widgets/list_math.hpp"
#include "widgets/ui_infinite_scroll_view.hpp"

namespace lectio::testing {
namespace {

using E = ItemEventType;

// The index is row * perLine + column, with the column capped at perLine - 1: row 0, column 9 of 5
// gives 4. An item exists when that zero-based index is below lastReal, so row 10, column 2 gives
// 52 and is absent from a list of 52.
TEST(InfiniteScrollItemGrid, RealIndexForColumns) {
  struct Case {
    int perLine, lastReal, row, column;
    int real;
    bool has;
  };
  const Case cases[] = {
      {5, 52, 10, 0, 50, true},  // the last row of 52 holds 51 and 52 only
      {5, 52, 10, 1, 51, true}, {5, 52, 10, 2, 52, false},
      {5, 52, 0, 9, 4, true},                            // a column past the last is the last
      {5, 50, 9, 4, 49, true},  {1, 20, 7, 3, 7, true},  // one per row: every column is the row itself
      {5, 52, -1, 2, 0, true},                           // no row: position 0, present whenever the list has items
      {5, 0, -1, 2, 0, false},  {0, 20, 7, 3, 7, true},  // no columns set: the row itself
      {5, 52, 1, -1, 4, true},                           // a negative column is not corrected
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "C=" << c.perLine << " row " << c.row << " col " << c.column);
    // The engine is never stepped, so the item does not start and needs no list; the three fields
    // set below are its whole input.
    engine::Engine e;
    auto* item = e.CreateObject("row")->AddComponent<UIInfiniteScrollItem>();
    item->maxPerLine = c.perLine;
    item->lastRealIndex = c.lastReal;
    item->itemDataIndex = c.row;
    EXPECT_EQ(item->GetRealIndexForItem(c.column), c.real);
    EXPECT_EQ(item->HasRealIndex(c.column), c.has);
  }
}

TEST(InfiniteScrollItemGrid, GridListHandsItsCountsToEveryRow) {
  ListRig r(1000, 1200, 1000, 100);
  r.list->maxPerLine = 5;
  r.list->SetItemCount(52);
  // GetLastIndex is a count of rows, not the highest index: 52 items at 5 per row make 11 rows, 0
  // to 10. Twelve rows would fit the view, so the pool is cut to those 11.
  ASSERT_EQ(r.list->GetLastIndex(), 11);
  ASSERT_EQ(r.list->poolSize(), 11);
  r.Step();
  UIInfiniteScrollItem* last = r.list->ItemInSlot(r.list->SlotOf(10));
  ASSERT_NE(last, nullptr);
  std::vector<int> columns;
  for (int k = 0; k < 5; ++k) {
    if (last->HasRealIndex(k)) columns.push_back(last->GetRealIndexForItem(k));
  }
  EXPECT_EQ(columns, (std::vector<int>{50, 51}));
}

TEST(InfiniteScrollItemInput, CallbacksBecomeRowNotifications) {
  ListRig r(500, 101, 500, 100);
  ui::UIInputRouter router(r.engine);
  router.SetControlScheme(ui::ControlScheme::Touch);
  r.list->SetItemCount(10);
  r.Step();
  UIInfiniteScrollItem* item = r.list->ItemInSlot(1);
  std::vector<std::pair<E, int>> heard;
  // Added after SetItemCount because each fill removes the listeners already on the list.
  r.list->AddEvent(ItemNotifyCallback([&](E t, int i) { heard.emplace_back(t, i); }));

  item->OnHover(true);
  item->OnHover(false);
  item->OnPress(true);
  item->OnPress(false);
  item->OnClick();
  item->OnDoubleClick();
  // Deselecting reports OnMouseOut even under touch; only selecting depends on the control scheme.
  item->OnSelect(false);
  item->OnSelect(true);  // touch input: a selection is no hover
  router.SetControlScheme(ui::ControlScheme::Controller);
  item->OnSelect(true);
  EXPECT_EQ(heard, (std::vector<std::pair<E, int>>{{E::OnMouseOver, 1},
                                                   {E::OnMouseOut, 1},
                                                   {E::OnPress, 1},
                                                   {E::OnRelease, 1},
                                                   {E::OnClick, 1},
                                                   {E::OnDoubleClick, 1},
                                                   {E::OnMouseOut, 1},
                                                   {E::OnMouseOver, 1}}));

  heard.clear();
  item->SetEnabled(false);
  item->OnHover(true);
  item->OnPress(true);
  item->OnSelect(false);
  item->OnClick();
  item->OnDoubleClick();
  EXPECT_TRUE(heard.empty());

  // Enabled or shown again after its start: it reports whether the pointer is over it now.
  item->SetEnabled(true);
  EXPECT_EQ(heard, (std::vector<std::pair<E, int>>{{E::OnMouseOut, 1}}));
  // Selected before the clear, so that only what hiding and showing the row sends is compared.
  router.SetSelectedObject(&item->gameObject());  // the controller selection is a highlight
  heard.clear();
  item->gameObject().SetActive(false);
  item->gameObject().SetActive(true);
  EXPECT_EQ(heard, (std::vector<std::pair<E, int>>{{E::OnMouseOver, 1}}));
}

TEST(InfiniteScrollItemLifecycle, StartNeedsItsList) {
  engine::LogCapture log;
  engine::Engine e;
  auto* item = e.CreateObject("row")->AddComponent<UIInfiniteScrollItem>();
  item->gameObject().SetLocalScale({2, 2, 2});
  e.Step(0.016);
  EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UIInfiniteScrollItem:: listPopulator is not assigned"));
  EXPECT_FALSE(item->mStarted);
  // Without a list it sends nothing and has no data.
  item->OnClick();
  item->SendCustomEvent(1, 2);
  EXPECT_EQ(item->GetItemData(), nullptr);
  EXPECT_EQ(item->GetCustomEvent(), nullptr);
}

// The scale is spoiled between the fill and the first Step to show that the start, not the
// creation of the row, resets it to one.
TEST(InfiniteScrollItemLifecycle, StartSizesTheRowAndSharesTheListData) {
  ListRig r(500, 101, 500, 100);
  // Wrapped in std::string because the any_cast below must name the exact stored type; a bare
  // literal would be held as const char* and the cast would throw.
  r.list->SetItemData(std::string("shared"));
  r.list->SetItemCount(5);
  UIInfiniteScrollItem* item = r.list->ItemInSlot(0);
  item->gameObject().SetLocalScale({3, 3, 3});
  EXPECT_FALSE(item->mStarted);
  r.Step();
  EXPECT_TRUE(item->mStarted);
  EXPECT_EQ(item->gameObject().localScale(), engine::Vec3::One());
  EXPECT_EQ(std::any_cast<std::string>(*item->GetItemData()), "shared");
  item->SetEventType(E::OnPress);
  EXPECT_EQ(item->GetEventType(), E::OnPress);
}

TEST(ItemEventChannels, ListenersAreRemovedByIdentityAndDieWithTheirOwner) {
  ItemNotifyEvent channel;
  int a = 0, b = 0;
  ItemNotifyCallback la([&](E, int) { ++a; });
  ItemNotifyCallback lookalike([&](E, int) { ++a; });
  channel.Add(la);
  // Adding the same listener twice keeps two entries, and Remove takes out one: the first send
  // brings a to 2, the send after the removal to 3.
  channel.Add(la);
  channel.Remove(lookalike);  // same code, another listener: nothing removed
  channel.Send(E::Start, 0);
  EXPECT_EQ(a, 2);
  channel.Remove(la);
  channel.Send(E::Start, 0);
  EXPECT_EQ(a, 3);

  engine::Engine e;
  engine::GameObject* owner = e.CreateObject("owner");
  auto* c = owner->AddComponent<UIInfiniteScrollItem>();
  channel.Add(ItemNotifyCallback([&](E, int) { ++b; }, c));
  channel.Send(E::Start, 0);
  e.Destroy(owner);
  // The step carries out the destruction, after which the channel no longer calls the listener
  // tied to c, and b stays at 1.
  e.Step(0.016);
  channel.Send(E::Start, 0);
  EXPECT_EQ(b, 1);

  // A listener that clears the channel during a send does not cut the send short.
  ItemCustomEvent custom;
  std::vector<int> order;
  custom.AddListener(ItemCustomListener([&](const ItemValue& code, const ItemValue&) {
    order.push_back(1);
    EXPECT_EQ(ItemInt(code), 2);
    custom.RemoveAllListeners();
  }));
  custom.AddListener(ItemCustomListener([&](const ItemValue&, const ItemValue& value) {
    order.push_back(2);
    // A failed ASSERT returns from this lambda only, which is enough to guard the dereference
    // below.
    ASSERT_NE(ItemText(value), nullptr);
    EXPECT_EQ(*ItemText(value), "12|3|4");
  }));
  custom.Invoke(2, std::string("12|3|4"));
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  EXPECT_FALSE(custom.HasListeners());
}

// The pool is the fitting rows plus the extra ones, capped at the row count: 1 + 2 gives 3, while
// 5 + 2 is cut to 4. A row size of 0 fits no rows instead of dividing by zero, and 5 items at 2
// per row round up to 3 rows.
TEST(ListMath, PoolSizeAndSpringDampenedPick) {
  EXPECT_EQ(list::FittingRows(101, 100), 1);
  EXPECT_EQ(list::FittingRows(100, 0), 0);
  EXPECT_EQ(list::PoolSizeFor(1, 2, 31102), 3);
  EXPECT_EQ(list::PoolSizeFor(5, 2, 4), 4);
  EXPECT_EQ(list::RowsForItems(5, 2), 3);
  EXPECT_EQ(list::RowsForItems(5, 0), 5);
  // An offset of 1 comes out as roughly a third, so a momentum of 35 units moves the pick about
  // 11.6 units ahead.
  engine::Vec3 d = list::SpringDampenOffset({0, 1, 0}, 9, 2) * 0.05f;
  EXPECT_NEAR(d.y, 0.33179f, 1e-4f);
}

}  // namespace
}  // namespace lectio::testing
