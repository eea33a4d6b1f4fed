#include "project/TDynaArray.h"

#include <gtest/gtest.h>

#include "project/ShopProject.h"

namespace marlevo {
namespace {

using Array = TDynaArray<ProductProperty>;

TEST(TDynaArray, CreationWritesNothingAndNextFindsNothing) {
  ProductProperty sentinel;
  ProductProperty* target = &sentinel;
  Array a(&target);
  EXPECT_EQ(target, &sentinel);  // creation leaves the target alone
  EXPECT_EQ(a.Count(), 0u);
  EXPECT_EQ(a.Cursor, -1);
  EXPECT_EQ(a.Capacity(), 0);
  EXPECT_FALSE(a.Next());
  a.Reset();
  EXPECT_FALSE(a.Next());
  EXPECT_EQ(target, &sentinel);
}

TEST(TDynaArray, AddMakesTheNewElementCurrentAndNextYieldsItOnce) {
  ProductProperty* target = nullptr;
  Array a(&target);
  ProductProperty* p = a.Add();
  EXPECT_EQ(target, p);
  EXPECT_EQ(a.Current, p);
  EXPECT_TRUE(p->Name.empty());  // zero-filled
  p->Name = "Size";
  EXPECT_EQ(a.Cursor, 0);
  EXPECT_TRUE(a.Next());
  EXPECT_EQ(target->Name, "Size");
  EXPECT_FALSE(a.Next());
  EXPECT_EQ(a.Capacity(), static_cast<int32_t>(a.ElementSize));
}

TEST(TDynaArray, WalkAfterResetVisitsEveryElementAndLeavesTheLastCurrent) {
  ProductProperty* target = nullptr;
  Array a(&target);
  for (const char* name : {"a", "b", "c"}) target = a.Add(), target->Name = name;
  std::string seen;
  a.Reset();
  while (a.Next()) seen += target->Name;
  EXPECT_EQ(seen, "abc");
  EXPECT_EQ(target, &a[2]);
  EXPECT_EQ(a.Cursor, 3);
  EXPECT_FALSE(a.Next());
  EXPECT_EQ(a.Capacity(), 3 * a.ElementSize);
}

TEST(TDynaArray, ClearWritesNullAndDestroyLeavesTheTarget) {
  ProductProperty* target = nullptr;
  {
    Array a(&target);
    a.Add();
    a.Clear();
    EXPECT_EQ(target, nullptr);
    EXPECT_EQ(a.Count(), 0u);
    EXPECT_EQ(a.Cursor, -1);
    EXPECT_EQ(a.Capacity(), 0);
    EXPECT_FALSE(a.Next());
    a.Reset();
    EXPECT_FALSE(a.Next());
    ProductProperty* last = a.Add();
    EXPECT_EQ(target, last);
  }
  EXPECT_NE(target, nullptr);  // destruction wrote nothing
}

TEST(TDynaArray, WorksWithoutATarget) {
  Array a;
  a.Add()->Name = "x";
  a.Add()->Name = "y";
  a.Reset();
  ASSERT_TRUE(a.Next());
  EXPECT_EQ(a.Current->Name, "x");
  EXPECT_EQ(a.Seek(1)->Name, "y");
  EXPECT_EQ(a.Cursor, 1);
}

TEST(TDynaArray, NegativeCursorStopsTheWalk) {
  Array a;
  a.Add();
  a.Cursor = -1;
  EXPECT_FALSE(a.Next());
  a.Cursor = 5;
  EXPECT_FALSE(a.Next());
}

}  // namespace
}  // namespace marlevo
