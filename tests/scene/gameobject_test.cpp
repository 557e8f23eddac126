// SPDX-License-Identifier: GPL-3.0-or-later
#include "scene/gameobject.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "scene/object3d.h"
#include "scene/passes.h"

namespace {

// Checks the text properties a scene object carries and the global registries that list it. A new
// object starts with a NAME and a TAG record and an entry in g_Objects. Keys and values are stored
// in upper case and cut to fixed sizes, and the typed setters and getters convert through that
// text. The registry toggles pair a flag bit with a list entry, and the bit decides whether an
// entry is added. Objects are made with new and left to TearDown, except where a test deletes one
// itself to see that it leaves its lists.
class GameObject : public ::testing::Test {
protected:
    void TearDown() override { DeleteAllObjects(); }
};

// Counts occurrences instead of testing for presence, because an object can be listed twice. The
// pointer is only compared, so the object behind it may already be deleted.
long Count(const OBJLIST<CGAMEOBJECT>& registry, CGAMEOBJECT* object)
{
    return std::count(registry.begin(), registry.end(), object);
}

TEST_F(GameObject, ClassNamesChainAndTagStartsEmpty)
{
    CGAMEOBJECT* base = new CGAMEOBJECT();
    C3DOBJECT* object = new C3DOBJECT();
    EXPECT_STREQ(base->GetProperty("NAME"), "CGAMEOBJECT");
    // The derived constructor adds its own word to the name the base constructor set, joined by an
    // underscore.
    EXPECT_STREQ(object->GetProperty("NAME"), "CGAMEOBJECT_C3DOBJECT");
    EXPECT_TRUE(object->NameContains("C3DOBJECT"));
    EXPECT_FALSE(base->NameContains("C3DOBJECT"));
    EXPECT_STREQ(base->GetTag(), "");
    EXPECT_EQ(base->flags, 0u);
    EXPECT_EQ(base->userData, nullptr);
    // New objects go to the end of the list, so the last one made is at the back.
    EXPECT_EQ(g_Objects.back(), object);

    object->AppendName("c3dmesh");
    EXPECT_STREQ(object->GetProperty("NAME"), "CGAMEOBJECT_C3DOBJECT_C3DMESH");
    // An empty name takes the word alone; a missing one stays missing.
    base->SetProperty("NAME", "");
    base->AppendName("C2DSPRITE");
    EXPECT_STREQ(base->GetProperty("NAME"), "C2DSPRITE");
    base->RemoveProperty("NAME");
    base->AppendName("C3DLIGHT");
    EXPECT_EQ(base->GetProperty("NAME"), nullptr);
    // Without a NAME record even an empty search text finds nothing, though it would match within
    // a string that exists.
    EXPECT_FALSE(base->NameContains(""));
}

TEST_F(GameObject, TagsAreStoredUpperCaseAndComparedExactly)
{
    CGAMEOBJECT* object = new CGAMEOBJECT();
    object->SetTag("player");
    EXPECT_STREQ(object->GetTag(), "PLAYER");
    EXPECT_TRUE(object->TagIs("PLAYER"));
    // Only the stored tag is put in upper case; the argument is compared as given, so a lower-case
    // one does not match.
    EXPECT_FALSE(object->TagIs("player"));
    EXPECT_FALSE(object->TagIs("PLAY"));
    object->RemoveProperty("TAG");
    // A missing tag is not the same as an empty one.
    EXPECT_FALSE(object->TagIs(""));
}

TEST_F(GameObject, TypedPropertiesRoundTrip)
{
    CGAMEOBJECT* object = new CGAMEOBJECT();
    object->SetPropertyBool("ON", true);
    object->SetPropertyBool("OFF", false);
    object->SetProperty("LOWER", "true");
    object->SetProperty("OTHER", "yes");
    object->SetPropertyInt("INT", -42);
    object->SetPropertyLong("LONG", 1234567890L);
    object->SetPropertyFloat("FLOAT", 1.5f);
    // Stored as 12ABC; number reading stops at the first character that is no digit, so it gives
    // 12, and YES gives 0.
    object->SetProperty("MIXED", "12abc");

    EXPECT_TRUE(object->GetPropertyBool("ON"));
    EXPECT_FALSE(object->GetPropertyBool("OFF"));
    EXPECT_STREQ(object->GetProperty("OFF"), "FALSE");
    // Reads as true because the value was stored as TRUE, the same text the bool setter writes.
    EXPECT_TRUE(object->GetPropertyBool("LOWER"));
    EXPECT_FALSE(object->GetPropertyBool("OTHER"));
    EXPECT_EQ(object->GetPropertyInt("INT"), -42);
    EXPECT_EQ(object->GetPropertyLong("LONG"), 1234567890L);
    EXPECT_STREQ(object->GetProperty("FLOAT"), "1.500000");
    // 1.5 has an exact binary form, so the trip through six decimals loses nothing.
    EXPECT_DOUBLE_EQ(object->GetPropertyFloat("FLOAT"), 1.5);
    EXPECT_EQ(object->GetPropertyInt("MIXED"), 12);
    EXPECT_EQ(object->GetPropertyInt("OTHER"), 0);

    // Absent keys read as nothing.
    EXPECT_EQ(object->GetProperty("ABSENT"), nullptr);
    EXPECT_FALSE(object->GetPropertyBool("ABSENT"));
    EXPECT_EQ(object->GetPropertyInt("ABSENT"), 0);
    EXPECT_EQ(object->GetPropertyLong("ABSENT"), 0);
    EXPECT_EQ(object->GetPropertyFloat("ABSENT"), 0.0);
}

TEST_F(GameObject, RepeatedKeyKeepsOneRecordInPlace)
{
    CGAMEOBJECT* object = new CGAMEOBJECT();
    object->SetProperty("FILE", "a.x");
    object->SetProperty("EXTRA", "1");
    object->SetProperty("FILE", "b.x");
    ASSERT_EQ(object->properties.size(), 4u);  // NAME, TAG, FILE, EXTRA
    // Index 2 follows NAME and TAG. Had the second set removed and appended the record, EXTRA
    // would stand here.
    auto it = std::next(object->properties.begin(), 2);
    EXPECT_STREQ((*it)->key, "FILE");
    EXPECT_STREQ((*it)->value, "B.X");
}

TEST_F(GameObject, RemovePropertyTakesOnlyTheFirstRecord)
{
    CGAMEOBJECT* object = new CGAMEOBJECT();
    size_t before = object->properties.size();
    object->RemoveProperty("ABSENT");
    EXPECT_EQ(object->properties.size(), before);

    // Keys are compared as given, so a lower-case key adds a second record
    // under the same stored key.
    object->SetProperty("dup", "one");
    object->SetProperty("dup", "two");
    object->RemoveProperty("DUP");
    // The records were DUP=ONE and DUP=TWO. The first removal took ONE, which uncovers TWO.
    EXPECT_STREQ(object->GetProperty("DUP"), "TWO");
    object->RemoveProperty("DUP");
    EXPECT_EQ(object->GetProperty("DUP"), nullptr);
    EXPECT_EQ(object->properties.size(), before);
}

TEST_F(GameObject, OverlongKeysAndValuesAreCutNotOverflowed)
{
    CGAMEOBJECT* object = new CGAMEOBJECT();
    std::string key(40, 'K');
    std::string value(200, 'v');
    object->SetProperty(key.c_str(), value.c_str());
    // The 40-letter key has to find the record stored under its cut form; otherwise this would add
    // a fourth record beside NAME, TAG and the first one.
    object->SetProperty(key.c_str(), "second");

    const PropertyRecord* record = object->properties.back();
    EXPECT_EQ(std::strlen(record->key), size_t(PROPERTY_KEY_SIZE - 1));
    EXPECT_EQ(object->properties.size(), 3u);
    EXPECT_STREQ(object->GetProperty(key.c_str()), "SECOND");
    object->SetProperty(key.c_str(), value.c_str());
    EXPECT_EQ(object->properties.size(), 3u);
    // A key of 31 letters, just the stored length, reaches the same record as the 40-letter one.
    EXPECT_EQ(std::string(object->GetProperty(std::string(31, 'K').c_str())),
              std::string(PROPERTY_VALUE_SIZE - 1, 'V'));

    // The name chain is cut the same way.
    for (int i = 0; i < 10; ++i)
        object->AppendName("C3DOBJECT");
    // Uncut, the chain would be 11 characters plus ten times 10, 111 in all; the cut leaves room
    // for the closing zero.
    EXPECT_EQ(std::strlen(object->GetProperty("NAME")), size_t(PROPERTY_VALUE_SIZE - 1));
}

// One row ties a setter to the flag bit and the registry it should change, so the same checks run
// over every toggle.
struct TOGGLE {
    const char* name;
    void (CGAMEOBJECT::*set)(bool);
    uint32_t bit;
    OBJLIST<CGAMEOBJECT>* registry;
};

TEST_F(GameObject, RegistryTogglesAddOnceAndRemoveEveryOccurrence)
{
    const TOGGLE toggles[] = {
        {"solid", &CGAMEOBJECT::SetSolid, OBJ_SOLID, &g_SolidObjects},
        {"updating", &CGAMEOBJECT::SetUpdating, OBJ_UPDATING, &g_UpdateObjects},
        {"touch", &CGAMEOBJECT::SetTouchTracking, OBJ_TRACK_TOUCH, &g_TouchObjects},
        {"active", &CGAMEOBJECT::SetActive, OBJ_ACTIVE, &g_ActiveObjects},
        {"visible", &CGAMEOBJECT::SetVisible, OBJ_VISIBLE, &g_VisibleObjects},
    };
    for (const TOGGLE& t : toggles) {
        SCOPED_TRACE(t.name);
        // A fresh object each round starts with no flags, which is why the flags can be compared
        // for equality with a single bit.
        CGAMEOBJECT* object = new CGAMEOBJECT();
        (object->*t.set)(true);
        (object->*t.set)(true);
        // The second call found the bit set and added nothing.
        EXPECT_EQ(Count(*t.registry, object), 1);
        EXPECT_EQ(object->flags, t.bit);
        // The game clears bits by hand on pooled objects; the next toggle
        // then appends again, and switching off takes every entry.
        object->flags &= ~t.bit;
        (object->*t.set)(true);
        // The first entry was still listed when the bit was cleared by hand, so there are two now.
        EXPECT_EQ(Count(*t.registry, object), 2);
        (object->*t.set)(false);
        EXPECT_EQ(Count(*t.registry, object), 0);
        EXPECT_EQ(object->flags, 0u);
        // Deletion leaves no trace in any registry.
        (object->*t.set)(true);
        // Deleted while still listed. An entry left in g_Objects would have DeleteAllObjects in
        // TearDown delete it a second time.
        delete object;
        EXPECT_EQ(Count(*t.registry, object), 0);
        EXPECT_EQ(Count(g_Objects, object), 0);
    }
}

}  // namespace
