// tests/object/object_base_test.cpp: property maps, the object-base table, pooling and named
// properties.
#include "core/rvalue.h"
#include "object/object_base.h"
#include "object/variable_names.h"
#include "support/object_world.h"

#include <gtest/gtest.h>

#include <vector>

// A map of 8 buckets holds 5 entries; the 6th insertion doubles it. New cells are unset.
TEST(ObjectBase, PropertyMapGrowth)
{
    ObjectWorld w;
    QXObjectBase* o = QXObjectBase::Alloc(100, VALUE_UNSET, false);
    for (int32_t s = 0; s < 5; s++)
        o->FindSlot(s * 13);
    EXPECT_EQ(ObjectBase_MapCapacity(o), 8u);
    EXPECT_EQ(ObjectBase_MapCount(o), 5u);
    o->FindSlot(99);
    EXPECT_EQ(ObjectBase_MapCapacity(o), 16u);
    EXPECT_EQ(o->FindSlot(99)->kind, VALUE_UNSET);
    EXPECT_EQ(o->FindSlot(99)->v64, 0);
    for (int32_t s = 0; s < 5; s++)
        rvalue_set_real(o->FindSlot(s * 13), s);
    for (int32_t s = 0; s < 5; s++)
        EXPECT_EQ(o->FindSlot(s * 13)->val, s);
    EXPECT_EQ(ObjectBase_MapCount(o), 6u);
    QXObjectBase::Dispose(o);
}

// The table grows by half when a registration finds it full (128 to 192 at the 129th, from
// start-up; the table never shrinks, so suites run before this one may have grown it already);
// a freed position is reused first.
TEST(ObjectBase, TableGrowthAndReuse)
{
    ObjectWorld w;
    const int32_t length = ObjectBase_TableLength();
    EXPECT_GE(length, 128);
    std::vector<QXObjectBase*> made;
    while (ObjectBase_RegisteredCount() < length)
        made.push_back(QXObjectBase::Alloc(0, VALUE_UNSET, false));
    EXPECT_EQ(ObjectBase_TableLength(), length);
    made.push_back(QXObjectBase::Alloc(0, VALUE_UNSET, false));
    EXPECT_EQ(ObjectBase_TableLength(), length * 3 / 2);
    QXObjectBase* first = made[0];
    const int32_t position = first->tableIndex;
    QXObjectBase::Dispose(first);
    QXObjectBase* again = QXObjectBase::Alloc(0, VALUE_UNSET, false);
    EXPECT_EQ(again, first);  // taken from the free list
    EXPECT_EQ(again->tableIndex, position);
    for (QXObjectBase* o : made)
        QXObjectBase::Dispose(o);
}

// Method references are deleted, not pooled; named properties follow the name tables.
TEST(ObjectBase, MethodsAndNamedProperties)
{
    ObjectWorld w;
    RValue m{};
    RValue_InitMethod(&m);
    EXPECT_EQ(m.pObj->kind, OBJKIND_SCRIPTREF);
    QXObjectBase::Dispose(m.pObj);

    RValue v{};
    RValue_InitObject(&v);
    QXObjectBase* o = v.pObj;
    EXPECT_FALSE(o->HasOwnProperty("speedy"));
    o->SetPropertyReal("speedy", 4.5, 0);
    EXPECT_TRUE(o->HasOwnProperty("speedy"));
    EXPECT_EQ(o->GetProperty("speedy")->val, 4.5);
    o->SetPropertyString("label", "hi", 0);
    EXPECT_STREQ(o->GetProperty("label")->pStr->m_text, "hi");
    o->FindOrAddProperty("declared");
    EXPECT_FALSE(o->HasOwnProperty("declared"));
    o->flags = 0;  // not extensible: setters do nothing
    o->SetPropertyReal("speedy", 1, 0);
    EXPECT_EQ(o->GetProperty("speedy")->val, 4.5);
    QXObjectBase::Dispose(o);
}
